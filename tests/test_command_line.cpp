// The one table of options against everything that reads it: the reading of the arguments and
// the messages made from the table's names, the usage forms of --help, the manual page's option
// list, and the table of a run's outputs.

#include "app/commandline/CommandLine.h"
#include "app/outputs/RunOutputs.h"
#include "platform/system/Translations.h"
#include "support/ProgramRun.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

using TMode = TCommandLine::TMode;

// Builds each manual entry's expected head line from the table, in table order, joining short
// name, name and value name with single spaces. A row with short name "-h" and name "--help" gives
// "-h --help", and "--batch" with value "PHRASES.txt" gives "--batch PHRASES.txt". This is the
// same form ManualOptions makes, so the two lists compare exactly, order included.
QStringList TableOptions() {
    QStringList out;
    for (const TOptionRow& row : OptionRows()) {
        QString line = row.shortName.isEmpty() ? row.name : row.shortName + u' ' + row.name;
        if (!row.valueName.isEmpty())
            line += u' ' + row.valueName;
        out << line;
    }
    return out;
}

// The English page, or the Russian one beside it ("pellova-kwendari.ru.1.in").
QString ManualPage(const QString& language = QString()) {
    // An empty language picks the English page, and "ru" picks "pellova-kwendari.ru.1.in".
    const QString name = language.isEmpty() ? QStringLiteral("pellova-kwendari.1.in")
                                            : QStringLiteral("pellova-kwendari.%1.1.in").arg(language);
    // roff writes hyphens as "\-", so without this replacement the page would read "\-\-batch" and
    // no option name from the table would match it.
    return QString::fromUtf8(ReadAll(QStringLiteral(PK_SOURCE_DIR "/packaging/") + name))
        .replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The head line of every entry of the page's OPTIONS section, without its macro and quoting:
// ".BI --batch \" PHRASES.txt\"" is "--batch PHRASES.txt", ".BR -h \", \" --help" is "-h --help".
QStringList ManualOptions(const QString& page, const QString& section) {
    // The section runs from its own ".SH" line to the next one. Searching from from + 1 keeps the
    // second search from finding the section's own heading again.
    const qsizetype from = page.indexOf(QStringLiteral("\n.SH %1\n").arg(section));
    const qsizetype to = page.indexOf(QStringLiteral("\n.SH "), from + 1);
    const QStringList lines = page.mid(from, to - from).split(u'\n');
    QStringList out;
    // Stopping one line early ensures that a ".TP" always has a next line to read.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != u".TP")
            continue;
        // Dropping the first field removes the macro, and then quotes and commas go. For example,
        // `-h ", " --help` becomes `-h   --help`, which simplified() turns into "-h --help".
        QString head = lines[i + 1].section(u' ', 1);
        head.remove(u'"').remove(u',');
        out << head.simplified();
    }
    return out;
}

// Every "--name" a text mentions.
QSet<QString> MentionedOptions(const QString& text) {
    // The lookbehind skips a "--" that follows a word character or another dash, as in "a--b" or
    // "---x". The name stops at the first character that is not a lowercase letter or dash, so
    // "--no-history=1" gives "--no-history".
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    QSet<QString> out;
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        out.insert(match.captured());
    return out;
}

// A value the parser takes for an option of the usage text.
QStringList ValuesFor(const TOptionRow& row, const QString& valueName) {
    // Picks a sample value for each value kind: none for flags, "1" for a run id, two separate
    // arguments for RunIds, a comma list for RunIdList, "title_chars" for Count and "5" for
    // Seconds. Any other kind uses the usage item's value name, or the row's own when the item
    // names none.
    switch (row.value) {
    case TOptionValue::None:
    case TOptionValue::Info:
        return {};
    case TOptionValue::RunId:
        return {QStringLiteral("1")};
    case TOptionValue::RunIds:
        return {QStringLiteral("1"), QStringLiteral("2")};
    case TOptionValue::Count:
        return {QStringLiteral("title_chars")};
    case TOptionValue::Seconds:
        return {QStringLiteral("5")};
    case TOptionValue::RunIdList:
        return {QStringLiteral("1,2")};
    default:
        return {valueName.isEmpty() ? row.valueName : valueName};
    }
}

} // namespace

// Each test slot checks one reader of the option table against that table. Under Qt Test's naming
// rule, a slot ending in _data supplies the rows for the slot of the same name.
class TestCommandLine final : public QObject {
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
    void usageFormsAreAccepted();
    void manualPageListsEveryOption_data();
    void manualPageListsEveryOption();
    void textsMentionOnlyOptionsOfTheTable();
    void everyOutputOptionHasItsWriter();
};

// The mode is expected even on rows that fail, so each row also fixes which mode the parser had
// reached when it gave its error.
void TestCommandLine::arguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("error"); // the whole message; empty: accepted

    // Turns UTF-8 literals into a QStringList so the rows stay short.
    const auto L = [](std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* s : items)
            out << QString::fromUtf8(s);
        return out;
    };
    // Reading the arguments.
    QTest::addRow("a flag takes no value")
        << L({"--batch", "p", "--export", "o", "--no-history=1"}) << int(TMode::Gui)
        << QStringLiteral("unknown argument \"--no-history=1\"");
    QTest::addRow("compare takes no value after =")
        << L({"--compare=1", "2"}) << int(TMode::Gui) << QStringLiteral("unknown argument \"--compare=1\"");
    QTest::addRow("help takes no value")
        << L({"--help=x"}) << int(TMode::Gui) << QStringLiteral("unknown argument \"--help=x\"");
    QTest::addRow("one dash is only the toolkit's")
        << L({"-batch", "p"}) << int(TMode::Gui) << QStringLiteral("unknown argument \"-batch\"");
    QTest::addRow("short help, twice") << L({"-h", "--help"}) << int(TMode::Help) << QString();
    // The "--help" after "--tab" is consumed as a value, so the mode stays Batch and does not
    // become Help.
    QTest::addRow("a value that reads like an option")
        << L({"--batch", "p", "--tab", "--help", "--export", "o"}) << int(TMode::Batch) << QString();
    // "--compare" consumes "1" and "--export" as its two ids, which leaves "o" unclaimed.
    QTest::addRow("compare takes the next two, whatever they are")
        << L({"--compare", "1", "--export", "o"}) << int(TMode::Gui)
        << QStringLiteral("unknown argument \"o\"");
    // The messages made from the table's names, word for word as they were written by hand.
    QTest::addRow("batch needs an output")
        << L({"--batch", "p"}) << int(TMode::Batch)
        << QStringLiteral(
               "--batch needs --export OUT.csv, --chart OUT.png, --cluster OUT.csv, --brief OUT.csv, "
               "--report OUT.html, --features OUT.csv or --queries OUT.csv");
    QTest::addRow("any output will do")
        << L({"--batch", "p", "--terms", "t"}) << int(TMode::Batch) << QString();
    QTest::addRow("run needs an output")
        << L({"--run", "3"}) << int(TMode::StoredRun)
        << QStringLiteral(
               "--run needs --export OUT.csv, --cluster OUT.csv, --brief OUT.csv, --report OUT.html, "
               "--features OUT.csv or --queries OUT.csv");
    // The expected mode here is Analyze, the later of the two modes given.
    QTest::addRow("modes exclude each other")
        << L({"--history", "--analyze", "t"}) << int(TMode::Analyze)
        << QStringLiteral("--batch, --resume, --analyze, --history, --run and --compare cannot be combined");
    QTest::addRow("advice belongs to a run")
        << L({"--analyze", "t", "--report", "r"}) << int(TMode::Analyze)
        << QStringLiteral("--brief, --terms and --report belong to --batch, --resume or --run");
    QTest::addRow("export belongs to a run or a queue")
        << L({"--history", "--export", "o"}) << int(TMode::History)
        << QStringLiteral("--export belongs to --batch, --resume, --run, --compare or --queue");
    QTest::addRow("measure belongs to the chart")
        << L({"--batch", "p", "--export", "o", "--measure", "title_chars"}) << int(TMode::Batch)
        << QStringLiteral("--measure belongs to --chart");
    QTest::addRow("run ids are positive")
        << L({"--compare", "1", "x", "--export", "o"}) << int(TMode::Compare)
        << QStringLiteral("a run id is a positive number, as --history lists it");
    QTest::addRow("wait belongs to the queue's export")
        << L({"--batch", "p", "--export", "o", "--wait", "5"}) << int(TMode::Batch)
        << QStringLiteral("--wait belongs to --queue NAME --export OUT.csv");
    QTest::addRow("the queue's export needs a file")
        << L({"--queue", "n"}) << int(TMode::QueueExport)
        << QStringLiteral("--queue NAME without --batch needs --export OUT.csv");
    QTest::addRow("the queue exports CSV")
        << L({"--queue", "n", "--export", "o.XLSX"}) << int(TMode::QueueExport)
        << QStringLiteral("--queue exports CSV only");
    QTest::addRow("a queue is no resumed run")
        << L({"--resume", "1", "--queue-status", "n"}) << int(TMode::Batch)
        << QStringLiteral("--resume and --queue-status cannot be combined");
    // Positions across runs and schedules.
    QTest::addRow("positions alone read the history")
        << L({"--positions", "o", "--runs", "1,2"}) << int(TMode::Positions) << QString();
    QTest::addRow("changes belong to a run")
        << L({"--changes", "c"}) << int(TMode::Gui)
        << QStringLiteral("--changes belongs to --batch, --resume or --run");
    QTest::addRow("positions read the history a run stays out of")
        << L({"--batch", "p", "--positions", "o", "--no-history"}) << int(TMode::Batch)
        << QStringLiteral("--positions reads the history, which --no-history keeps this run out of");
    QTest::addRow("runs only alone") << L({"--run", "3", "--positions", "o", "--runs", "1"})
                                     << int(TMode::StoredRun)
                                     << QStringLiteral(
                                            "--runs, --batch, --resume and --run cannot be combined");
    QTest::addRow("a list of run ids")
        << L({"--visibility", "o", "--runs", "1,x"}) << int(TMode::Positions)
        << QStringLiteral("a run id is a positive number, as --history lists it");
    QTest::addRow("a schedule of a batch run")
        << L({"--schedule", "s", "--every", "daily", "--batch", "p"}) << int(TMode::Schedule) << QString();
    QTest::addRow("a run that tells of its changes keeps its results in the history")
        << L({"--batch", "p", "--results-only", "--notify"}) << int(TMode::Batch) << QString();
    QTest::addRow("telling of changes reads the history a run stays out of")
        << L({"--batch", "p", "--export", "o", "--notify", "--no-history"}) << int(TMode::Batch)
        << QStringLiteral("--notify reads the history, which --no-history keeps this run out of");
    QTest::addRow("a schedule needs its days")
        << L({"--schedule", "s", "--batch", "p"}) << int(TMode::Schedule)
        << QStringLiteral("--schedule needs --every WHEN");
    // QString() supplies an argument that is really empty, which is how a name can be missing even
    // though the option is present.
    QTest::addRow("an empty name") << QStringList{QStringLiteral("--queue-status"), QString()}
                                   << int(TMode::QueueStatus)
                                   << QStringLiteral("an empty file name was given");
}

// The error is compared first, so a row that fails shows the message mismatch before the mode
// mismatch.
void TestCommandLine::arguments() {
    QFETCH(QStringList, args);
    QFETCH(int, mode);
    QFETCH(QString, error);
    const TCommandLine cmd = ParseCommandLine(args);
    QCOMPARE(cmd.error, error);
    QCOMPARE(int(cmd.mode), mode);
}

// Each form of the usage text, every optional part given, is a command line the parser accepts.
void TestCommandLine::usageFormsAreAccepted() {
    // Requiring more than ten forms keeps an empty or truncated list from letting the loop pass
    // without testing anything.
    const QList<TUsageForm>& forms = UsageForms();
    QVERIFY(forms.size() > 10);
    for (const TUsageForm& form : forms) {
        QStringList args;
        // Take a choice "A | B | C": A has orNext, so it is added and chosen becomes true. B is
        // then skipped and still has orNext, which keeps chosen true. C is skipped and resets
        // chosen to false for the next item.
        bool chosen = false; // of a choice "A | B", the first
        for (const TUsageItem& item : form.items) {
            const TOptionRow& row = OptionRow(item.option);
            if (!chosen)
                args << row.name << ValuesFor(row, item.valueName);
            chosen = item.orNext;
        }
        const TCommandLine cmd = ParseCommandLine(args);
        // On failure, the message shows the full command line together with the parser's error.
        QVERIFY2(cmd.error.isEmpty(), qPrintable(args.join(u' ') + QStringLiteral(": ") + cmd.error));
    }
}

void TestCommandLine::manualPageListsEveryOption_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("section");
    QTest::addRow("english") << QString() << QStringLiteral("OPTIONS");
    // The Russian page titles its options section "ПАРАМЕТРЫ", so each row names its own heading
    // to look for.
    QTest::addRow("russian") << QStringLiteral("ru") << QStringLiteral("ПАРАМЕТРЫ");
}

void TestCommandLine::manualPageListsEveryOption() {
    QFETCH(QString, language);
    QFETCH(QString, section);
    const QString page = ManualPage(language);
    // Checking that the section exists first keeps a missing heading from surfacing only as a
    // confusing list mismatch.
    QVERIFY(page.contains(QStringLiteral(".SH ") + section));
    // Every option must appear in the same order and with the same value name as in the table.
    QCOMPARE(ManualOptions(page, section), TableOptions());
}

// A renamed or dropped option leaves no mention of its old name in the help or the manual page.
void TestCommandLine::textsMentionOnlyOptionsOfTheTable() {
    // Only long names go in here, since MentionedOptions matches only "--" forms.
    QSet<QString> names;
    for (const TOptionRow& row : OptionRows())
        names.insert(row.name);
    const QSet<QString> inManual = MentionedOptions(ManualPage());
    // Subtracting the table's names leaves just the names the Russian page mentions that the table
    // does not have.
    QCOMPARE(MentionedOptions(ManualPage(QStringLiteral("ru"))) - names, QSet<QString>());
    QCOMPARE(inManual - names, QSet<QString>());
    // The help in every language, and it names every one of them.
    for (const QString& language : {QStringLiteral("C"), QStringLiteral("ru"), QStringLiteral("en")}) {
        InstallTranslations(language);
        const QSet<QString> inHelp = MentionedOptions(UsageText());
        QCOMPARE(inHelp - names, QSet<QString>());
        // The second comparison turns the check around: the help must also name every option in
        // the table.
        QCOMPARE(names - inHelp, QSet<QString>());
    }
    // Going back to "C" keeps later tests from running under the last translation installed.
    InstallTranslations(QStringLiteral("C"));
}

// An option that names a file a run writes has its writer, once; the command line would accept
// it otherwise and nothing would be written.
void TestCommandLine::everyOutputOptionHasItsWriter() {
    // Only rows with the Output role are collected, since these name a file a run writes.
    QList<TOption> options;
    for (const TOptionRow& row : OptionRows()) {
        if (row.role == TOptionRole::Output)
            options << row.option;
    }
    QList<TOption> written;
    for (const TRunOutput& output : RunOutputs())
        written << output.option;
    // Sorting makes the order irrelevant but keeps duplicates. An option with two writers
    // therefore shows up as an extra element and fails the comparison.
    std::sort(options.begin(), options.end());
    std::sort(written.begin(), written.end());
    QCOMPARE(written, options);
}

// Qt Test's main function, built on QCoreApplication, so the tests need no GUI.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
