#pragma once

#include "app/Console.h"
#include "app/outputs/RunOutputs.h"

#include <QString>

#include <optional>

class TMemTable;

// A collection run without a window: pellova-kwendari --batch PHRASES.txt --export OUT.csv.
struct TBatchRequest {
    QString phrasesFile;
    TOutputFiles outputs;       // the files to write once the run has ended (RunOutputs.h)
    std::optional<QString> tab; // none: the "All" tab
    QString measure;            // the chart's count; empty: plaintext_words
    TChartWriter writeChart;    // needed when a chart is to be written
    bool keepHistory = true;    // false: --no-history
    QString myUrl;              // my page for every phrase; empty: none
    QString myPagesFile;        // my page per phrase (PHRASE<TAB>URL lines); empty: none
    qint64 resumeRunId = 0;     // --resume: the stored run to finish instead of the phrase file's
    bool reuseAnswers = true;   // false: --no-cache
    bool resultsOnly = false;   // --results-only: no result page fetched or measured
    bool notify = false;        // --notify: a desktop notification when the run finds changes
};

// Runs both engines over the phrases of the file with the same run control as the window,
// prints every log row to standard error as it arrives, waits until both have completed and
// writes the run's outputs (RunOutputs.h); what they need is checked before the run, so a bad
// [Clusters], [Brief] or [Terms] value or a file that cannot be written ends it before anything
// is asked. The run is kept in the history database unless the request or the settings say
// otherwise; a history that fails costs the run nothing. Needs a QCoreApplication and the settings
// file chosen already. Problems are reported on standard error; returns one of the exit codes of
// Console.h. With resumeRunId the stored run is resumed (StartResumedRun) and written whole; no
// such run, or one that cannot be resumed, is kBatchBadArguments. SIGINT and SIGTERM stop the
// run, which is then written as it stands.
int RunBatchMode(const TBatchRequest& request);

// One log row as a single line of four tab-separated fields: time, "Info", "Warning" or "Error",
// message, exception. Tabs and line breaks inside the texts become spaces, so a row stays one line.
QString LogRowLine(const TMemTable& logTable, int row);
