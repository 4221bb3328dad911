#pragma once

#include <QList>
#include <QString>

// Every option of the program's command line, in one table: its name, the name of its value in
// the help, what the value is, what the option does, the options it needs beside it and its help
// text. The parser, the checks of which options combine, --help and the test of the manual page
// all read this table; nothing else names an option.

enum class TOption {
    Batch,
    Export,
    Tab,
    Chart,
    Measure,
    Brief,
    Report,
    Terms,
    Features,
    Queries,
    MyUrl,
    MyPages,
    Config,
    NoHistory,
    NoCache,
    Cluster,
    History,
    Run,
    Resume,
    Compare,
    Queue,
    Wait,
    QueueStatus,
    Analyze,
    Positions,
    Visibility,
    Changes,
    Runs,
    ResultsOnly,
    Notify,
    Schedule,
    Every,
    At,
    Schedules,
    Unschedule,
    Help,
    Version,
};

// What the program was asked to do. When several modes are given (which the combination rules
// then refuse), the first in this order is the one reported.
enum class TCommandMode {
    Gui,
    Schedule, // before Batch: --schedule NAME --batch PHRASES writes a schedule of that batch run
    Batch,
    Analyze,
    Help,
    Version,
    History,
    StoredRun,
    Compare,
    QueueExport,
    QueueStatus,
    Positions,
    Schedules,
    Unschedule
};

// What an option's value is, and so how it is read and checked.
enum class TOptionValue {
    None,      // a flag
    Info,      // --help, --version: a flag that may be repeated and wins over every other option
    File,      // a file name, or another text that may not be empty
    Text,      // any text, the empty one too (a phrase)
    Count,     // the name of one of the chart's counts
    RunId,     // a stored run's id: a positive decimal number
    RunIds,    // two run ids, the next two arguments ("--compare A B")
    Seconds,   // a whole number of seconds, 0 or more
    RunIdList, // stored runs' ids, comma-separated ("3,5,8")
};

// What an option is for.
enum class TOptionRole {
    Mode,    // chooses what the program does (--batch, --run...)
    Output,  // names a file a run writes; the outputs table (app/outputs/RunOutputs.h) writes it
    Setting, // how the chosen mode goes about its work
};

struct TOptionRow {
    TOption option;
    QString name;      // with its leading "--"
    QString shortName; // "-h", or empty
    QString valueName; // its value in the help ("PHRASES.txt"); empty for a flag
    TOptionValue value;
    TOptionRole role;
    TCommandMode mode; // the mode a Mode option chooses; Gui for every other
    // The options one of which must be given beside this one ("--tab" needs --batch, --resume
    // or --run); empty: it goes with anything.
    QList<TOption> belongsTo;
    // Its lines of --help, each but the last ending in "\n", and a paragraph of --help printed
    // before its line (null: none): source texts of the catalogues, translated by OptionHelp and
    // OptionParagraph.
    const char* help;
    const char* before;
    // The mode the option chooses when it is given without any of its belongsTo (--positions alone
    // reads the history); Gui: none, it needs one of them.
    TCommandMode alone = TCommandMode::Gui;
};

// The rows in the order of --help.
const QList<TOptionRow>& OptionRows();
const TOptionRow& OptionRow(TOption option);
// "--batch".
QString OptionName(TOption option);
// The row's help and the paragraph before it in the language in force.
QString OptionHelp(const TOptionRow& row);
QString OptionParagraph(const TOptionRow& row);

// The forms of the usage text at the top of --help: each a line of options (more lines where
// `lineBreak` says) after the program's name.
struct TUsageItem {
    TOption option;
    bool optional = false; // in brackets
    QString valueName;     // instead of the row's, where the form names the file by its use
    bool orNext = false;   // "--my-url URL | --my-pages FILE": one choice with the next item
    bool lineBreak = false;
};
struct TUsageForm {
    QList<TUsageItem> items;
    const char* tail = nullptr; // text after the items ("[Qt options: ...]"), a source text of the catalogues
};
const QList<TUsageForm>& UsageForms();

// The paragraphs of --help around the options' lines.
QString UsageIntro();
QString UsageOutro();

// Which options combine, as rules checked in order after the arguments are read; the first that
// fails gives the error. Each kind is one check of CommandLine.cpp, with the message made from
// the options' names.
enum class TRuleKind {
    Exclusive,    // at most one of `options`: "A, B and C cannot be combined"
    QueueRules,   // the queue's own: a worker takes little besides, the export needs a CSV file
    ValueCheck,   // every given option whose value is `value` has a valid one
    NeedsOutput,  // `options[0]` (unless `unless` is given too) needs an output that belongs to it;
                  // the message suggests `suggested`
    BelongsTo,    // `options` go only with one of the first one's belongsTo: "A and B belong to C"
    EachBelongs,  // every other given option with its belongsTo
    ToolkitInGui, // the toolkit's options only where the window opens
    ReadsHistory, // none of `options` with `unless[0]`, which keeps the run out of the history they read
    Requires,     // `options[0]` needs every other of `options` beside it
};

struct TCombinationRule {
    TRuleKind kind;
    QList<TOption> options;
    QList<TOption> suggested{};
    QList<TOption> unless{};
    TOptionValue value = TOptionValue::None;
};
const QList<TCombinationRule>& CombinationRules();
