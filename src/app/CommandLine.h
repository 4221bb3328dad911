#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program was asked to do on its command line.
struct TCommandLine {
    enum class TMode { Gui, Batch, Analyze, Help, History, StoredRun, Compare };

    TMode mode = TMode::Gui;
    QString phrasesFile; // --batch
    QString exportFile;  // --export
    // --tab; none means the "All" tab. An empty phrase has a tab of its own, so "" is a
    // phrase tab like any other.
    std::optional<QString> tab;
    QString analyzeFile;    // --analyze
    QString configFile;     // --config; empty means config.ini beside the program
    bool noHistory = false; // --no-history: the batch run is not kept in the history
    qint64 runId = 0;       // --run ID: a stored run to export
    qint64 compareA = 0;    // --compare A B: the older and the newer stored run
    qint64 compareB = 0;
    // Set when the arguments make no sense; the program prints it with the usage and exits.
    QString error;
};

// Parses the arguments after the program name. Without --batch, --analyze, --history, --run,
// --compare or --help the window opens, and every argument but --config is left to the GUI
// toolkit (-style, -platform...). Options take their value as the next argument or after "="
// (--tab=PHRASE), so a phrase that starts with "-" can still be given; --compare takes the next
// two arguments, and --history and --no-history take none.
TCommandLine ParseCommandLine(const QStringList& args);

// The --help text.
QString UsageText();
