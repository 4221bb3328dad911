#pragma once

#include "analysis/Terms.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class ITextStore;
class TSiteInfo;

// The key space of the term counts in a run's text store; the tables use spaces 0 to 2.
inline constexpr int kTermCountsSpace = 16;

// The texts of a result record as the result and tag tables keep them (trimmed, cut to their
// fields' sizes), so that the terms counted from them at intake equal the terms counted later
// from the tables. Any thread.
TPageTexts StoredPageTextsOf(const TSiteInfo& record);

// Worker side, once a result page is measured: its terms counted from StoredPageTextsOf and
// packed (PackPageTerms), ready for TRunTermCounts::Keep.
QString IntakeTermCounts(const TSiteInfo& record);

// The term counts of a run's result rows, packed, by row of the result table: kept in the run's
// text store (key space kTermCountsSpace) in batches, so a row costs one bit of memory. A row
// without counts (a stored run's, a row whose counts the store could not take) has its terms
// counted from its texts by whoever reads it.
//
// Lives on the GUI thread with the tables it belongs to; the store must outlive it. Its owner
// calls Clear whenever the result table is emptied or refilled.
class TRunTermCounts final {
public:
    explicit TRunTermCounts(ITextStore* store = nullptr) : store(store) {}
    ~TRunTermCounts();
    TRunTermCounts(const TRunTermCounts&) = delete;
    TRunTermCounts& operator=(const TRunTermCounts&) = delete;

    // Keeps the packed counts of result row `row` (rows come in ascending order, each once); a
    // null text keeps nothing. Without a store nothing is kept.
    void Keep(int row, QString packed);
    // True when Of(row) has counts to give (short of a store that fails to read).
    bool Has(int row) const;
    // The counts kept for `row`; nothing when none are kept or they cannot be read back.
    std::optional<TPageTerms> Of(int row) const;
    // Notes that result row `row`, appended now, is of `phrase`; its tag rows follow the tag
    // rows of every row before it. Rows come in ascending order.
    void NoteRow(int row, const QString& phrase);
    // The rows of `phrase` in order, when each of the result table's `rowCount` rows was noted
    // since the last Clear (and so the tag table is in the order of its parent rows); null
    // otherwise (a stored run's rows, read as they are).
    const std::vector<int>* RowsOfPhrase(const QString& phrase, int rowCount) const;
    // Forgets every row's counts and notes.
    void Clear();

private:
    static constexpr size_t kBatchRows = 32;
    static qint64 KeyOf(int row);
    void Flush();

    ITextStore* store;
    std::vector<bool> kept;                          // by row
    std::vector<std::pair<qint64, QString>> waiting; // not in the store yet, at most kBatchRows
    bool anyStored = false;
    QHash<QString, std::vector<int>> rowsOfPhrase; // four bytes a row
    int notedRows = 0;
    bool notesBroken = false; // a row was skipped
};
