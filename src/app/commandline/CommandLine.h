#pragma once

#include "app/commandline/OptionTable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What the program was asked to do on its command line.
struct TCommandLine {
    using TMode = TCommandMode;

    TMode mode = TMode::Gui;
    QString phrasesFile; // --batch
    // --tab; none means the "All" tab. An empty phrase has a tab of its own, so "" is a
    // phrase tab like any other.
    std::optional<QString> tab;
    QString measure;        // --measure: the chart's count field; empty means plaintext_words
    QString analyzeFile;    // --analyze
    QString configFile;     // --config; empty means the usual choice (ConfigFilePath)
    bool noHistory = false; // --no-history: the batch run is not kept in the history
    bool noCache = false;   // --no-cache: the batch run reuses no cached API answer
    qint64 runId = 0;       // --run ID: a stored run to export
    qint64 resumeRunId = 0; // --resume ID: a stopped or incomplete run to finish (batch mode)
    QString myUrl;          // --my-url: the page of one's own for every phrase
    QString myPagesFile;    // --my-pages: lines PHRASE<TAB>URL
    qint64 compareA = 0;    // --compare A B: the older and the newer stored run
    qint64 compareB = 0;
    // --queue NAME: with --batch a worker of the queue (mode Batch), else its export (QueueExport);
    // --queue-status NAME: where it stands (QueueStatus).
    QString queueName;
    std::optional<int> waitSeconds; // --wait: how long the queue's export waits for its run
    QList<qint64> runIds;           // --runs: the stored runs --positions and --visibility read alone
    // Set when the arguments make no sense; the program prints it with the usage and exits.
    QString error;

    // Every option given, with its value as given ("" for a flag, "A B" for --compare). The
    // files of a run's outputs are read from here (app/outputs/RunOutputs.h).
    QMap<TOption, QString> given;
    bool Has(TOption option) const { return given.contains(option); }
    QString Value(TOption option) const { return given.value(option); }
};

// Parses the arguments after the program name by the option table (OptionTable.h), then checks
// its combination rules. --resume ID is batch mode over a stored run's phrases instead of a
// phrase file. Without a mode option the window opens; it takes --config and the toolkit's own
// options (-platform, -style..., left in the arguments for Qt). Anything else, in any mode, is an
// error: a script that misspells an option must not get a window that never closes. Options take
// their value as the next argument or after "=" (--tab=PHRASE), so a phrase that starts with "-"
// can still be given; --compare takes the next two arguments, and flags take none.
TCommandLine ParseCommandLine(const QStringList& args);

// The --help text: the usage forms, then every option of the table with its help.
QString UsageText();

// The value of --config among `args` ("--config FILE" or "--config=FILE"), also when the rest
// cannot be read: the settings file holds the language the error is told in. Empty when none.
QString ConfigFileOf(const QStringList& args);
