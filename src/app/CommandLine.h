#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program was asked to do on its command line.
struct TCommandLine {
    enum class TMode {
        Gui,
        Batch,
        Analyze,
        Help,
        Version,
        History,
        StoredRun,
        Compare,
        QueueExport,
        QueueStatus
    };

    TMode mode = TMode::Gui;
    QString phrasesFile; // --batch
    QString exportFile;  // --export
    // --tab; none means the "All" tab. An empty phrase has a tab of its own, so "" is a
    // phrase tab like any other.
    std::optional<QString> tab;
    QString clusterFile;    // --cluster: the phrase clusters as CSV
    QString chartFile;      // --chart: a picture of the tab's chart, PNG or SVG by its extension
    QString measure;        // --measure: the chart's count field; empty means plaintext_words
    QString analyzeFile;    // --analyze
    QString configFile;     // --config; empty means the usual choice (ConfigFilePath)
    bool noHistory = false; // --no-history: the batch run is not kept in the history
    bool noCache = false;   // --no-cache: the batch run reuses no cached API answer
    qint64 runId = 0;       // --run ID: a stored run to export
    qint64 resumeRunId = 0; // --resume ID: a stopped or incomplete run to finish (batch mode)
    QString myUrl;          // --my-url: the page of one's own for every phrase
    QString myPagesFile;    // --my-pages: lines PHRASE<TAB>URL
    QString briefFile;      // --brief: the briefs as CSV
    QString reportFile;     // --report: the report as one HTML file
    QString termsFile;      // --terms: the terms of the top as CSV
    qint64 compareA = 0;    // --compare A B: the older and the newer stored run
    qint64 compareB = 0;
    // --queue NAME: with --batch a worker of the queue (mode Batch), else its export (QueueExport);
    // --queue-status NAME: where it stands (QueueStatus).
    QString queueName;
    std::optional<int> waitSeconds; // --wait: how long the queue's export waits for its run
    // Set when the arguments make no sense; the program prints it with the usage and exits.
    QString error;
};

// Parses the arguments after the program name. --resume ID is batch mode over a stored run's
// phrases instead of a phrase file. Without --batch, --resume, --analyze, --history, --run,
// --compare, --queue, --queue-status, --help or --version the window opens; it takes --config and the
// toolkit's own options (-platform, -style..., left in the arguments for Qt). Anything else, in any mode, is
// an error: a script that misspells an option must not get a window that never closes. Options take their
// value as the next argument or after "=" (--tab=PHRASE), so a phrase that starts with "-" can still be
// given; --compare takes the next two arguments, and --history and --no-history take none.
TCommandLine ParseCommandLine(const QStringList& args);

// The --help text.
QString UsageText();
