// The batch mode: command line, phrase file, and whole runs of the built program against the
// local test engines.

#include "analysis/Brief.h"
#include "app/BatchMode.h"
#include "app/commandline/CommandLine.h"
#include "collect/Keywords.h"
#include "support/FakeSearchApis.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramRun.h"
#include "support/TestEngines.h"
#include "support/XlsxReader.h"

#include <QDirIterator>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cmath>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TMode = TCommandLine::TMode;

// Engine label as it appears in the engine column of the export and in the log messages. Any row
// whose label is not kYandex is counted as Google by AveragesOf.
const QString kGoogle = QStringLiteral("Google");
// Cyrillic label compared exactly with the engine field of a row. The Яндекс averages line is the
// first of the three written after the rows.
const QString kYandex = QStringLiteral("Яндекс");

// Runs the built program named by the PK_PROGRAM_PATH build macro and returns its exit code and
// captured output. Unless the caller gives one, a default-constructed environment is passed on;
// what that means for the child is up to RunProgramAt.
TProgramRun RunProgram(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment()) {
    return RunProgramAt(QStringLiteral(PK_PROGRAM_PATH), args, env);
}

// Copies the whole system environment and drops the three variables through which Qt finds an X11
// display, a Wayland display or a chosen platform plugin. A program started with this environment
// has nowhere to open a window, so batch runs with it show that no display is needed.
QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("PK_NO_DISPLAY"), QStringLiteral("1")); // never an empty environment
    return env;
}

// Splits CSV text into records of fields: ";" separates, CR LF ends a record, a field in
// double quotes may hold both (a doubled quote stands for one).
QList<QStringList> ParseCsv(const QString& text) {
    // A record is appended only when CR LF is met, so text after the last CR LF is not returned.
    // The exports checked here end with CR LF. Example: the input a;"b;""c"""CRLF gives one record
    // with the fields a and b;"c".
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, two quotes in a row add one quote and skip the second. A single quote
            // closes the field, and whatever follows it up to the next separator is appended
            // unquoted.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            // A quote opens quoting only at the very start of a field. A quote in the middle of
            // unquoted text is kept as an ordinary character by the final branch.
            quoted = true;
        } else if (c == u';') {
            fields << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

// Column indexes of the averaged counts in the file: the twelve text counts, then the six
// phrase measures.
const QList<int> kCountColumns{6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};

// The averages line that the rows imply: the mean of every count over the rows that did not
// fail, a half rounded to the even neighbour.
QStringList ExpectedAverages(const QList<QStringList>& rows, const QString& label) {
    // Thirty-six empty fields, one more than a header or data row has (35). exportFailure shows
    // the same width: the label followed by 35 separators.
    QStringList line(36);
    line[0] = label;
    for (const int column : kCountColumns) {
        double sum = 0;
        int count = 0;
        for (const QStringList& row : rows) {
            // The status code is in column 2. Rows marked -1 or 400 and above are left out of
            // every mean. Example: codes 200, 200 and 404 with values 3, 4 and 90 average over the
            // first two only, giving 3.5, which becomes 4.
            const int code = row[2].toInt();
            // A field that is not a number reads as 0 through toInt, so such a row still counts as
            // successful here.
            if (code == -1 || code >= 400)
                continue;
            sum += row[column].toInt();
            ++count;
        }
        // With no successful row the column stays empty rather than 0. The empty run in
        // exportFailure therefore gives a line of separators only.
        if (count > 0)
            line[column] = QString::number(static_cast<qint64>(std::nearbyint(sum / count)));
    }
    return line;
}

// The Яндекс, Google and overall averages lines that the rows imply.
QList<QStringList> AveragesOf(const QList<QStringList>& rows) {
    // Rows are split on the engine column alone. Unknown labels fall into the Google group, while
    // the overall line always uses every row.
    QList<QStringList> google;
    QList<QStringList> yandex;
    for (const QStringList& row : rows)
        (row[1] == kYandex ? yandex : google) << row;
    // The order is Яндекс, Google, then all engines. This is the order compared against the last
    // three records of an export.
    return {ExpectedAverages(yandex, QStringLiteral("Average Values Яндекс")),
            ExpectedAverages(google, QStringLiteral("Average Values Google")),
            ExpectedAverages(rows, QStringLiteral("Average Values All SE"))};
}

} // namespace

// Fixture shared by every test slot. It holds one temporary folder, whose files later slots
// overwrite freely, and one set of local test engines. Both live until the whole test case ends.
class TestBatchMode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void phraseText_data();
    void phraseText();
    void wholeRun();
    void statusLineOnlyOnATerminal();
    void wholeRunThroughApiSources();
    void phraseTab_data();
    void phraseTab();
    void badArguments_data();
    void badArguments();
    void exportFailure();
    void exportCheckedBeforeRun_data();
    void exportCheckedBeforeRun();
    void fullDiskFailsTheBatch();
    void controlCharactersStripped();
    void controlCharactersEscapedInMessages();
    void workbookAndChart();
    void helpAndNoDisplay();
    void refusedWithUsage_data();
    void refusedWithUsage();
    void version();
    void pageTextsLeaveNoFileBehind();

private:
    // Creates or truncates the named file in the temporary folder and returns its full path, which
    // callers pass straight to the program. The return value does not show whether the write
    // worked.
    QString write(const QString& name, const QByteArray& bytes) const;
    // Settings file written once in initTestCase, pointing at the local engines. Tests that need
    // other settings write their own file beside it.
    QString config() const { return dir.filePath(QStringLiteral("config.ini")); }

    // Removed with everything in it when the fixture is destroyed. Several tests depend on names
    // written into it by earlier slots or data functions.
    QTemporaryDir dir;
    // Created in initTestCase, not in the constructor. It stays up for every slot, and its baseUrl
    // is what the page URLs in the exports start with.
    std::unique_ptr<TestEngines> engines;
};

void TestBatchMode::initTestCase() {
    // Every later write and file path depends on this folder, so the case stops here if it could
    // not be created.
    QVERIFY(dir.isValid());
    engines = std::make_unique<TestEngines>();
    // The two numbers are passed through unchanged. pageTextsLeaveNoFileBehind writes a second
    // file with 1 as the first number to slow the run down.
    write(QStringLiteral("config.ini"), engines->configIni(0, 10));
}

QString TestBatchMode::write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

void TestBatchMode::commandLine_data() {
    // Arguments handed to ParseCommandLine, without any program name in front.
    QTest::addColumn<QStringList>("args");
    // Expected TMode, stored as int so that QTest can carry it in a column.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("values"); // phrases, export, tab ("none": absent), analyze, config
    // An empty string means no error is expected. Otherwise the parser's error only has to contain
    // this text.
    QTest::addColumn<QString>("error");

    // Builds the list from UTF-8 literals, so Cyrillic values such as the tab name survive
    // unchanged.
    const auto L = [](std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* s : items)
            out << QString::fromUtf8(s);
        return out;
    };
    // Toolkit options in window mode are accepted and not reported, while --config is still picked
    // up.
    QTest::addRow("window, toolkit options left alone")
        << L({"-platform", "offscreen", "--config", "my.ini"}) << int(TMode::Gui)
        << L({"", "", "none", "", "my.ini"}) << QString();
    // The tab value keeps its leading dash and trailing space: after --tab the next argument is
    // taken as it stands. Its inline form --config=c.ini is also accepted.
    QTest::addRow("batch with everything")
        << L({"--batch", "p.txt", "--export", "o.csv", "--tab", "-Привет ", "--config=c.ini"})
        << int(TMode::Batch) << L({"p.txt", "o.csv", "-Привет ", "", "c.ini"}) << QString();
    // An empty string after --tab is a real value, distinct from no --tab at all, which shows as
    // "none".
    QTest::addRow("empty phrase tab") << L({"--batch", "p.txt", "--export", "o.csv", "--tab", ""})
                                      << int(TMode::Batch) << L({"p.txt", "o.csv", "", "", ""}) << QString();
    QTest::addRow("analyze") << L({"--analyze", "t.txt"}) << int(TMode::Analyze)
                             << L({"", "", "none", "t.txt", ""}) << QString();
    // --help decides the mode, but --batch and its file are still recorded.
    QTest::addRow("help wins") << L({"--batch", "p.txt", "--help"}) << int(TMode::Help)
                               << L({"p.txt", "", "none", "", ""}) << QString();
    // The parse goes through to the end and records the batch values. The error is still reported,
    // naming --export.
    QTest::addRow("batch without export") << L({"--batch", "p.txt"}) << int(TMode::Batch)
                                          << L({"p.txt", "", "none", "", ""}) << QStringLiteral("--export");
    // With no values, only the error is checked. The mode is not checked because the parse stopped
    // early.
    QTest::addRow("value missing") << L({"--batch", "p.txt", "--export"}) << int(TMode::Gui) << QStringList()
                                   << QStringLiteral("needs a value");
    QTest::addRow("unknown argument") << L({"--batch", "p.txt", "--export", "o", "--fast"}) << int(TMode::Gui)
                                      << QStringList() << QStringLiteral("--fast");
    QTest::addRow("given twice") << L({"--batch", "p.txt", "--export", "o", "--export", "p"})
                                 << int(TMode::Gui) << QStringList() << QStringLiteral("twice");
    QTest::addRow("export without batch") << L({"--analyze", "t.txt", "--export", "o"}) << int(TMode::Analyze)
                                          << L({"", "o", "none", "t.txt", ""}) << QStringLiteral("--batch");
    QTest::addRow("chart without export")
        << L({"--batch", "p.txt", "--chart", "c.png", "--measure", "title_chars"}) << int(TMode::Batch)
        << L({"p.txt", "", "none", "", ""}) << QString();
    QTest::addRow("unknown measure") << L({"--batch", "p.txt", "--chart", "c.png", "--measure", "num"})
                                     << int(TMode::Batch) << QStringList()
                                     << QStringLiteral("plaintext_words");
    QTest::addRow("measure without chart")
        << L({"--batch", "p.txt", "--export", "o.csv", "--measure", "title_chars"}) << int(TMode::Batch)
        << QStringList() << QStringLiteral("--measure belongs to --chart");
    QTest::addRow("chart without batch")
        << L({"--analyze", "t.txt", "--chart", "c.png"}) << int(TMode::Analyze) << QStringList()
        << QStringLiteral("belong to --batch");
    // Both the batch and the analyze files are recorded, Batch is the resulting mode, and the
    // error says the two cannot go together.
    QTest::addRow("both modes") << L({"--analyze", "t.txt", "--batch", "p", "--export", "o"})
                                << int(TMode::Batch) << L({"p", "o", "none", "t.txt", ""})
                                << QStringLiteral("cannot be combined");
    // Gui mode with no error and no phrase file shows that --batch is taken here as the value of
    // -qwindowtitle, not as a mode switch.
    QTest::addRow("window toolkit forms") << L({"-style=fusion", "--reverse", "-qwindowtitle", "--batch"})
                                          << int(TMode::Gui) << L({"", "", "none", "", ""}) << QString();
    QTest::addRow("version") << L({"--version"}) << int(TMode::Version) << L({"", "", "none", "", ""})
                             << QString();
    QTest::addRow("window refuses an unknown option")
        << L({"-platform", "offscreen", "--histogram"}) << int(TMode::Gui) << QStringList()
        << QStringLiteral("unknown argument \"--histogram\"");
    QTest::addRow("window refuses a stray argument")
        << L({"phrases.txt"}) << int(TMode::Gui) << QStringList() << QStringLiteral("\"phrases.txt\"");
    QTest::addRow("toolkit option without its value")
        << L({"-platform"}) << int(TMode::Gui) << QStringList() << QStringLiteral("-platform needs a value");
    // A toolkit option that takes no value is unknown in its name=value form.
    QTest::addRow("inline value of a toolkit option that has none")
        << L({"-platform=offscreen"}) << int(TMode::Gui) << QStringList() << QStringLiteral("unknown");
    QTest::addRow("queue worker") << L({"--batch", "p", "--queue", "nightly"}) << int(TMode::Batch)
                                  << L({"p", "", "none", "", ""}) << QString();
    // --queue without --batch selects the export-from-queue mode, which also takes --wait.
    QTest::addRow("queue export") << L({"--queue", "nightly", "--export", "o", "--wait", "30"})
                                  << int(TMode::QueueExport) << L({"", "o", "none", "", ""}) << QString();
    QTest::addRow("queue status") << L({"--queue-status", "nightly", "--config", "c"})
                                  << int(TMode::QueueStatus) << L({"", "", "none", "", "c"}) << QString();
    QTest::addRow("queue export without a file") << L({"--queue", "nightly"}) << int(TMode::QueueExport)
                                                 << QStringList() << QStringLiteral("needs --export");
    QTest::addRow("worker with a wait")
        << L({"--batch", "p", "--queue", "n", "--wait", "5"}) << int(TMode::Batch) << QStringList()
        << QStringLiteral("not to a worker");
    // -1 is refused: the wait must be a whole, non-negative number of seconds.
    QTest::addRow("wait that is no number")
        << L({"--queue", "n", "--export", "o", "--wait", "-1"}) << int(TMode::QueueExport) << QStringList()
        << QStringLiteral("whole number of seconds");
    QTest::addRow("queue with a brief")
        << L({"--batch", "p", "--queue", "n", "--brief", "b"}) << int(TMode::Batch) << QStringList()
        << QStringLiteral("--queue takes no --brief");
    QTest::addRow("status with an export")
        << L({"--queue-status", "n", "--export", "o"}) << int(TMode::QueueStatus) << QStringList()
        << QStringLiteral("--queue-status takes no --export");
    QTest::addRow("wait without a queue")
        << L({"--run", "1", "--export", "o", "--wait", "5"}) << int(TMode::StoredRun) << QStringList()
        << QStringLiteral("--wait belongs to --queue");
    // The batch values are kept, and the error names the toolkit option as belonging to the
    // window.
    QTest::addRow("toolkit option in batch mode")
        << L({"--batch", "p", "--export", "o", "-style", "fusion"}) << int(TMode::Batch)
        << L({"p", "o", "none", "", ""}) << QStringLiteral("-style is an option of the window");
}

void TestBatchMode::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, mode);
    QFETCH(QStringList, values);
    QFETCH(QString, error);

    // Only the parser runs here; no program is started.
    const TCommandLine cmd = ParseCommandLine(args);
    // The error is checked first, because rows with both an error and values expect the parse to
    // have finished anyway.
    if (error.isEmpty())
        QVERIFY2(cmd.error.isEmpty(), qPrintable(cmd.error));
    else
        QVERIFY2(cmd.error.contains(error), qPrintable(cmd.error));
    if (values.isEmpty())
        return; // the parse stopped at the mistake
    QCOMPARE(int(cmd.mode), mode);
    // Turns an absent tab into the marker "none", so an empty tab and a missing one compare
    // differently.
    const QString tab = cmd.tab.value_or(QStringLiteral("none"));
    // The five values are compared in the order given in the data column comment.
    QCOMPARE((QStringList{cmd.phrasesFile, cmd.Value(TOption::Export), tab, cmd.analyzeFile, cmd.configFile}),
             values);
}

void TestBatchMode::phraseText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("phrases");

    // A final line break ends the last line but adds no phrase of its own.
    QTest::addRow("last line break adds nothing")
        << QByteArray("a\nb\n") << true << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::addRow("no final line break")
        << QByteArray("a\nb") << true << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // Inner empty lines and the one before the final break are kept as empty phrases, and spaces
    // around a phrase are not trimmed.
    QTest::addRow("empty lines are phrases")
        << QByteArray("a\n\n b \n\n") << true
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral(" b "), QStringLiteral("")};
    // A lone line break is one empty phrase, while a file of zero bytes has none.
    QTest::addRow("only a line break") << QByteArray("\n") << true << QStringList{QStringLiteral("")};
    QTest::addRow("empty file") << QByteArray() << true << QStringList{};
    // CR LF and a lone CR both end a line, so this gives three phrases, not two.
    QTest::addRow("CR LF and CR") << QByteArray("a\r\nb\rc\r\n") << true
                                  << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                 QStringLiteral("c")};
    // The leading byte-order mark is skipped, and the rest decodes as UTF-8 into the expected
    // phrase.
    QTest::addRow("byte-order mark and Cyrillic")
        << QByteArray("\xEF\xBB\xBF\xD0\xBA\xD1\x83\n") << true << QStringList{QStringLiteral("ку")};
    // Bytes that are not valid UTF-8 make the split return false. The list is not compared in that
    // case.
    QTest::addRow("not UTF-8") << QByteArray("\xEA\xF3\n") << false << QStringList{};
}

void TestBatchMode::phraseText() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QStringList, phrases);

    // Starts non-empty so that a successful split has to replace the list, not append to it.
    QStringList got{QStringLiteral("left over")};
    QCOMPARE(SplitPhraseText(bytes, got), ok);
    if (ok)
        QCOMPARE(got, phrases);
}

void TestBatchMode::wholeRun() {
    // The second phrase holds a semicolon, the CSV separator, so the export has to quote it for
    // ParseCsv to read the row back whole.
    const QStringList phrases{QStringLiteral("alpha"), QStringLiteral("бета; два")};
    const QString phraseFile = write(QStringLiteral("phrases.txt"), (phrases.join(u'\n') + u'\n').toUtf8());
    // Given without an extension; the export is then read from this name plus ".csv".
    const QString out = dir.filePath(QStringLiteral("all"));

    const TProgramRun run = RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"),
                                        out, QStringLiteral("--config"), config()});
    // On failure the program's standard error is shown as the message.
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Standard output reports the row count, which matches the 20 data records checked below.
    QVERIFY(run.out.contains("20 rows"));

    // Every log row is one line of four fields, as it arrived.
    const QStringList logLines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    QStringList messages;
    for (const QString& line : logLines) {
        // Fields are timestamp, level, message and detail. A tab inside a message would break the
        // count of four.
        const QStringList f = line.split(u'\t');
        QCOMPARE(f.size(), 4);
        // The timestamp has millisecond precision in this exact format.
        QVERIFY2(QDateTime::fromString(f[0], QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).isValid(),
                 qPrintable(line));
        // Info rows carry no detail, while Error rows must carry one. Any other level fails this
        // check.
        QVERIFY2(f[1] == u"Info" ? f[3].isEmpty() : f[1] == u"Error" && !f[3].isEmpty(), qPrintable(line));
        messages << f[1] + u' ' + f[2];
    }
    // Each engine logs one collection message per phrase and one "parsing finished" message.
    for (const QString& engine : {kGoogle, kYandex}) {
        for (const QString& phrase : phrases)
            QVERIFY(messages.contains(QStringLiteral("Info Сбор выдачи ") + engine +
                                      QStringLiteral(". Ключевое слово: ") + phrase));
        QVERIFY(messages.contains(QStringLiteral("Info Парсинг результатов ") + engine +
                                  QStringLiteral(" завершен.")));
    }
    // Exactly four error rows have a message mentioning "missing"; their pages are the ones that
    // get status 404 in the export below.
    QCOMPARE(messages.filter(QRegularExpression(QStringLiteral("^Error .*missing"))).size(), 4);

    // The file: Windows-1251, the header, every row, Яндекс, Google and overall averages.
    QFile file(out + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The last record ends with CR LF, which ParseCsv needs in order to return it.
    QVERIFY(bytes.endsWith("\r\n"));
    // No byte-order mark here, unlike the UTF-8 exports in phraseTab and
    // controlCharactersStripped.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // Windows-1251 is what the export uses when the settings file sets no CsvEncoding, as in
    // config.ini.
    QStringDecoder cp1251("windows-1251");
    const QList<QStringList> records = ParseCsv(cp1251.decode(bytes));
    // Header, 20 data rows and the three averages lines.
    QCOMPARE(records.size(), 1 + 20 + 3);
    // A header or data row has 35 fields, while an averages line has 36.
    QCOMPARE(records[0].size(), 35);
    QCOMPARE(records[0][0], QStringLiteral("num"));
    const QList<QStringList> rows = records.mid(1, 20);
    QList<QStringList> google;
    QList<QStringList> yandex;
    QSet<QString> keys;
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 35);
        // The phrase is column 3. For the phrase with the semicolon, this only holds if the
        // quoting round-trips.
        QVERIFY(phrases.contains(row[3]));
        QVERIFY2(row[4].startsWith(engines->baseUrl() + QStringLiteral("/pages/")), qPrintable(row[4]));
        // Status 404 exactly for URLs that contain "missing", and 200 for every other page.
        QCOMPARE(row[2], row[4].contains(u"missing") ? QStringLiteral("404") : QStringLiteral("200"));
        (row[1] == kGoogle ? google : yandex) << row;
        // Engine, phrase and column 0 (the "num" field) together identify a row.
        keys << row[1] + u'|' + row[3] + u'|' + row[0];
    }
    QCOMPARE(google.size(), 10);
    QCOMPARE(yandex.size(), 10);
    QCOMPARE(keys.size(), 20); // each engine, phrase and position once
    // Compares all three averages lines against a recount from the rows, field by field, including
    // the empty ones.
    QCOMPARE(records.mid(21), AveragesOf(rows));
    // The first count column of the overall line is filled, so the comparison above is not between
    // two lines of empty fields.
    QVERIFY(!records[23][6].isEmpty());
}

// With standard error on a terminal (a pseudo-terminal here) a status line stays under the log
// rows, redrawn after each; wholeRun shows that a pipe gets the log rows alone.
void TestBatchMode::statusLineOnlyOnATerminal() {
    // A short file, so the run finishes quickly while still drawing the status line many times.
    const QString phraseFile = write(QStringLiteral("tty-phrases.txt"), "alpha\nbeta\n");
    // Opens the master side of a pseudo-terminal. The child will write to the slave side and the
    // test reads from here.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // The slave side can only be opened after grantpt and unlockpt have succeeded on the master.
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    QVERIFY(slave >= 0);
    // Without O_NONBLOCK, drain would block on read once the child had nothing more to write.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    QProcess program;
    program.setProgram(QStringLiteral(PK_PROGRAM_PATH));
    program.setArguments({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"),
                          dir.filePath(QStringLiteral("tty")), QStringLiteral("--config"), config()});
    // Runs in the child after fork and before exec, so only the program's standard error becomes
    // the terminal. Standard output stays a pipe.
    program.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    program.start();
    QVERIFY(program.waitForStarted());
    ::close(slave);
    QByteArray tty;
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            tty.append(buffer, n);
    };
    // The loop reads every 50 ms. If nobody read, the terminal buffer could fill up and the
    // child's writes would block.
    QDeadlineTimer deadline(120000);
    while (!program.waitForFinished(50) && !deadline.hasExpired())
        drain();
    // Picks up whatever arrived between the last poll and the exit.
    drain();
    ::close(master);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().contains("20 rows"));
    // Empty because standard error went to the terminal, not to the QProcess pipe.
    QVERIFY(program.readAllStandardError().isEmpty());

    const QString text = QString::fromUtf8(tty);
    // Every log row is there, each followed by the line drawn again.
    for (const QString& engine : {kGoogle, kYandex})
        QVERIFY2(
            text.contains(QStringLiteral("Сбор выдачи ") + engine + QStringLiteral(". Ключевое слово: beta")),
            qPrintable(text));
    // Carriage return followed by the ANSI erase-to-end-of-line sequence starts each redraw of the
    // status line, and there are more than ten redraws.
    QVERIFY2(text.count(QStringLiteral("\r\x1b[K")) > 10, qPrintable(text.left(600)));
    // The last line drawn: everything done, the errors counted, no estimate left.
    const qsizetype last = text.lastIndexOf(QStringLiteral("\r\x1b[K"));
    // Skips the four characters of that sequence and cuts at the next CR or LF, leaving only the
    // last status text drawn.
    const QString finalLine = text.mid(last + 4).section(u'\r', 0, 0).section(u'\n', 0, 0);
    // Example of a match: "phrases 2/2 · pages 20/20 · 4 errors · 00:00:07". At least one error is
    // required, and time is elapsed hours, minutes and seconds.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^phrases 2/2 · pages 20/20 · [1-9]\\d* errors? · \\d\\d:\\d\\d:\\d\\d$"))
                 .match(finalLine)
                 .hasMatch(),
             qPrintable(finalLine));
}

void TestBatchMode::wholeRunThroughApiSources() {
    // Batch mode reads the sources from the same config.ini as the window does.
    FakeSearchApis apis;
    // The API sections come from FakeSearchApis, one for each engine and provider, after a General
    // section whose values are written as they stand.
    const QString ini = write(QStringLiteral("api.ini"),
                              "[General]\nFreqRequests=0\nNumResults=20\n" +
                                  apis.section(QStringLiteral("Google"), QStringLiteral("serpapi")) +
                                  apis.section(QStringLiteral("Yandex"), QStringLiteral("yandex-cloud")));
    // "badkey" is the phrase the fake APIs refuse with HTTP 401, as the checks below show.
    const QString phraseFile = write(QStringLiteral("api-phrases.txt"), "alpha\nbadkey\n");
    const QString out = dir.filePath(QStringLiteral("api"));
    const TProgramRun run = RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"),
                                        out, QStringLiteral("--config"), ini});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // 40 rows means 20 results per engine for "alpha" alone; the refused phrase adds none.
    QVERIFY(run.out.contains("40 rows"));

    // The refused phrase is each engine's error line naming the provider's reason; no secret
    // reaches the output.
    const QString err = QString::fromUtf8(run.err);
    // The tab after the phrase ends the message field. The provider's reason is in the detail
    // field that follows.
    for (const QString& engine : {kGoogle, kYandex})
        QVERIFY2(err.contains(engine +
                              QStringLiteral(". Ошибка при получении результатов выдачи по ключевому слову "
                                             "badkey\t")),
                 run.err.constData());
    QVERIFY(err.contains(QStringLiteral("serpapi, HTTP 401")));
    QVERIFY(err.contains(QStringLiteral("yandex-cloud, HTTP 401")));
    // The fake API key appears neither on standard error nor on standard output.
    QVERIFY(!err.contains(FakeSearchApis::Key) && !run.out.contains(FakeSearchApis::Key.toUtf8()));

    QFile file(out + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The key is not written into the export either.
    QVERIFY(!bytes.contains(FakeSearchApis::Key.toUtf8()));
    QStringDecoder cp1251("windows-1251");
    const QList<QStringList> records = ParseCsv(cp1251.decode(bytes));
    // Header, 40 rows and three averages lines.
    QCOMPARE(records.size(), 1 + 40 + 3);
    QSet<QString> keys;
    for (const QStringList& row : records.mid(1, 40)) {
        QCOMPARE(row[3], QStringLiteral("alpha"));
        // Column 0 is the result position, and the URL must be the one the fake API gives for that
        // position.
        QCOMPARE(row[4], apis.resultUrl(row[0].toInt()));
        QCOMPARE(row[2], QStringLiteral("200"));
        keys << row[1] + u'|' + row[0];
    }
    // Every engine and position pair occurs once.
    QCOMPARE(keys.size(), 40);
}

void TestBatchMode::phraseTab_data() {
    QTest::addColumn<QString>("tab");
    // Selects the third line of the phrase file, trailing space included.
    QTest::addRow("phrase with a trailing space") << QStringLiteral("два ");
    // A null QString is passed as an empty argument and selects the empty second line.
    QTest::addRow("empty line") << QString();
}

void TestBatchMode::phraseTab() {
    QFETCH(QString, tab);

    // Three phrases: "one", an empty line, and a phrase with a trailing space.
    const QString phraseFile =
        write(QStringLiteral("tab.txt"), QByteArray("one\n\n\xD0\xB4\xD0\xB2\xD0\xB0 \n"));
    // Both data rows write to this same path.
    const QString out = dir.filePath(QStringLiteral("tab."));
    // Removes the previous row's export so the file opened below is this run's own.
    QFile::remove(out);
    // Asking for UTF-8 makes the export start with a byte-order mark. mid(3) skips it before
    // parsing.
    write(QStringLiteral("utf8.ini"), engines->configIni() + "[Export]\nCsvEncoding=utf-8\n");

    const TProgramRun run = RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"),
                                        out, QStringLiteral("--tab"), tab, QStringLiteral("--config"),
                                        dir.filePath(QStringLiteral("utf8.ini"))});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QFile file(out); // a name ending in a dot is used as it is
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = ParseCsv(QString::fromUtf8(bytes.mid(3)));
    // Only the rows of the chosen tab are exported: header, 10 rows and three averages lines.
    QCOMPARE(records.size(), 1 + 10 + 3);
    const QList<QStringList> rows = records.mid(1, 10);
    for (const QStringList& row : rows)
        QCOMPARE(row[3], tab);
    // The averages are the tab's own.
    QCOMPARE(records.mid(11), AveragesOf(rows));
}

void TestBatchMode::badArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // Written by badArguments before each run, so it exists by the time a row uses it.
    const QString phrases = dir.filePath(QStringLiteral("ok.txt"));
    // Must never appear: badArguments checks that no row leaves this file behind.
    const QString out = dir.filePath(QStringLiteral("never.csv"));
    const QString b = QStringLiteral("--batch");
    const QString e = QStringLiteral("--export");
    const QString c = QStringLiteral("--config");
    QTest::addRow("missing phrase file")
        << QStringList{b, dir.filePath(QStringLiteral("nope.txt")), e, out, c, config()}
        << QStringLiteral("nope.txt");
    QTest::addRow("phrase file is a folder")
        << QStringList{b, dir.path(), e, out, c, config()} << QStringLiteral("cannot read the phrase file");
    QTest::addRow("phrase file not UTF-8")
        << QStringList{b, dir.filePath(QStringLiteral("cp1251.txt")), e, out, c, config()}
        << QStringLiteral("not UTF-8");
    QTest::addRow("missing settings file")
        << QStringList{b, phrases, e, out, c, dir.filePath(QStringLiteral("none.ini"))}
        << QStringLiteral("none.ini");
    // No --export at all, so the argument check refuses the run before any file is read.
    QTest::addRow("no export") << QStringList{b, phrases, c, config()} << QStringLiteral("--export");
    QTest::addRow("unknown argument")
        << QStringList{b, phrases, e, out, QStringLiteral("--quick")} << QStringLiteral("--quick");
    QTest::addRow("tab of no phrase")
        << QStringList{b, phrases, e, out, c, config(), QStringLiteral("--tab"), QStringLiteral("Alpha")}
        << QStringLiteral("no such tab");
    // Pages of one's own are read from regular files only: a device that never ends and a FIFO
    // that waits for a writer for ever are refused at once.
    const QString m = QStringLiteral("--my-pages");
    QTest::addRow("my-pages file is a device")
        << QStringList{b, phrases, e, out, c, config(), m, QStringLiteral("/dev/zero")}
        << QStringLiteral("not a regular file");
    QTest::addRow("my-pages file is a FIFO")
        << QStringList{b, phrases, e, out, c, config(), m, dir.filePath(QStringLiteral("pages.fifo"))}
        << QStringLiteral("not a regular file");
    // A setting the run would have to guess at names its key, and nothing runs.
    QTest::addRow("yandex region not a number")
        << QStringList{b, phrases, e, out, c, dir.filePath(QStringLiteral("bad-region.ini"))}
        << QStringLiteral("[Yandex] Region");
    QTest::addRow("geo overlap outside 0 to 1")
        << QStringList{b, phrases, e, out, c, dir.filePath(QStringLiteral("bad-overlap.ini"))}
        << QStringLiteral("[Query] GeoOverlap");
}

void TestBatchMode::badArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    // All fixture files are rewritten before every row, because the data rows only hold their
    // paths.
    write(QStringLiteral("ok.txt"), "alpha\n");
    write(QStringLiteral("cp1251.txt"), "\xE0\xEB\xFC\xF4\xE0\n");
    write(QStringLiteral("bad-region.ini"),
          engines->configIni().replace("\n[Yandex]\n", "\n[Yandex]\nRegion=213|Moscow\n"));
    write(QStringLiteral("bad-overlap.ini"), engines->configIni() + "[Query]\nGeoOverlap=1.2\n");
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pages.fifo")));
    // EEXIST is accepted because the FIFO from an earlier row is still there.
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0 || errno == EEXIST);
    const TProgramRun run = RunProgram(args);
    // Status 2 marks a refused argument or setting, unlike status 1 for a file that cannot be
    // written.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("never.csv"))));
    // Nothing was asked of the engines.
    QVERIFY(!run.err.contains("Сбор выдачи"));
}

void TestBatchMode::exportFailure() {
    // An empty phrase list completes at once; a folder standing at the name makes the write fail.
    const QString phraseFile = write(QStringLiteral("empty.txt"), QByteArray());
    // A folder named like the export file makes the final write fail even though the run itself
    // succeeds.
    QDir(dir.path()).mkpath(QStringLiteral("taken.csv"));
    const QString out = dir.filePath(QStringLiteral("taken.csv"));
    const TProgramRun run = RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"),
                                        out, QStringLiteral("--config"), config()});
    // Status 1: the run finished, but writing the result failed.
    QCOMPARE(run.exitCode, 1);
    // The message names the full path that could not be written.
    QVERIFY2(QString::fromUtf8(run.err).contains(out), run.err.constData());

    // The same empty run to a good name, with no display at all, writes the header and the
    // overall line only.
    const QString good = dir.filePath(QStringLiteral("empty.csv"));
    // Run with no display variables, to show that the export needs no window system.
    const TProgramRun ok = RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"),
                                       good, QStringLiteral("--config"), config()},
                                      WithoutDisplay());
    QVERIFY2(ok.exitCode == 0, ok.err.constData());
    QFile file(good);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting on LF yields the header, the averages line and an empty piece after the final LF,
    // hence three.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("num;engine;"));
    // With no rows there are no per-engine lines, and every count is empty: the label followed by
    // 35 separators. The CR stays because only LF was split on.
    QCOMPARE(lines[1], QByteArray("Average Values All SE" + QByteArray(35, ';') + "\r"));
}

void TestBatchMode::exportCheckedBeforeRun_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("target");
    const QString e = QStringLiteral("--export");
    // Under /proc no new file can be created, so this path cannot be written.
    QTest::addRow("file system that makes no files") << e << QStringLiteral("/proc/pk-export.csv");
    // exportCheckedBeforeRun creates a folder at this name before the run.
    QTest::addRow("folder at the name") << e << dir.filePath(QStringLiteral("folder.csv"));
    // A file that cannot be written, not a bad argument: status 1 as for any other such file.
    QTest::addRow("folder is missing") << e << dir.filePath(QStringLiteral("no/dir/out.csv"));
    // Every file of a run has the same check.
    QTest::addRow("report") << QStringLiteral("--report") << QStringLiteral("/proc/pk-report.html");
    QTest::addRow("terms") << QStringLiteral("--terms") << QStringLiteral("/proc/pk-terms.csv");
}

// A file that cannot be created fails the batch at once, before any engine is asked, and
// leaves nothing behind.
void TestBatchMode::exportCheckedBeforeRun() {
    QFETCH(QString, option);
    QFETCH(QString, target);
    // Created on every row; mkpath succeeds when the folder already exists.
    QDir(dir.path()).mkpath(QStringLiteral("folder.csv"));
    const QString phraseFile = write(QStringLiteral("one.txt"), "alpha\n");
    const TProgramRun run = RunProgram(
        {QStringLiteral("--batch"), phraseFile, option, target, QStringLiteral("--config"), config()});
    // Status 1, the same as for any file that cannot be written.
    QCOMPARE(run.exitCode, 1);
    // The message quotes the target exactly as given.
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("Cannot write the file \"%1\"").arg(target)),
             run.err.constData());
    // The run stops before any phrase is collected.
    QVERIFY2(!run.err.contains("Сбор выдачи"), run.err.constData());
    // For the folder row, the folder stays but no file takes its place; the other targets leave
    // nothing at all.
    QVERIFY(!QFileInfo(target).isFile());
}

// The disk fills up while the export is written (a file-size limit of the program stands in for
// it, failing the write as ENOSPC would): status 1, the system's reason on standard error, no
// "rows written", and the previous file stays byte for byte with no temporary beside it.
void TestBatchMode::fullDiskFailsTheBatch() {
    // A folder of its own, so the final listing shows only what this run left.
    QTemporaryDir folder;
    // An empty phrase list: the export is just the header and the overall line, and no engine is
    // asked.
    const QString phraseFile = write(QStringLiteral("none.txt"), QByteArray());
    const QString out = QDir(folder.path()).filePath(QStringLiteral("full.csv"));
    {
        QFile previous(out);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous;file\r\n");
    }
    // The header line alone is longer than the limit.
    const TProgramRun run =
        RunProgramAt(QStringLiteral(PK_PROGRAM_PATH),
                     {QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"), out,
                      QStringLiteral("--no-history"), QStringLiteral("--config"), config()},
                     QProcessEnvironment(), 180000, FileSizeLimitInChild(64));
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(
        err.contains(QStringLiteral("Cannot write the file \"%1\": %2").arg(out, qt_error_string(EFBIG))),
        run.err.constData());
    // The success line must not appear once the write has failed.
    QVERIFY2(!run.out.contains("rows written"), run.out.constData());
    QFile previous(out);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    // The earlier content is unchanged, so the failed write never replaced it.
    QCOMPARE(previous.readAll(), QByteArray("previous;file\r\n"));
    // Hidden entries are listed as well, so a leftover dot-file would also show up here.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("full.csv")});
}

// NUL, escape and other C0 controls leave the phrases when the file is read; a tab stays. The
// log keeps one row per line and says how many phrases were cleaned, in a row of level Warning.
void TestBatchMode::controlCharactersStripped() {
    const QString phraseFile =
        write(QStringLiteral("controls.txt"), QByteArray("al\0pha\nbe\x1b[0mta\tx\nplain\n", 24));
    const QString out = dir.filePath(QStringLiteral("controls.csv"));
    // UTF-8 output, so the export can be decoded after skipping its three-byte mark.
    write(QStringLiteral("controls.ini"), engines->configIni() + "[Export]\nCsvEncoding=utf-8\n");
    const TProgramRun run =
        RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"), out,
                    QStringLiteral("--config"), dir.filePath(QStringLiteral("controls.ini"))});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Neither NUL nor escape reaches the log.
    QVERIFY(!run.err.contains('\0'));
    QVERIFY(!run.err.contains('\x1b'));
    QStringList messages;
    QStringList warnings;
    for (const QString& line : QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        QCOMPARE(f.size(), 4);
        // A missing level would mean a row had been split by a stray control character.
        QVERIFY2(!f[1].isEmpty(), qPrintable(line));
        messages << f[2];
        if (f[1] == u"Warning")
            warnings << f[2];
    }
    // Two phrases lost characters ("alpha" its NUL, the second its escape) and "plain" none, so
    // the count is 2, reported once.
    QCOMPARE(messages.count(QStringLiteral("Из ключевых слов удалены управляющие символы. Количество: 2")),
             1);
    // That report is the only Warning row of the run.
    QCOMPARE(warnings,
             QStringList{QStringLiteral("Из ключевых слов удалены управляющие символы. Количество: 2")});
    QVERIFY(messages.contains(QStringLiteral("Сбор выдачи Google. Ключевое слово: alpha")));
    // In the log message the tab shows as a space, keeping four tab-separated fields per row.
    QVERIFY(messages.contains(QStringLiteral("Сбор выдачи Яндекс. Ключевое слово: be[0mta x")));

    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // mid(3) skips the UTF-8 byte-order mark.
    const QList<QStringList> records = ParseCsv(QString::fromUtf8(file.readAll().mid(3)));
    QSet<QString> keywords;
    // Skips the header and the three averages lines, leaving the data rows.
    for (const QStringList& row : records.mid(1, records.size() - 4))
        keywords << row[3];
    // In the export the tab is kept inside the phrase, and only the escape byte is gone.
    QCOMPARE(keywords,
             (QSet<QString>{QStringLiteral("alpha"), QStringLiteral("be[0mta\tx"), QStringLiteral("plain")}));
}

// A phrase of a --my-pages file that holds ESC and BEL (a terminal would set its window title and
// ring) is named in the error message with both shown as escapes; no raw control character
// reaches standard error.
void TestBatchMode::controlCharactersEscapedInMessages() {
    const QString phraseFile = write(QStringLiteral("mine-phrases.txt"), "alpha\n");
    // A line of a phrase, a tab and a URL. The phrase holds ESC, BEL and DEL and is not among the
    // run's phrases.
    const QString pages =
        write(QStringLiteral("mine.txt"), "al\x1b]0;owned\x07pha\x7f\thttp://127.0.0.1:1/\n");
    const TProgramRun run =
        RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"),
                    dir.filePath(QStringLiteral("mine.csv")), QStringLiteral("--my-pages"), pages,
                    QStringLiteral("--config"), config()});
    // Status 2: the pages file names a phrase the run does not have, and the run is refused.
    QCOMPARE(run.exitCode, 2);
    // Each control character is written as a \x escape with two hex digits, DEL included.
    QVERIFY2(run.err.contains(R"(the phrase "al\x1b]0;owned\x07pha\x7f" is not in the run)"),
             run.err.constData());
    // None of the three raw bytes appears anywhere on standard error.
    for (const char c : {'\x1b', '\x07', '\x7f'})
        QVERIFY(!run.err.contains(c));
}

// A workbook of every tab and the chart of one, without any display.
void TestBatchMode::workbookAndChart() {
    // The second phrase contains a slash. Its sheet name below shows an underscore in its place,
    // while its cells keep the slash.
    const QString phraseFile = write(QStringLiteral("book.txt"), QByteArray("alpha\n\xD0\xB1/2\n"));
    const QString book = dir.filePath(QStringLiteral("book.xlsx"));
    const QString chart = dir.filePath(QStringLiteral("chart.png"));
    // The .xlsx name selects a workbook, and the chart is drawn for the measure title_chars of the
    // tab "alpha".
    const TProgramRun run = RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"),
                                        book, QStringLiteral("--chart"), chart, QStringLiteral("--measure"),
                                        QStringLiteral("title_chars"), QStringLiteral("--tab"),
                                        QStringLiteral("alpha"), QStringLiteral("--config"), config()},
                                       WithoutDisplay());
    QVERIFY2(run.exitCode == 0, run.err.constData());

    QString error;
    // On failure, the reader's error text is shown by the size check.
    const QList<TXlsxSheet> sheets = ReadXlsx(book, &error);
    // The briefs, the terms, the features of the results pages and then the phrase clusters close
    // the workbook.
    QVERIFY2(sheets.size() == 8, qPrintable(error));
    QCOMPARE(sheets[0].name, QStringLiteral("All"));
    QCOMPARE(sheets[1].name, QStringLiteral("alpha"));
    QCOMPARE(sheets[2].name, QStringLiteral("б_2"));
    // The brief: a header, a line per measure and the score per phrase and engine.
    QCOMPARE(sheets[3].name, QStringLiteral("Brief"));
    // One header row, then for each of 2 phrases and 2 engines one row per measure plus one score
    // row.
    QCOMPARE(sheets[3].rowCount, 1 + 2 * 2 * (kBriefMeasureCount + 1));
    QCOMPARE(sheets[3].Cell(1, 11).text, QStringLiteral("verdict"));
    // The terms: their file's header, counts and figures as numbers, the words as text.
    QCOMPARE(sheets[4].name, QStringLiteral("Terms"));
    QVERIFY(sheets[4].rowCount > 1);
    QCOMPARE(sheets[4].Cell(1, 14).text, QStringLiteral("verdict"));
    // A non-empty type marks text, and the word column must be text.
    QVERIFY(!sheets[4].Cell(2, 2).type.isEmpty());
    for (const int c : {4, 5, 6, 7, 8, 9, 10, 11, 12})
        QVERIFY2(sheets[4].Cell(2, c).type.isEmpty() && !sheets[4].Cell(2, c).text.isEmpty(),
                 qPrintable(QString::number(c)));
    QCOMPARE(sheets[5].name, QStringLiteral("Features"));
    QCOMPARE(sheets[5].Cell(1, 3).text, QStringLiteral("feature"));
    // The kinds of queries: the file's header, the counts as numbers.
    QCOMPARE(sheets[6].name, QStringLiteral("Queries"));
    // One row for each phrase and engine, after the header.
    QCOMPARE(sheets[6].rowCount, 1 + 2 * 2);
    QCOMPARE(sheets[6].Cell(1, 8).text, QStringLiteral("intent"));
    QVERIFY(sheets[6].Cell(2, 3).type.isEmpty() && !sheets[6].Cell(2, 3).text.isEmpty());
    QCOMPARE(sheets[7].name, QStringLiteral("Clusters"));
    // The All sheet matches the CSV layout: header, 20 rows and three averages lines.
    QCOMPARE(sheets[0].rowCount, 1 + 20 + 3);
    for (const int s : {1, 2}) {
        // Each tab sheet holds its phrase's 10 rows and its own averages lines.
        QCOMPARE(sheets[s].rowCount, 1 + 10 + 3);
        for (int r = 2; r <= 11; ++r)
            QCOMPARE(sheets[s].Cell(r, 3).text, s == 1 ? QStringLiteral("alpha") : QStringLiteral("б/2"));
    }
    // A PNG of 1000 x 560 pixels: signature, then the IHDR chunk's width and height.
    QFile png(chart);
    QVERIFY(png.open(QIODevice::ReadOnly));
    // 8 signature bytes, then the IHDR chunk's length and type, 4 bytes each, then width and
    // height.
    const QByteArray head = png.read(24);
    QVERIFY(head.startsWith("\x89PNG\r\n\x1A\n"));
    // Both numbers are stored big-endian at offsets 16 and 20.
    QCOMPARE(qFromBigEndian<quint32>(head.constData() + 16), 1000u);
    QCOMPARE(qFromBigEndian<quint32>(head.constData() + 20), 560u);
}

void TestBatchMode::helpAndNoDisplay() {
    const TProgramRun help = RunProgram({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    // --help prints its text on standard output with status 0, including the batch synopsis and
    // the setting that chooses the CSV encoding.
    QVERIFY(help.out.contains("--batch PHRASES.txt --export OUT.csv"));
    QVERIFY(help.out.contains("CsvEncoding"));

    // No arguments selects the window. Without a display, that fails with status 2 and a hint
    // towards --batch.
    const TProgramRun window = RunProgram({}, WithoutDisplay());
    QCOMPARE(window.exitCode, 2);
    QVERIFY(window.err.contains("no display"));
    QVERIFY(window.err.contains("--batch"));
}

void TestBatchMode::refusedWithUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // Before, the window mode passed these on to Qt and opened a window that never closed.
    QTest::addRow("unknown option") << QStringList{QStringLiteral("--histogram")}
                                    << QStringLiteral("--histogram");
    // A bare argument is refused rather than taken as a file to open.
    QTest::addRow("stray argument") << QStringList{QStringLiteral("phrases.txt")}
                                    << QStringLiteral("phrases.txt");
    QTest::addRow("settings file missing its value")
        << QStringList{QStringLiteral("--config")} << QStringLiteral("--config needs a value");
    QTest::addRow("toolkit option missing its value")
        << QStringList{QStringLiteral("-style")} << QStringLiteral("-style needs a value");
    // The unknown option is refused even though --version alone would print and succeed.
    QTest::addRow("unknown option beside --version")
        << QStringList{QStringLiteral("--version"), QStringLiteral("--verbose")}
        << QStringLiteral("--verbose");
}

void TestBatchMode::refusedWithUsage() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    // Run with the normal environment: these are refused by argument checking, not by a missing
    // display.
    const TProgramRun run = RunProgram(args);
    QCOMPARE(run.exitCode, 2);
    const QString err = QString::fromUtf8(run.err);
    // The error line starts with the program's name prefix and contains the offending text.
    QVERIFY2(err.startsWith(QStringLiteral("pellova-kwendari: ")) && err.contains(message),
             run.err.constData());
    // The usage text follows the error on standard error.
    QVERIFY2(err.contains(QStringLiteral("\nUsage:\n")), run.err.constData());
    // Nothing at all goes to standard output.
    QVERIFY(run.out.isEmpty());
}

void TestBatchMode::version() {
    // The record of the program file, which the build fills from the one version in CMakeLists.txt.
    const TProgramRun run = RunProgram({QStringLiteral("--version")}, WithoutDisplay());
    QCOMPARE(run.exitCode, 0);
    // Exactly the version string from the build macro, followed by one newline.
    QCOMPARE(run.out, QByteArray(PK_FILE_VERSION "\n"));
    // Standard error stays empty.
    QVERIFY(run.err.isEmpty());
}

// The page texts go to a temporary file in the data folder while a run holds them. A run that
// ends removes it; one that is killed leaves it, and the next start removes that.
void TestBatchMode::pageTextsLeaveNoFileBehind() {
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QStandardPaths takes the data folder from XDG_DATA_HOME, so the run's temporary files land
    // in this folder, which is removed afterwards.
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    // Searches subfolders too, because the files sit somewhere under the data folder.
    const auto spillFiles = [&data] {
        QStringList found;
        QDirIterator it(data.path(), {QStringLiteral("texts-*")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    QStringList phrases;
    // Eight phrases, enough rows (80) for the texts to be moved out of memory more than once.
    for (int i = 0; i < 8; ++i)
        phrases << QStringLiteral("phrase %1").arg(i);
    const QString phraseFile = write(QStringLiteral("many.txt"), (phrases.join(u'\n') + u'\n').toUtf8());
    const QString out = dir.filePath(QStringLiteral("spilled.csv"));

    // 80 rows: their texts went out of memory in batches, and the file is gone at the end.
    const TProgramRun whole =
        RunProgram({QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"), out,
                    QStringLiteral("--config"), config(), QStringLiteral("--no-history")},
                   env);
    QVERIFY2(whole.exitCode == 0, whole.err.constData());
    QVERIFY2(whole.out.contains("80 rows"), whole.out.constData());
    // The finished run has removed its temporary file.
    QCOMPARE(spillFiles(), QStringList());

    // A pause between the phrases keeps the run going until its first batch of texts is out.
    const QString slowConfig = write(QStringLiteral("slow.ini"), engines->configIni(1, 10));
    QProcess killed;
    killed.setProcessEnvironment(env);
    // Output goes to the null device, so undrained pipes cannot stall the child.
    killed.setStandardOutputFile(QProcess::nullDevice());
    killed.setStandardErrorFile(QProcess::nullDevice());
    killed.start(QStringLiteral(PK_PROGRAM_PATH),
                 {QStringLiteral("--batch"), phraseFile, QStringLiteral("--export"), out,
                  QStringLiteral("--config"), slowConfig, QStringLiteral("--no-history")});
    QVERIFY(killed.waitForStarted());
    // Counts only names ending in ".spill". spillFiles also lists the lock beside it.
    const auto spillCount = [&spillFiles] {
        const QStringList files = spillFiles();
        return std::count_if(files.begin(), files.end(),
                             [](const QString& f) { return f.endsWith(u".spill"); });
    };
    // Waits up to 60 seconds for the first batch of texts to be written out.
    QTRY_COMPARE_WITH_TIMEOUT(spillCount(), 1, 60000); // the file and its lock
    // Snapshot of the temporary file and its lock, taken while the program still runs.
    const QStringList left = spillFiles();
    ::kill(pid_t(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished());
    // After the kill the same files are still there.
    QCOMPARE(spillFiles(), left);

    // A one-phrase run is enough, since the leftover file is removed when the program starts.
    const QString one = write(QStringLiteral("one.txt"), "alpha\n");
    const TProgramRun next =
        RunProgram({QStringLiteral("--batch"), one, QStringLiteral("--export"), out,
                    QStringLiteral("--config"), config(), QStringLiteral("--no-history")},
                   env);
    QVERIFY2(next.exitCode == 0, next.err.constData());
    // The killed run's file and lock are gone, and the new run left none of its own.
    QCOMPARE(spillFiles(), QStringList());
}

// The test process itself uses no GUI application object. Every run of the program happens in a
// child process.
QTEST_GUILESS_MAIN(TestBatchMode)
#include "test_batch_mode.moc"
