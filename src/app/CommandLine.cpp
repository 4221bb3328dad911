#include "app/CommandLine.h"

#include <QHash>

#include <optional>

namespace {

const QString kBatch = QStringLiteral("--batch");
const QString kExport = QStringLiteral("--export");
const QString kTab = QStringLiteral("--tab");
const QString kAnalyze = QStringLiteral("--analyze");
const QString kConfig = QStringLiteral("--config");
const QString kNoHistory = QStringLiteral("--no-history");
const QString kHistory = QStringLiteral("--history");
const QString kRun = QStringLiteral("--run");
const QString kCompare = QStringLiteral("--compare");

bool IsHelp(const QString& arg) {
    return arg == u"--help" || arg == u"-h";
}

bool IsValueOption(const QString& name) {
    return name == kBatch || name == kExport || name == kTab || name == kAnalyze || name == kConfig ||
           name == kRun;
}

bool IsFlagOption(const QString& name) {
    return name == kNoHistory || name == kHistory;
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

// Only --config counts for the window; the toolkit reads its own options from the rest.
TCommandLine ParseGuiArguments(const QStringList& args) {
    TCommandLine result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const TSplitArg arg = Split(args[i]);
        if (arg.name != kConfig)
            continue;
        if (arg.inlineValue)
            result.configFile = *arg.inlineValue;
        else if (i + 1 < args.size())
            result.configFile = args[++i];
        else
            result.error = QStringLiteral("--config needs a file name");
    }
    return result;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& args) {
    bool anyMode = false;
    for (const QString& arg : args) {
        const QString name = Split(arg).name;
        anyMode = anyMode || name == kBatch || name == kAnalyze || name == kHistory || name == kRun ||
                  name == kCompare || IsHelp(arg);
    }
    if (!anyMode)
        return ParseGuiArguments(args);

    TCommandLine result;
    QHash<QString, QString> values;
    bool help = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (IsHelp(args[i])) {
            help = true;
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
            result.error = QStringLiteral("unknown argument \"%1\"").arg(args[i]);
            return result;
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
    result.configFile = values.value(kConfig);
    if (help) {
        result.mode = TCommandLine::TMode::Help;
        return result;
    }

    result.noHistory = values.contains(kNoHistory);
    result.runId = RunIdOf(values.value(kRun));

    const bool batch = values.contains(kBatch);
    const bool analyze = values.contains(kAnalyze);
    const bool history = values.contains(kHistory);
    const bool storedRun = values.contains(kRun);
    const bool compare = values.contains(kCompare);
    if (int(batch) + int(analyze) + int(history) + int(storedRun) + int(compare) > 1)
        result.error =
            QStringLiteral("--batch, --analyze, --history, --run and --compare cannot be combined");
    else if ((batch || storedRun || compare) && !values.contains(kExport))
        result.error = QStringLiteral("%1 needs --export OUT.csv")
                           .arg(batch       ? kBatch
                                : storedRun ? kRun
                                            : kCompare);
    else if (!batch && !storedRun && !compare && values.contains(kExport))
        result.error = QStringLiteral("--export belongs to --batch, --run or --compare");
    else if (!batch && !storedRun && values.contains(kTab))
        result.error = QStringLiteral("--tab belongs to --batch or --run");
    else if (!batch && result.noHistory)
        result.error = QStringLiteral("--no-history belongs to --batch");
    else if ((storedRun && result.runId == 0) || (compare && (result.compareA == 0 || result.compareB == 0)))
        result.error = QStringLiteral("a run id is a positive number, as --history lists it");
    else if ((batch && result.phrasesFile.isEmpty()) || (analyze && result.analyzeFile.isEmpty()) ||
             (values.contains(kExport) && result.exportFile.isEmpty()) ||
             (values.contains(kConfig) && result.configFile.isEmpty()))
        result.error = QStringLiteral("an empty file name was given");
    result.mode = batch       ? TCommandLine::TMode::Batch
                  : history   ? TCommandLine::TMode::History
                  : storedRun ? TCommandLine::TMode::StoredRun
                  : compare   ? TCommandLine::TMode::Compare
                              : TCommandLine::TMode::Analyze;
    return result;
}

QString UsageText() {
    return QStringLiteral(
        "Usage:\n"
        "  pellova-kwendari [--config FILE]\n"
        "  pellova-kwendari --batch PHRASES.txt --export OUT.csv [--tab PHRASE] [--no-history]\n"
        "                   [--config FILE]\n"
        "  pellova-kwendari --history [--config FILE]\n"
        "  pellova-kwendari --run ID --export OUT.csv [--tab PHRASE] [--config FILE]\n"
        "  pellova-kwendari --compare A B --export OUT.csv [--config FILE]\n"
        "  pellova-kwendari --analyze TEXT.txt [--config FILE]\n"
        "  pellova-kwendari --help\n"
        "\n"
        "Without arguments the window opens.\n"
        "\n"
        "Batch mode runs a whole collection without a window or a display: it asks Google and\n"
        "Yandex for every line of PHRASES.txt (UTF-8, one phrase per line; an empty line is a\n"
        "phrase too), measures every result page, waits until both engines have finished and\n"
        "writes the \"All\" tab, or with --tab the tab of one phrase, to OUT.csv (\".csv\" is\n"
        "added to a name without a dot). Every event log row goes to standard error as one line\n"
        "of four tab-separated fields: time, Info or Error, message, exception.\n"
        "\n"
        "  --batch PHRASES.txt   the search phrases\n"
        "  --export OUT.csv      the CSV file to write (replaced if it exists)\n"
        "  --tab PHRASE          export the tab of this phrase instead of \"All\"\n"
        "  --no-history          do not keep this run in the history database\n"
        "  --config FILE         the settings file (default: config.ini beside the program)\n"
        "\n"
        "Every run is kept in the history database ([History] Database of the settings; by\n"
        "default history.sqlite in the user's data folder; [History] Enabled=0 keeps none).\n"
        "  --history             list the stored runs, one line each, oldest first: id, start,\n"
        "                        state, phrases, results per engine, log rows\n"
        "  --run ID              export stored run ID as the window would (with --export)\n"
        "  --compare A B         compare stored run A with the newer run B: each URL's\n"
        "                        position in both and the change of its measures (with\n"
        "                        --export)\n"
        "  --analyze TEXT.txt    send the text to the text-semantic service and print its\n"
        "                        five result lists\n"
        "  --help                this text\n"
        "\n"
        "The file's encoding is the setting CsvEncoding of section [Export]: windows-1251 (the\n"
        "default) or utf-8 (with a byte-order mark).\n"
        "\n"
        "Exit status of batch mode: 0 when the run completed and the file was written, 1 when\n"
        "the file could not be written, 2 for bad arguments or a missing file.\n");
}
