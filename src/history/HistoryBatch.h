#pragma once

#include "collect/features/SerpFeatures.h"

#include <QString>

#include <limits>
#include <vector>

class TMemTable;

// One value of a copied row: a text (shared with the table it came from), a number, or null.
// An empty text of the tables is null, as the tables' own Value() has it.
struct THistoryValue {
    enum class TKind : quint8 { Null, Text, Number };
    QString text;
    qint64 number = 0;
    TKind kind = TKind::Null;
};

// A result an engine found for a phrase, stored as soon as it is found so that a resumed run
// can measure its page when the run ended before it was measured.
struct THistoryFound {
    QString engine;
    QString keyword;
    qint32 num = 0;
    QString url;
    QString title;
    QString descr;
    QString region = {}; // the region the engine was asked in; empty for none
};

// An engine was done with a phrase (with or without results, or with an error row).
struct THistoryAsked {
    QString engine;
    QString keyword;
};

// The rows one flush adds to a stored run, copied off the run's tables so that another thread
// can write them. Texts are implicitly shared with the tables, so a copy costs a reference
// count per text, not the text.
struct THistoryBatch {
    qint64 runId = 0;
    // Per result row, its RecId, its text fields in field order (a null text is NULL) and its
    // number fields in field order (kNullNumber is NULL). Kept apart, a row costs its 11 texts'
    // references and 14 numbers, which matters at the rate rows arrive.
    static constexpr qint64 kNullNumber = std::numeric_limits<qint64>::min();
    std::vector<qint32> resultRecIds;
    std::vector<QString> resultTexts;
    std::vector<qint64> resultNumbers;
    // kTagColumns values per tag row, at these offsets: name, value, parent RecId.
    static constexpr size_t kTagName = 0, kTagValue = 1, kTagParent = 2, kTagColumns = 3;
    std::vector<THistoryValue> tags;
    // kLogColumns values per log row, at these offsets: time (milliseconds since the epoch),
    // type, message, exception.
    static constexpr size_t kLogTime = 0, kLogType = 1, kLogMessage = 2, kLogException = 3, kLogColumns = 4;
    std::vector<THistoryValue> log;
    // What a resumed run needs besides the rows: the results the engines found (before their
    // pages were measured) and the phrases each engine was done with.
    std::vector<THistoryFound> found;
    std::vector<THistoryAsked> asked;
    // The features of the results pages read since the last flush.
    std::vector<TSerpFeature> features;

    bool IsEmpty() const {
        return resultRecIds.empty() && tags.empty() && log.empty() && found.empty() && asked.empty() &&
               features.empty();
    }
};

// Appends to `batch` copies of the result rows [fromRow, RecordCount) of `main`, the tag rows
// [fromTag, RecordCount) of `tag` and the log rows [fromLog, toLog) of `log`, by physical index
// (filters do not matter). Copying a row right after it was stored finds its texts still in
// the processor's cache; the recorder does so.
void CopyNewRows(THistoryBatch& batch, const TMemTable& main, int fromRow, const TMemTable& tag, int fromTag,
                 const TMemTable& log, int fromLog, int toLog);
THistoryBatch CopyNewRows(qint64 runId, const TMemTable& main, int fromRow, const TMemTable& tag, int fromTag,
                          const TMemTable& log, int fromLog, int toLog);
