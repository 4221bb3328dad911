#include "app/commandline/OptionTable.h"

#include <QCoreApplication>
#include <QHash>

namespace {

using O = TOption;
using V = TOptionValue;
using R = TOptionRole;
using M = TCommandMode;

// A run's outputs and its settings belong to the modes that make or reopen a run.
const QList<TOption> kRunModes{O::Batch, O::Resume, O::Run};

// An option that chooses what the program does.
TOptionRow Mode(TOption option, QStringView name, QStringView valueName, V value, M mode, const char* help) {
    return {option, name.toString(), {}, valueName.toString(), value, R::Mode, mode, {}, help, nullptr};
}

// An option that names a file a run writes, given only beside one of `belongsTo`.
TOptionRow Output(TOption option, QStringView name, QStringView valueName, const QList<TOption>& belongsTo,
                  const char* help) {
    return {option, name.toString(), {}, valueName.toString(), V::File, R::Output, M::Gui, belongsTo,
            help,   nullptr};
}

// An option that says how the chosen mode goes about its work.
TOptionRow Setting(TOption option, QStringView name, QStringView valueName, V value,
                   const QList<TOption>& belongsTo, const char* help) {
    return {option, name.toString(), {}, valueName.toString(), value, R::Setting, M::Gui, belongsTo,
            help,   nullptr};
}

// An output that also stands alone, reading the history.
TOptionRow HistoryOutput(TOptionRow row) {
    row.alone = TCommandMode::Positions;
    return row;
}

// `row` with a paragraph of --help before it.
TOptionRow After(const char* paragraph, TOptionRow row) {
    row.before = paragraph;
    return row;
}

QList<TOptionRow> MakeRows() {
    TOptionRow help =
        Mode(O::Help, u"--help", {}, V::Info, M::Help, QT_TRANSLATE_NOOP("CommandLine", "this text"));
    help.shortName = QStringLiteral("-h");
    return {
        Mode(O::Batch, u"--batch", u"PHRASES.txt", V::File, M::Batch,
             QT_TRANSLATE_NOOP("CommandLine", "the search phrases")),
        Output(O::Export, u"--export", u"OUT.csv", {O::Batch, O::Resume, O::Run, O::Compare, O::Queue},
               QT_TRANSLATE_NOOP("CommandLine",
                                 "the CSV file to write (replaced if it exists); a name ending in\n"
                                 ".xlsx writes an Excel workbook instead, with the sheet \"All\"\n"
                                 "and one sheet per phrase")),
        Setting(O::Tab, u"--tab", u"PHRASE", V::Text, kRunModes,
                QT_TRANSLATE_NOOP("CommandLine",
                                  "export the tab of this phrase instead of \"All\" (a workbook\n"
                                  "opens on its sheet); the chart shows this tab too")),
        Output(O::Chart, u"--chart", u"OUT.png", {O::Batch},
               QT_TRANSLATE_NOOP("CommandLine",
                                 "save the chart of the tab: COUNT by position, Google and Yandex\n"
                                 "side by side with their averages (.svg gives a vector picture)")),
        Setting(O::Measure, u"--measure", u"COUNT", V::Count, {O::Chart},
                QT_TRANSLATE_NOOP("CommandLine",
                                  "the chart's count (default plaintext_words): one of\n"
                                  "title_chars, title_words, description_chars, description_words,\n"
                                  "SiteTitle_chars, SiteTitle_words, sitemeta_keyword_chars,\n"
                                  "sitemeta_keyword_words, sitemeta_descr_chars, sitemeta_descr_words,\n"
                                  "plaintext_chars, plaintext_words, SiteTitle_phrase,\n"
                                  "sitemeta_descr_phrase, h1_phrase, plaintext_phrase,\n"
                                  "plaintext_forms, SiteTitle_allwords")),
        Output(O::Brief, u"--brief", u"OUT.csv", kRunModes,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "the brief of every phrase and engine: per measure my page's value,\n"
                                 "n, min, q1, median, q3, max, mean and the verdict, then the score")),
        Output(O::Report, u"--report", u"OUT.html", kRunModes,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "one self-contained HTML report: per phrase the brief, the chart\n"
                                 "and the top list")),
        Output(O::Terms, u"--terms", u"OUT.csv", kRunModes,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "the terms of the top of every phrase and engine by the [Terms]\n"
                                 "settings: keyword;engine;term;forms;pages;share;total;q1;\n"
                                 "median;q3;in_titles;in_headings;highlighted;my;verdict;region")),
        Output(O::Features, u"--features", u"OUT.csv", kRunModes,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "the blocks of every results page beside its links (ads, answers,\n"
                                 "AI overviews, questions, places...): keyword;engine;region;\n"
                                 "feature;count;position;urls;texts (a workbook export gets the\n"
                                 "sheet \"Features\" too)")),
        Output(O::Queries, u"--queries", u"OUT.csv", kRunModes,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "what kind of query each phrase is, per engine and region:\n"
                                 "keyword;engine;region;pages;commercial_pages;commercial_share;\n"
                                 "commerciality;ads;intent;overlap;geo")),
        Setting(O::MyUrl, u"--my-url", u"URL", V::File, {O::Batch},
                QT_TRANSLATE_NOOP("CommandLine",
                                  "my page for every phrase (a URL, a file:// URL or a local file)")),
        Setting(O::MyPages, u"--my-pages", u"FILE", V::File, {O::Batch},
                QT_TRANSLATE_NOOP("CommandLine", "my page per phrase: UTF-8 lines PHRASE<TAB>URL")),
        Setting(O::Config, u"--config", u"FILE", V::File, {},
                QT_TRANSLATE_NOOP("CommandLine",
                                  "the settings file (default: config.ini beside the program if\n"
                                  "there is one, else ~/.config/pellova-kwendari/config.ini)")),
        Setting(O::NoHistory, u"--no-history", {}, V::None, {O::Batch},
                QT_TRANSLATE_NOOP("CommandLine", "do not keep this run in the history database")),
        Setting(
            O::NoCache, u"--no-cache", {}, V::None, {O::Batch},
            QT_TRANSLATE_NOOP("CommandLine", "ask the search APIs anew instead of reusing cached answers")),
        Output(O::Cluster, u"--cluster", u"OUT.csv", kRunModes,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "also write the phrases grouped by the results they share, by\n"
                                 "the [Clusters] settings: cluster;head;keyword;common;engine\n"
                                 "(a workbook export gets the sheet \"Clusters\" too)")),
        HistoryOutput(
            Output(O::Positions, u"--positions", u"OUT.csv", kRunModes,
                   QT_TRANSLATE_NOOP("CommandLine",
                                     "the positions of my sites and competitors ([Sites] Mine and\n"
                                     "Competitors) in every stored run, oldest first: keyword;engine;\n"
                                     "region;device;domain;run;date;position;url;change;best;status;notes\n"
                                     "(after --batch or --resume with this run, with --run up to that run,\n"
                                     "alone every stored run or those of --runs)"))),
        HistoryOutput(
            Output(O::Visibility, u"--visibility", u"OUT.csv", kRunModes,
                   QT_TRANSLATE_NOOP("CommandLine",
                                     "the visibility of every domain of the top 10 per stored run and\n"
                                     "engine by the [Sites] Curve: run;date;engine;region;domain;\n"
                                     "visibility;top3;top10;mean_position;mine (the same runs as\n"
                                     "--positions)"))),
        Output(O::Changes, u"--changes", u"OUT.csv", kRunModes,
               QT_TRANSLATE_NOOP("CommandLine",
                                 "the changes worth a look against the run before (drop,\n"
                                 "left_top10, url_changed, competitor_top3): keyword;engine;region;\n"
                                 "device;domain;kind;before;after;url_before;url_after")),
        Setting(O::Runs, u"--runs", u"IDS", V::RunIdList, {O::Positions, O::Visibility},
                QT_TRANSLATE_NOOP("CommandLine", "the stored runs that --positions and --visibility read "
                                                 "alone\n(comma-separated ids: 3,5,8)")),
        Setting(O::ResultsOnly, u"--results-only", {}, V::None, {O::Batch},
                QT_TRANSLATE_NOOP("CommandLine",
                                  "ask the engines and keep their results with snippets without\n"
                                  "fetching or measuring the result pages (as [General] FetchPages=0)")),
        Setting(O::Notify, u"--notify", {}, V::None, {O::Batch, O::Resume},
                QT_TRANSLATE_NOOP("CommandLine",
                                  "when the run finds changes worth a look, say so in a desktop\n"
                                  "notification (where a session bus is there)")),
        After(QT_TRANSLATE_NOOP("CommandLine",
                                "Runs on their own, as systemd user timers (pellova-kwendari-NAME in\n"
                                "$XDG_CONFIG_HOME/systemd/user):\n"),
              Mode(O::Schedule, u"--schedule", u"NAME", V::File, M::Schedule,
                   QT_TRANSLATE_NOOP("CommandLine",
                                     "run the batch run given beside it (--batch, its outputs and\n"
                                     "settings, with --notify) on its own; NAME: letters A-Z and a-z,\n"
                                     "digits, \"_\" and \"-\"; a schedule of that name is replaced"))),
        Setting(O::Every, u"--every", u"WHEN", V::Text, {O::Schedule},
                QT_TRANSLATE_NOOP("CommandLine",
                                  "daily, weekly (on Mondays), mon, tue, wed, thu, fri, sat or sun")),
        Setting(O::At, u"--at", u"HH:MM", V::Text, {O::Schedule},
                QT_TRANSLATE_NOOP("CommandLine", "the time of day of the scheduled run (default 06:00)")),
        Mode(O::Schedules, u"--schedules", {}, V::None, M::Schedules,
             QT_TRANSLATE_NOOP("CommandLine", "list the schedules: name, calendar, next run")),
        Mode(O::Unschedule, u"--unschedule", u"NAME", V::File, M::Unschedule,
             QT_TRANSLATE_NOOP("CommandLine", "remove the schedule NAME")),
        After(QT_TRANSLATE_NOOP(
                  "CommandLine",
                  "Every run is kept in the history database ([History] Database of the settings; by\n"
                  "default history.sqlite in the user's data folder; [History] Enabled=0 keeps none).\n"),
              Mode(O::History, u"--history", {}, V::None, M::History,
                   QT_TRANSLATE_NOOP("CommandLine",
                                     "list the stored runs, one line each, oldest first: id, start,\n"
                                     "state, phrases, results per engine, log rows"))),
        Mode(O::Run, u"--run", u"ID", V::RunId, M::StoredRun,
             QT_TRANSLATE_NOOP("CommandLine",
                               "export stored run ID as the window would (with --export), its\n"
                               "phrase clusters by today's settings (with --cluster), its\n"
                               "brief, report and terms (with --brief, --report, --terms) or\n"
                               "its results pages' features (with --features)")),
        Mode(O::Resume, u"--resume", u"ID", V::RunId, M::Batch,
             QT_TRANSLATE_NOOP("CommandLine",
                               "finish stopped or incomplete run ID in batch mode: with the\n"
                               "settings stored with it and today's keys, ask only the phrases\n"
                               "and engines without results (or with an error line), measure\n"
                               "the pages not yet measured, append to the same run and export\n"
                               "it whole as --batch would")),
        Mode(O::Compare, u"--compare", u"A B", V::RunIds, M::Compare,
             QT_TRANSLATE_NOOP("CommandLine", "compare stored run A with the newer run B: each URL's\n"
                                              "position in both and the change of its measures (with\n"
                                              "--export)")),
        After(QT_TRANSLATE_NOOP(
                  "CommandLine",
                  "Runs spread over several machines, on a history in PostgreSQL ([History] Database=\n"
                  "postgresql://...):\n"),
              Mode(O::Queue, u"--queue", u"NAME", V::File, M::QueueExport,
                   QT_TRANSLATE_NOOP("CommandLine",
                                     "with --batch: work on the run of this name, creating it (from\n"
                                     "PHRASES.txt) when none is open; each worker claims a few\n"
                                     "phrases at a time until all are done ([Queue] LeaseSeconds:\n"
                                     "how long a silent worker's claim holds); without --batch: wait\n"
                                     "until the run is completed and export it (with --export)"))),
        Setting(
            O::Wait, u"--wait", u"SECONDS", V::Seconds, {O::Queue},
            QT_TRANSLATE_NOOP("CommandLine", "how long --queue NAME --export waits at most (exit status 1)")),
        Mode(O::QueueStatus, u"--queue-status", u"NAME", V::File, M::QueueStatus,
             QT_TRANSLATE_NOOP("CommandLine", "waiting, claimed, done and failed phrases, then per worker:\n"
                                              "host, process id, phrases per minute")),
        Mode(O::Analyze, u"--analyze", u"TEXT.txt", V::File, M::Analyze,
             QT_TRANSLATE_NOOP("CommandLine", "send the text to the text-semantic service and print its\n"
                                              "five result lists")),
        help,
        Mode(O::Version, u"--version", {}, V::Info, M::Version,
             QT_TRANSLATE_NOOP("CommandLine", "the program's file version")),
    };
}

TUsageItem Item(TOption option, const QString& valueName = QString()) {
    return {option, false, valueName};
}

TUsageItem Optional(TOption option, const QString& valueName = QString()) {
    return {option, true, valueName};
}

TUsageItem Break(TUsageItem item) {
    item.lineBreak = true;
    return item;
}

TUsageItem Or(TUsageItem item) {
    item.orNext = true;
    return item;
}

QList<TUsageForm> MakeUsageForms() {
    const QString clusters = QStringLiteral("CLUSTERS.csv");
    return {
        {{Optional(O::Config)},
         QT_TRANSLATE_NOOP("CommandLine", "[Qt options: -platform NAME, -style NAME...]")},
        {{Item(O::Batch), Item(O::Export), Optional(O::Tab), Optional(O::NoHistory), Optional(O::NoCache),
          Break(Optional(O::Cluster, clusters)), Optional(O::Config)}},
        {{Item(O::Batch), Optional(O::Export, QStringLiteral("OUT.xlsx")), Item(O::Chart),
          Optional(O::Measure), Break(Optional(O::Tab)), Optional(O::Config)}},
        {{Item(O::Batch), Item(O::Brief), Optional(O::Report), Break(Optional(O::Terms)),
          Or(Optional(O::MyUrl)), Optional(O::MyPages), Optional(O::Config)}},
        {{Item(O::Batch), Item(O::Features), Optional(O::Export), Optional(O::Config)}},
        {{Item(O::Batch), Item(O::Queries), Optional(O::Export), Optional(O::Config)}},
        {{Item(O::Resume), Item(O::Export), Optional(O::Tab), Optional(O::Cluster, clusters),
          Break(Optional(O::Brief)), Optional(O::Terms), Optional(O::Report), Optional(O::Features),
          Optional(O::Queries), Optional(O::Config)}},
        {{Item(O::History), Optional(O::Config)}},
        {{Item(O::Run), Item(O::Export), Optional(O::Tab), Optional(O::Config)}},
        {{Item(O::Run), Item(O::Cluster, clusters), Optional(O::Config)}},
        {{Item(O::Run), Item(O::Brief), Optional(O::Report), Optional(O::Terms), Break(Optional(O::Config))}},
        {{Item(O::Run), Item(O::Features), Optional(O::Config)}},
        {{Item(O::Run), Item(O::Queries), Optional(O::Config)}},
        {{Item(O::Compare), Item(O::Export), Optional(O::Config)}},
        {{Or(Item(O::Positions)), Item(O::Visibility), Optional(O::Runs), Optional(O::Config)}},
        {{Item(O::Batch), Item(O::Changes), Optional(O::Positions), Optional(O::Visibility),
          Optional(O::Config)}},
        {{Item(O::Batch), Item(O::Queue), Optional(O::Export), Optional(O::Config)}},
        {{Item(O::Queue), Item(O::Export), Optional(O::Wait), Optional(O::Config)}},
        {{Item(O::QueueStatus), Optional(O::Config)}},
        {{Item(O::Schedule), Item(O::Every), Optional(O::At), Item(O::Batch), Optional(O::ResultsOnly),
          Break(Optional(O::Export)), Optional(O::Changes), Optional(O::Config)}},
        {{Or(Item(O::Schedules)), Item(O::Unschedule), Optional(O::Config)}},
        {{Item(O::Analyze), Optional(O::Config)}},
        {{Or(Item(O::Help)), Item(O::Version)}},
    };
}

QList<TCombinationRule> MakeRules() {
    using K = TRuleKind;
    return {
        {K::Exclusive, {O::Batch, O::Resume, O::Analyze, O::History, O::Run, O::Compare}},
        {K::Exclusive, {O::Resume, O::Queue}},
        {K::Exclusive, {O::Resume, O::QueueStatus}},
        {K::Exclusive, {O::Queue, O::QueueStatus}},
        {K::QueueRules, {}},
        {K::ValueCheck, {}, {}, {}, V::Seconds},
        {K::Exclusive, {O::Runs, O::Batch, O::Resume, O::Run}},
        {K::Exclusive,
         {O::Schedule, O::Resume, O::Queue, O::Schedules, O::Unschedule, O::History, O::Run, O::Compare,
          O::Analyze, O::QueueStatus}},
        {K::Requires, {O::Schedule, O::Batch, O::Every}},
        {K::ReadsHistory, {O::Positions, O::Visibility, O::Changes, O::Notify}, {}, {O::NoHistory}},
        {K::NeedsOutput, {O::Resume}, {O::Export, O::Cluster, O::Brief, O::Report, O::Features, O::Queries}},
        // A run with --notify keeps its results in the history and tells of their changes there, as
        // a scheduled run does: it needs no file.
        {K::NeedsOutput,
         {O::Batch},
         {O::Export, O::Chart, O::Cluster, O::Brief, O::Report, O::Features, O::Queries},
         {O::Queue, O::Schedule, O::Notify}},
        {K::NeedsOutput, {O::Run}, {O::Export, O::Cluster, O::Brief, O::Report, O::Features, O::Queries}},
        {K::NeedsOutput, {O::Compare}, {O::Export}},
        {K::BelongsTo, {O::Cluster}},
        {K::BelongsTo, {O::Brief, O::Terms, O::Report}},
        {K::BelongsTo, {O::Features}},
        {K::BelongsTo, {O::Queries}},
        {K::BelongsTo, {O::MyUrl, O::MyPages}},
        {K::Exclusive, {O::MyUrl, O::MyPages}},
        {K::BelongsTo, {O::Export}},
        {K::BelongsTo, {O::Tab}},
        {K::BelongsTo, {O::Chart, O::Measure}},
        {K::BelongsTo, {O::NoHistory}},
        {K::BelongsTo, {O::NoCache}},
        {K::BelongsTo, {O::Measure}},
        {K::EachBelongs, {}},
        {K::ValueCheck, {}, {}, {}, V::Count},
        {K::ValueCheck, {}, {}, {}, V::RunId},
        {K::ValueCheck, {}, {}, {}, V::RunIdList},
        {K::ToolkitInGui, {}},
        {K::ValueCheck, {}, {}, {}, V::File},
    };
}

} // namespace

const QList<TOptionRow>& OptionRows() {
    static const QList<TOptionRow> rows = MakeRows();
    return rows;
}

const TOptionRow& OptionRow(TOption option) {
    static const QHash<int, qsizetype> index = [] {
        QHash<int, qsizetype> out;
        for (qsizetype i = 0; i < OptionRows().size(); ++i)
            out.insert(int(OptionRows()[i].option), i);
        return out;
    }();
    return OptionRows()[index.value(int(option))];
}

QString OptionName(TOption option) {
    return OptionRow(option).name;
}

QString OptionHelp(const TOptionRow& row) {
    return QCoreApplication::translate("CommandLine", row.help);
}

QString OptionParagraph(const TOptionRow& row) {
    return row.before ? QCoreApplication::translate("CommandLine", row.before) : QString();
}

const QList<TUsageForm>& UsageForms() {
    static const QList<TUsageForm> forms = MakeUsageForms();
    return forms;
}

QString UsageIntro() {
    return QCoreApplication::translate(
        "CommandLine",
        "Without arguments the window opens.\n"
        "\n"
        "Batch mode runs a whole collection without a window or a display: it asks Google and\n"
        "Yandex for every line of PHRASES.txt (UTF-8, one phrase per line; an empty line is a\n"
        "phrase too; a tab and a number after a phrase give its frequency), measures every result page, "
        "waits until both engines have finished and\n"
        "writes the \"All\" tab, or with --tab the tab of one phrase, to OUT.csv (\".csv\" is\n"
        "added to a name without a dot). Every event log row goes to standard error as one line\n"
        "of four tab-separated fields: time, Info or Error, message, exception.\n");
}

QString UsageOutro() {
    return QCoreApplication::translate(
        "CommandLine",
        "The file's encoding is the setting CsvEncoding of section [Export]: windows-1251 (the\n"
        "default) or utf-8 (with a byte-order mark).\n"
        "\n"
        "Exit status of batch mode: 0 when the run completed and the file was written, 1 when\n"
        "the file could not be written, 2 for bad arguments or a missing file (or no such run\n"
        "to resume, or one that cannot be resumed), 3 when the run was stopped by SIGINT or\n"
        "SIGTERM (what was in is exported and the run is kept as stopped). An unknown\n"
        "option or a missing value ends any mode with this text and status 2.\n");
}

const QList<TCombinationRule>& CombinationRules() {
    static const QList<TCombinationRule> rules = MakeRules();
    return rules;
}
