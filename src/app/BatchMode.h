#pragma once

#include "advice/ClusterRun.h"
#include "analysis/Brief.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TMemTable;
class TRunTermCounts;

// Saves the chart of one tab of a finished run as a picture: (table, tab caption, measure name,
// file name) -> an error text, empty on success. The chart needs the window toolkit, which
// this layer does not link, so the program hands the writer in.
using TChartWriter = std::function<QString(TMemTable& mainTable, const QString& tab, const QString& measure,
                                           const QString& fileName)>;

// A collection run without a window: pellova-kwendari --batch PHRASES.txt --export OUT.csv.
struct TBatchRequest {
    QString phrasesFile;
    QString exportFile;         // empty: no export (a chart only)
    std::optional<QString> tab; // none: the "All" tab
    QString chartFile;          // empty: no chart
    QString measure;            // the chart's count; empty: plaintext_words
    TChartWriter writeChart;    // needed when chartFile is set
    bool keepHistory = true;    // false: --no-history
    QString clusterFile;        // --cluster: the phrase clusters as CSV; empty: none
    QString myUrl;              // my page for every phrase; empty: none
    QString myPagesFile;        // my page per phrase (PHRASE<TAB>URL lines); empty: none
    QString briefFile;          // empty: no brief
    QString reportFile;         // empty: no report
    qint64 resumeRunId = 0;     // --resume: the stored run to finish instead of the phrase file's
    bool reuseAnswers = true;   // false: --no-cache
    QString termsFile;          // --terms: the terms of the top as CSV; empty: none
};

// Exit codes of the batch mode.
inline constexpr int kBatchCompleted = 0;
inline constexpr int kBatchExportFailed = 1;
inline constexpr int kBatchBadArguments = 2;
// SIGINT or SIGTERM stopped the run: what was in is exported and the run is kept as stopped.
inline constexpr int kBatchStopped = 3;

// Runs both engines over the phrases of the file with the same run control as the window,
// prints every log row to standard error as it arrives, waits until both have completed and
// exports the requested tab, and with a cluster file the phrase clusters by today's [Clusters]
// settings (a workbook gets their sheet too); bad [Clusters] values end it before the run. The run is kept in
// the history database unless the request or the settings say otherwise; a history that fails costs the run
// nothing. Needs a QCoreApplication and the settings file chosen already. Problems are reported on standard
// error; returns one of the exit codes above. With resumeRunId the stored run is resumed
// (StartResumedRun) and exported whole; no such run, or one that cannot be resumed, is
// kBatchBadArguments. SIGINT and SIGTERM stop the run, which is then exported as it stands.
int RunBatchMode(const TBatchRequest& request);

// Writes the briefs of a run (and its report) to the files named, each empty for none; the
// phrases without a brief are named on standard error. The report's terms read `termCounts`
// where they were kept (RunTerms). Returns one of the exit codes above.
int WriteBriefFiles(TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                    const QHash<QString, TMyPage>& myPages, const QString& yandexName,
                    const QString& briefFile, const QString& reportFile,
                    const TRunTermCounts* termCounts = nullptr);

// The modes without a window write their messages so: `text` as it is to standard output, or
// "pellova-kwendari: " + `text` as a line of standard error.
void Print(const QString& text);
void PrintError(const QString& text);

// Today's [Clusters] settings, each bad value named on standard error; none when one is bad (the
// caller ends with kBatchBadArguments rather than cluster on a guess).
std::optional<TClusterSettings> CheckedClusterSettings();

// One log row as a single line of four tab-separated fields: time, "Info", "Warning" or "Error",
// message, exception. Tabs and line breaks inside the texts become spaces, so a row stays one line.
QString LogRowLine(const TMemTable& logTable, int row);
