#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TMemTable;

// A collection run without a window: pellova-kwendari --batch PHRASES.txt --export OUT.csv.
struct TBatchRequest {
    QString phrasesFile;
    QString exportFile;
    std::optional<QString> tab; // none: the "All" tab
};

// Exit codes of the batch mode.
inline constexpr int kBatchCompleted = 0;
inline constexpr int kBatchExportFailed = 1;
inline constexpr int kBatchBadArguments = 2;

// Runs both engines over the phrases of the file with the same run control as the window,
// prints every log row to standard error as it arrives, waits until both have completed and
// exports the requested tab. Needs a QCoreApplication and the settings file chosen already.
// Problems are reported on standard error; returns one of the exit codes above.
int RunBatchMode(const TBatchRequest& request);

// The phrases of a UTF-8 text, one per line as the phrase memo takes them: CR LF, LF and CR
// all end a line, empty lines are phrases too, and the line break that ends the last line adds
// no phrase. A leading byte-order mark is dropped. Returns false for text that is not UTF-8.
bool SplitPhraseText(const QByteArray& bytes, QStringList& phrases);

// One log row as a single line of four tab-separated fields: time, "Info" or "Error", message,
// exception. Tabs and line breaks inside the texts become spaces, so a row stays one line.
QString LogRowLine(const TMemTable& dxmdtLog, int row);
