#include "app/CommandLine.h"

#include "app/ToolkitOptions.h"
#include "run/ChartData.h"

#include <QHash>

#include <optional>

namespace {

const QString kBatch = QStringLiteral("--batch");
const QString kExport = QStringLiteral("--export");
const QString kTab = QStringLiteral("--tab");
const QString kAnalyze = QStringLiteral("--analyze");
const QString kConfig = QStringLiteral("--config");
const QString kChart = QStringLiteral("--chart");
const QString kMeasure = QStringLiteral("--measure");
const QString kNoHistory = QStringLiteral("--no-history");
const QString kNoCache = QStringLiteral("--no-cache");
const QString kHistory = QStringLiteral("--history");
const QString kRun = QStringLiteral("--run");
const QString kCompare = QStringLiteral("--compare");
const QString kCluster = QStringLiteral("--cluster");
const QString kMyUrl = QStringLiteral("--my-url");
const QString kMyPages = QStringLiteral("--my-pages");
const QString kBrief = QStringLiteral("--brief");
const QString kReport = QStringLiteral("--report");
const QString kResume = QStringLiteral("--resume");
const QString kTerms = QStringLiteral("--terms");
const QString kQueue = QStringLiteral("--queue");
const QString kQueueStatus = QStringLiteral("--queue-status");
const QString kWait = QStringLiteral("--wait");

bool IsHelp(const QString& arg) {
    return arg == u"--help" || arg == u"-h";
}

bool IsVersion(const QString& arg) {
    return arg == u"--version";
}

bool IsValueOption(const QString& name) {
    return name == kBatch || name == kExport || name == kTab || name == kAnalyze || name == kConfig ||
           name == kChart || name == kMeasure || name == kRun || name == kCluster || name == kMyUrl ||
           name == kMyPages || name == kBrief || name == kReport || name == kResume || name == kTerms ||
           name == kQueue || name == kQueueStatus || name == kWait;
}

bool IsFlagOption(const QString& name) {
    return name == kNoHistory || name == kHistory || name == kNoCache;
}

// A stored run's id: a positive decimal number.
qint64 RunIdOf(const QString& text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 && !text.startsWith(u'+') ? id : 0;
}

// "--name=value" or "--name" followed by the value; everything else is no option of ours.
struct TSplitArg {
    QString name;
    std::optional<QString> inlineValue;
};

TSplitArg Split(const QString& arg) {
    const qsizetype eq = arg.indexOf(u'=');
    if (arg.startsWith(u"--") && eq > 2)
        return {arg.left(eq), arg.mid(eq + 1)};
    return {arg, std::nullopt};
}

// What is wrong with the queue's options, if anything: a worker (--batch with --queue) takes only
// --export besides; the export (--queue without --batch) needs --export and may have --wait;
// --queue-status stands alone.
QString QueueArgumentsError(const QHash<QString, QString>& values, bool batch, bool queue, bool queueStatus) {
    if (queue && queueStatus)
        return QStringLiteral("--queue and --queue-status cannot be combined");
    if (queueStatus) {
        for (const QString& other : values.keys()) {
            if (other != kQueueStatus && other != kConfig)
                return QStringLiteral("--queue-status takes no %1").arg(other);
        }
        return QString();
    }
    if (!queue)
        return values.contains(kWait) ? QStringLiteral("--wait belongs to --queue NAME --export OUT.csv")
                                      : QString();
    for (const QString& other : values.keys()) {
        if (other != kQueue && other != kConfig && other != kExport && other != kBatch && other != kWait)
            return QStringLiteral("--queue takes no %1").arg(other);
    }
    if (!values.contains(kExport) && !batch)
        return QStringLiteral("--queue NAME without --batch needs --export OUT.csv");
    if (batch && values.contains(kWait))
        return QStringLiteral("--wait belongs to --queue NAME --export OUT.csv, not to a worker");
    if (values.value(kExport).endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return QStringLiteral("--queue exports CSV only");
    return QString();
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& args) {
    TCommandLine result;
    QHash<QString, QString> values;
    QString toolkitOption; // the first one given, for the message when no window opens
    bool help = false;
    bool version = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (IsHelp(args[i])) {
            help = true;
            continue;
        }
        if (IsVersion(args[i])) {
            version = true;
            continue;
        }
        const TSplitArg arg = Split(args[i]);
        if (IsFlagOption(arg.name) && !arg.inlineValue) {
            if (values.contains(arg.name)) {
                result.error = QStringLiteral("%1 is given twice").arg(arg.name);
                return result;
            }
            values.insert(arg.name, QString());
            continue;
        }
        if (arg.name == kCompare && !arg.inlineValue) {
            if (values.contains(arg.name)) {
                result.error = QStringLiteral("%1 is given twice").arg(arg.name);
                return result;
            }
            if (i + 2 >= args.size()) {
                result.error = QStringLiteral("--compare needs two run ids");
                return result;
            }
            result.compareA = RunIdOf(args[i + 1]);
            result.compareB = RunIdOf(args[i + 2]);
            values.insert(arg.name, args[i + 1] + u' ' + args[i + 2]);
            i += 2;
            continue;
        }
        if (!IsValueOption(arg.name)) {
            const std::optional<TToolkitOption> toolkit = ToolkitOption(args[i]);
            if (!toolkit) {
                result.error = QStringLiteral("unknown argument \"%1\"").arg(args[i]);
                return result;
            }
            if (toolkit->needsNext && ++i >= args.size()) {
                result.error = QStringLiteral("%1 needs a value").arg(toolkit->name);
                return result;
            }
            if (toolkitOption.isEmpty())
                toolkitOption = toolkit->name;
            continue;
        }
        if (values.contains(arg.name)) {
            result.error = QStringLiteral("%1 is given twice").arg(arg.name);
            return result;
        }
        if (arg.inlineValue) {
            values.insert(arg.name, *arg.inlineValue);
        } else if (i + 1 < args.size()) {
            values.insert(arg.name, args[++i]);
        } else {
            result.error = QStringLiteral("%1 needs a value").arg(arg.name);
            return result;
        }
    }

    result.phrasesFile = values.value(kBatch);
    result.exportFile = values.value(kExport);
    if (values.contains(kTab))
        result.tab = values.value(kTab);
    result.analyzeFile = values.value(kAnalyze);
    result.chartFile = values.value(kChart);
    result.clusterFile = values.value(kCluster);
    result.measure = values.value(kMeasure);
    result.configFile = values.value(kConfig);
    result.myUrl = values.value(kMyUrl);
    result.myPagesFile = values.value(kMyPages);
    result.briefFile = values.value(kBrief);
    result.reportFile = values.value(kReport);
    result.termsFile = values.value(kTerms);
    const bool briefOrReport = values.contains(kBrief) || values.contains(kReport) || values.contains(kTerms);
    if (help || version) {
        result.mode = help ? TCommandLine::TMode::Help : TCommandLine::TMode::Version;
        return result;
    }

    result.noHistory = values.contains(kNoHistory);
    result.noCache = values.contains(kNoCache);
    result.runId = RunIdOf(values.value(kRun));

    const bool resume = values.contains(kResume);
    result.resumeRunId = RunIdOf(values.value(kResume));
    // A resumed run is a batch run over the stored run's phrases; it takes the batch run's
    // outputs but no phrase file, no page of one's own, no chart and always the history.
    const bool batch = values.contains(kBatch);
    const bool batchRun = batch || resume;
    const bool analyze = values.contains(kAnalyze);
    const bool history = values.contains(kHistory);
    const bool storedRun = values.contains(kRun);
    const bool compare = values.contains(kCompare);
    const bool queue = values.contains(kQueue);
    const bool queueStatus = values.contains(kQueueStatus);
    result.queueName = queueStatus ? values.value(kQueueStatus) : values.value(kQueue);
    result.mode = batchRun      ? TCommandLine::TMode::Batch
                  : analyze     ? TCommandLine::TMode::Analyze
                  : history     ? TCommandLine::TMode::History
                  : storedRun   ? TCommandLine::TMode::StoredRun
                  : compare     ? TCommandLine::TMode::Compare
                  : queue       ? TCommandLine::TMode::QueueExport
                  : queueStatus ? TCommandLine::TMode::QueueStatus
                                : TCommandLine::TMode::Gui;
    if (values.contains(kWait)) {
        bool ok = false;
        const int seconds = values.value(kWait).toInt(&ok);
        if (ok && seconds >= 0 && !values.value(kWait).startsWith(u'+'))
            result.waitSeconds = seconds;
    }
    const QString queueError = QueueArgumentsError(values, batch, queue, queueStatus);
    if (int(batch) + int(resume) + int(analyze) + int(history) + int(storedRun) + int(compare) > 1)
        result.error =
            QStringLiteral("--batch, --resume, --analyze, --history, --run and --compare cannot be combined");
    else if (resume && (queue || queueStatus))
        result.error = QStringLiteral("--resume and --queue cannot be combined");
    else if (!queueError.isEmpty())
        result.error = queueError;
    else if (values.contains(kWait) && !result.waitSeconds)
        result.error = QStringLiteral("--wait takes a whole number of seconds");
    else if (resume && !values.contains(kExport) && !values.contains(kCluster) && !briefOrReport)
        result.error = QStringLiteral(
            "--resume needs --export OUT.csv, --cluster OUT.csv, --brief OUT.csv or --report OUT.html");
    else if (batch && !queue && !values.contains(kExport) && !values.contains(kChart) &&
             !values.contains(kCluster) && !briefOrReport)
        result.error = QStringLiteral("--batch needs --export OUT.csv, --chart OUT.png, --cluster OUT.csv, "
                                      "--brief OUT.csv or --report OUT.html");
    else if (storedRun && !values.contains(kExport) && !values.contains(kCluster) && !briefOrReport)
        result.error = QStringLiteral(
            "--run needs --export OUT.csv, --cluster OUT.csv, --brief OUT.csv or --report OUT.html");
    else if (compare && !values.contains(kExport))
        result.error = QStringLiteral("--compare needs --export OUT.csv");
    else if (!batchRun && !storedRun && values.contains(kCluster))
        result.error = QStringLiteral("--cluster belongs to --batch, --resume or --run");
    else if (!batchRun && !storedRun && briefOrReport)
        result.error = QStringLiteral("--brief, --terms and --report belong to --batch, --resume or --run");
    else if (!batch && (values.contains(kMyUrl) || values.contains(kMyPages)))
        result.error = QStringLiteral("--my-url and --my-pages belong to --batch");
    else if (values.contains(kMyUrl) && values.contains(kMyPages))
        result.error = QStringLiteral("--my-url and --my-pages cannot be combined");
    else if (!batchRun && !storedRun && !compare && !queue && values.contains(kExport))
        result.error = QStringLiteral("--export belongs to --batch, --resume, --run, --compare or --queue");
    else if (!batchRun && !storedRun && values.contains(kTab))
        result.error = QStringLiteral("--tab belongs to --batch, --resume or --run");
    else if (!batch && (values.contains(kChart) || values.contains(kMeasure)))
        result.error = QStringLiteral("--chart and --measure belong to --batch");
    else if (!batch && result.noHistory)
        result.error = QStringLiteral("--no-history belongs to --batch");
    else if (!batch && result.noCache)
        result.error = QStringLiteral("--no-cache belongs to --batch");
    else if (values.contains(kMeasure) && !values.contains(kChart))
        result.error = QStringLiteral("--measure belongs to --chart");
    else if (values.contains(kMeasure) && !IsChartMeasureName(result.measure))
        result.error =
            QStringLiteral("--measure takes one of the counts: %1").arg(ChartMeasureNames().join(u", "));
    else if ((storedRun && result.runId == 0) || (resume && result.resumeRunId == 0) ||
             (compare && (result.compareA == 0 || result.compareB == 0)))
        result.error = QStringLiteral("a run id is a positive number, as --history lists it");
    else if (result.mode != TCommandLine::TMode::Gui && !toolkitOption.isEmpty())
        result.error = QStringLiteral("%1 is an option of the window").arg(toolkitOption);
    else if ((batch && result.phrasesFile.isEmpty()) || (analyze && result.analyzeFile.isEmpty()) ||
             (values.contains(kExport) && result.exportFile.isEmpty()) ||
             (values.contains(kChart) && result.chartFile.isEmpty()) ||
             (values.contains(kCluster) && result.clusterFile.isEmpty()) ||
             (values.contains(kConfig) && result.configFile.isEmpty()) ||
             (values.contains(kMyUrl) && result.myUrl.isEmpty()) ||
             (values.contains(kMyPages) && result.myPagesFile.isEmpty()) ||
             (values.contains(kBrief) && result.briefFile.isEmpty()) ||
             (values.contains(kReport) && result.reportFile.isEmpty()) ||
             (values.contains(kTerms) && result.termsFile.isEmpty()) ||
             ((queue || queueStatus) && result.queueName.isEmpty()))
        result.error = QStringLiteral("an empty file name was given");
    return result;
}

QString UsageText() {
    return QStringLiteral(
        "Usage:\n"
        "  pellova-kwendari [--config FILE] [Qt options: -platform NAME, -style NAME...]\n"
        "  pellova-kwendari --batch PHRASES.txt --export OUT.csv [--tab PHRASE] [--no-history] [--no-cache]\n"
        "                   [--cluster CLUSTERS.csv] [--config FILE]\n"
        "  pellova-kwendari --batch PHRASES.txt [--export OUT.xlsx] --chart OUT.png [--measure COUNT]\n"
        "                   [--tab PHRASE] [--config FILE]\n"
        "  pellova-kwendari --batch PHRASES.txt --brief OUT.csv [--report OUT.html]\n"
        "                   [--terms OUT.csv] [--my-url URL | --my-pages FILE] [--config FILE]\n"
        "  pellova-kwendari --resume ID --export OUT.csv [--tab PHRASE] [--cluster CLUSTERS.csv]\n"
        "                   [--brief OUT.csv] [--terms OUT.csv] [--report OUT.html] [--config FILE]\n"
        "  pellova-kwendari --history [--config FILE]\n"
        "  pellova-kwendari --run ID --export OUT.csv [--tab PHRASE] [--config FILE]\n"
        "  pellova-kwendari --run ID --cluster CLUSTERS.csv [--config FILE]\n"
        "  pellova-kwendari --run ID --brief OUT.csv [--report OUT.html] [--terms OUT.csv]\n"
        "                   [--config FILE]\n"
        "  pellova-kwendari --compare A B --export OUT.csv [--config FILE]\n"
        "  pellova-kwendari --batch PHRASES.txt --queue NAME [--export OUT.csv] [--config FILE]\n"
        "  pellova-kwendari --queue NAME --export OUT.csv [--wait SECONDS] [--config FILE]\n"
        "  pellova-kwendari --queue-status NAME [--config FILE]\n"
        "  pellova-kwendari --analyze TEXT.txt [--config FILE]\n"
        "  pellova-kwendari --help | --version\n"
        "\n"
        "Without arguments the window opens.\n"
        "\n"
        "Batch mode runs a whole collection without a window or a display: it asks Google and\n"
        "Yandex for every line of PHRASES.txt (UTF-8, one phrase per line; an empty line is a\n"
        "phrase too; a tab and a number after a phrase give its frequency), measures every result page, "
        "waits until both engines have finished and\n"
        "writes the \"All\" tab, or with --tab the tab of one phrase, to OUT.csv (\".csv\" is\n"
        "added to a name without a dot). Every event log row goes to standard error as one line\n"
        "of four tab-separated fields: time, Info or Error, message, exception.\n"
        "\n"
        "  --batch PHRASES.txt   the search phrases\n"
        "  --export OUT.csv      the CSV file to write (replaced if it exists); a name ending in\n"
        "                        .xlsx writes an Excel workbook instead, with the sheet \"All\"\n"
        "                        and one sheet per phrase\n"
        "  --tab PHRASE          export the tab of this phrase instead of \"All\" (a workbook\n"
        "                        opens on its sheet); the chart shows this tab too\n"
        "  --chart OUT.png       save the chart of the tab: COUNT by position, Google and Yandex\n"
        "                        side by side with their averages (.svg gives a vector picture)\n"
        "  --measure COUNT       the chart's count (default plaintext_words): one of\n"
        "                        title_chars, title_words, description_chars, description_words,\n"
        "                        SiteTitle_chars, SiteTitle_words, sitemeta_keyword_chars,\n"
        "                        sitemeta_keyword_words, sitemeta_descr_chars, sitemeta_descr_words,\n"
        "                        plaintext_chars, plaintext_words, SiteTitle_phrase,\n"
        "                        sitemeta_descr_phrase, h1_phrase, plaintext_phrase,\n"
        "                        plaintext_forms, SiteTitle_allwords\n"
        "  --brief OUT.csv       the brief of every phrase and engine: per measure my page's value,\n"
        "                        n, min, q1, median, q3, max, mean and the verdict, then the score\n"
        "  --report OUT.html     one self-contained HTML report: per phrase the brief, the chart\n"
        "                        and the top list\n"
        "  --terms OUT.csv       the terms of the top of every phrase and engine by the [Terms]\n"
        "                        settings: keyword;engine;term;forms;pages;share;total;q1;\n"
        "                        median;q3;in_titles;in_headings;highlighted;my;verdict\n"
        "  --my-url URL          my page for every phrase (a URL, a file:// URL or a local file)\n"
        "  --my-pages FILE       my page per phrase: UTF-8 lines PHRASE<TAB>URL\n"
        "  --config FILE         the settings file (default: config.ini beside the program if\n"
        "                        there is one, else ~/.config/pellova-kwendari/config.ini)\n"
        "  --no-history          do not keep this run in the history database\n"
        "  --no-cache            ask the search APIs anew instead of reusing cached answers\n"
        "  --cluster OUT.csv     also write the phrases grouped by the results they share, by\n"
        "                        the [Clusters] settings: cluster;head;keyword;common;engine\n"
        "                        (a workbook export gets the sheet \"Clusters\" too)\n"
        "\n"
        "Every run is kept in the history database ([History] Database of the settings; by\n"
        "default history.sqlite in the user's data folder; [History] Enabled=0 keeps none).\n"
        "  --history             list the stored runs, one line each, oldest first: id, start,\n"
        "                        state, phrases, results per engine, log rows\n"
        "  --run ID              export stored run ID as the window would (with --export), its\n"
        "                        phrase clusters by today's settings (with --cluster), or its\n"
        "                        brief, report and terms (with --brief, --report, --terms)\n"
        "  --resume ID           finish stopped or incomplete run ID in batch mode: with the\n"
        "                        settings stored with it and today's keys, ask only the phrases\n"
        "                        and engines without results (or with an error line), measure\n"
        "                        the pages not yet measured, append to the same run and export\n"
        "                        it whole as --batch would\n"
        "  --compare A B         compare stored run A with the newer run B: each URL's\n"
        "                        position in both and the change of its measures (with\n"
        "                        --export)\n"
        "\n"
        "Runs spread over several machines, on a history in PostgreSQL ([History] Database=\n"
        "postgresql://...):\n"
        "  --queue NAME          with --batch: work on the run of this name, creating it (from\n"
        "                        PHRASES.txt) when none is open; each worker claims a few\n"
        "                        phrases at a time until all are done ([Queue] LeaseSeconds:\n"
        "                        how long a silent worker's claim holds); without --batch: wait\n"
        "                        until the run is completed and export it (with --export)\n"
        "  --wait SECONDS        how long --queue NAME --export waits at most (exit status 1)\n"
        "  --queue-status NAME   waiting, claimed, done and failed phrases, then per worker:\n"
        "                        host, process id, phrases per minute\n"
        "  --analyze TEXT.txt    send the text to the text-semantic service and print its\n"
        "                        five result lists\n"
        "  --help                this text\n"
        "  --version             the program's file version\n"
        "\n"
        "The file's encoding is the setting CsvEncoding of section [Export]: windows-1251 (the\n"
        "default) or utf-8 (with a byte-order mark).\n"
        "\n"
        "Exit status of batch mode: 0 when the run completed and the file was written, 1 when\n"
        "the file could not be written, 2 for bad arguments or a missing file (or no such run\n"
        "to resume, or one that cannot be resumed), 3 when the run was stopped by SIGINT or\n"
        "SIGTERM (what was in is exported and the run is kept as stopped). An unknown\n"
        "option or a missing value ends any mode with this text and status 2.\n");
}
