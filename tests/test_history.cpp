// The run history: the database round trip, batch runs kept and reopened, a killed run, a
// database that cannot be used, and the comparison of two runs.

#include "analysis/Brief.h"
#include "analysis/Terms.h"
#include "app/HistoryMode.h"
#include "app/commandline/CommandLine.h"
#include "files/CsvExport.h"
#include "history/HistoryStore.h"
#include "history/HistoryWriter.h"
#include "history/RunComparison.h"
#include "history/StoredRun.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "support/ProgramRun.h"
#include "support/ResultRows.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "support/XlsxReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Tests the run history end to end. THistoryStore and THistoryWriter keep runs in an SQLite file,
// TStoredRun loads them back, and CompareRuns with ComparisonCsvLines sets two runs side by side.
// Some cases drive these classes in process, with result tables built by Row. Others start the
// program through RunProgram with a config from configWith that points at the local TestEngines,
// then check its exit status, its output streams and the files it wrote. Every case shares the one
// QTemporaryDir and the TestEngines made in initTestCase. A kept run takes the order BeginRun,
// then CopyNewRows batches, then EndRun.
TProgramRun RunProgram(const QStringList& args) {
    return RunProgramAt(QStringLiteral(PK_PROGRAM_PATH), args);
}

// A result row with the fields a comparison reads; every other count is 0.
QVariantList Row(const QString& phrase, const QString& engine, int num, const QString& url,
                 int titleWords = 3, int textWords = 100, int code = 200, const QString& region = {}) {
    TResultRow row;
    row.Set(TResultField::Num, num)
        .Set(TResultField::Engine, engine)
        .Set(TResultField::RespCode, code)
        .Set(TResultField::Keyword, phrase)
        .Set(TResultField::Url, url)
        .Set(TResultField::SiteTitleWords, titleWords)
        .Set(TResultField::ContentWords, textWords);
    // An empty region is not set at all, rather than set to an empty string; the comparison cases
    // use such rows as results of a run kept before regions existed.
    if (!region.isEmpty())
        row.Set(TResultField::Region, region);
    return row;
}

// A row of an engine asked in `region`.
QVariantList RegionRow(const QString& phrase, const QString& engine, const QString& region, int num,
                       const QString& url) {
    // The fixed measures of 3 title words, 100 text words and code 200 are the "3", "100" and
    // "200" that the expected comparison CSV lines below carry.
    return Row(phrase, engine, num, url, 3, 100, 200, region);
}

// "phrase|engine|url|change" lines, and "|region" where a row has one.
QStringList Describe(const QList<TComparisonRow>& rows) {
    QStringList out;
    for (const TComparisonRow& r : rows) {
        QStringList cells{r.phrase, r.engine, r.url, ChangeText(r)};
        // Rows without a region get only four cells, so an expectation for a run kept before
        // regions has no trailing bar.
        if (!r.region.isEmpty())
            cells << r.region;
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// QtTest runs the private slots in declaration order, and each *_data slot supplies the rows for
// the slot of the same name.
class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void storeRoundTrip();
    void schemaVersion();
    void firstSchemaMigrated();
    void briefOfStoredRun();
    void myPagesFileErrors_data();
    void myPagesFileErrors();
    void commandLine_data();
    void commandLine();
    void batchRunKeptAndReopened();
    void killedRunIsIncomplete();
    void unusableDatabase_data();
    void unusableDatabase();
    void writeFailsDuringRun_data();
    void writeFailsDuringRun();
    void comparison_data();
    void comparison();
    void comparisonExport();
    void comparisonWithAStoppedRun();
    void comparisonPerRegion();
    void comparisonOfAStoppedRunWithoutRegions();
    void comparisonExportGuarded_data();
    void comparisonExportGuarded();

private:
    // Writes into the shared temporary folder and returns the full path.
    QString write(const QString& name, const QByteArray& bytes) const;
    // Builds a config from TestEngines' settings plus a [History] section naming the database.
    QString configWith(const QString& name, const QString& database, int freq = 0) const;

    // Shared by every case, so file names differ between cases unless a case means to overwrite
    // one.
    QTemporaryDir dir;
    // Made in initTestCase; configIni and baseUrl point the program at these local engines.
    std::unique_ptr<TestEngines> engines;
};

void TestHistory::initTestCase() {
    QVERIFY(dir.isValid());
    // Every case reaches SQLite through Qt, so a missing driver stops the whole run here instead
    // of failing each case separately.
    QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
    engines = std::make_unique<TestEngines>();
}

QString TestHistory::write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir.filePath(name);
    QFile f(path);
    // A failed open is not reported. The path still comes back, and the program under test then
    // meets a missing or stale file.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QString TestHistory::configWith(const QString& name, const QString& database, int freq) const {
    // freq is passed on as configIni's first argument; killedRunIsIncomplete sets it to 3 to get a
    // 3 s pause after each phrase.
    return write(name, engines->configIni(freq, 10) + "\n[History]\nDatabase=" + database.toUtf8() + "\n");
}

void TestHistory::storeRoundTrip() {
    // Two flushes' worth of rows with empty fields, tags and log rows come back exactly, and
    // export to the same bytes.
    TStoredRun live;
    live.mainTable.Open();
    live.tagTable.Open();
    live.logTable.Open();
    QVariantList first =
        Row(QStringLiteral("купить слона"), QStringLiteral("Яндекс"), 1, QStringLiteral("http://a/"));
    // A semicolon, quotes and a tab in the content check that both the stored text and the CSV
    // quoting survive the round trip.
    first[FieldIndexOf(TResultField::Content)] = QStringLiteral("текст; с \"кавычками\"\tи табом");
    first[FieldIndexOf(TResultField::TitleChars)] = QVariant(); // an empty count stays empty
    // The region and the page's facts come back as stored.
    first[FieldIndexOf(TResultField::Region)] = QStringLiteral("213");
    first[FieldIndexOf(TResultField::SchemaTypes)] = QStringLiteral("Offer Product");
    first[FieldIndexOf(TResultField::PriceCount)] = 3;
    first[FieldIndexOf(TResultField::Cart)] = 1;
    first[FieldIndexOf(TResultField::DateModified)] = QStringLiteral("2025-01-31");
    first[FieldIndexOf(TResultField::HtmlBytes)] = 123456;
    first[FieldIndexOf(TResultField::ResponseMs)] = 250;
    live.mainTable.AppendRecord(first);
    live.tagTable.AppendRecord({QStringLiteral("h1"), QStringLiteral("Заголовок"), 1});
    live.logTable.AppendRecord({QDateTime::currentDateTime(), 0, QStringLiteral("Сбор"), QVariant()});

    THistoryStore store;
    QVERIFY2(store.Open(dir.filePath(QStringLiteral("roundtrip/h.sqlite"))), qPrintable(store.LastError()));
    // The start record holds the time, the phrases (an empty one among them), each engine's
    // source, the name used for Yandex and a settings text. The result tests false when the run
    // cannot begin.
    const auto id = store.BeginRun({QDateTime::currentDateTime(),
                                    {QStringLiteral("купить слона"), QString()},
                                    {{QStringLiteral("Яндекс"), QStringLiteral("html")}},
                                    QStringLiteral("Яндекс"),
                                    QStringLiteral("{}")});
    QVERIFY(id);
    // Each table is copied from index 0. The second batch below starts at index 1 of each table,
    // so the two flushes together hold every row exactly once.
    QVERIFY(store.AppendBatch(CopyNewRows(*id, live.mainTable, 0, live.tagTable, 0, live.logTable, 0, 1)));
    // An empty phrase, zero word counts and response code -1 check that such values are stored as
    // given.
    live.mainTable.AppendRecord(
        Row(QStringLiteral(""), QStringLiteral("Google"), 2, QStringLiteral("http://b/"), 0, 0, -1));
    live.tagTable.AppendRecord({QStringLiteral("description"), QString(), 2});
    live.logTable.AppendRecord(
        {QDateTime::currentDateTime(), 2, QStringLiteral("Ошибка"), QStringLiteral("x")});
    QVERIFY(store.AppendBatch(CopyNewRows(*id, live.mainTable, 1, live.tagTable, 1, live.logTable, 1, 2)));
    QVERIFY(store.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime()));

    TStoredRun stored;
    QVERIFY2(stored.Load(store, *id), qPrintable(store.LastError()));
    QCOMPARE(stored.info.state, THistoryRunState::Completed);
    QCOMPARE(stored.info.phrases, (QStringList{QStringLiteral("купить слона"), QString()}));
    QCOMPARE(stored.info.resultCount, 2);
    QCOMPARE(stored.info.logCount, 2);
    // Pairs each live table with its stored twin so that every field of every row is compared,
    // nulls included.
    for (TMemTable* t : {&live.mainTable, &live.tagTable, &live.logTable}) {
        const TMemTable& s = t == &live.mainTable  ? stored.mainTable
                             : t == &live.tagTable ? stored.tagTable
                                                   : stored.logTable;
        QCOMPARE(s.RecordCount(), t->RecordCount());
        for (int row = 0; row < t->RecordCount(); ++row) {
            for (int f = 0; f < t->FieldCount(); ++f)
                QCOMPARE(s.Value(row, f), t->Value(row, f));
        }
    }
    // Both CSV builds use the same averages; any stored value that came back different, the empty
    // TitleChars for one, would change these lines.
    const QStringList liveLines =
        BuildCsvLines(live.mainTable, ComputeAverages(live.mainTable), QStringLiteral("Яндекс"));
    QCOMPARE(BuildCsvLines(stored.mainTable, ComputeAverages(stored.mainTable), stored.info.yandexName),
             liveLines);

    // After the delete, Run finds nothing for the id and ListRuns still succeeds, with an empty
    // list.
    QVERIFY(store.DeleteRun(*id));
    QVERIFY(!store.Run(*id));
    QVERIFY(store.ListRuns()->isEmpty());
}

void TestHistory::schemaVersion() {
    const QString path = dir.filePath(QStringLiteral("version.sqlite"));
    {
        // The store is scoped so that its connection closes before a raw Qt connection opens the
        // same file.
        THistoryStore store;
        QVERIFY(store.Open(path));
    }
    {
        // A file from a newer program is left alone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // A freshly opened store stamps kSchemaVersion into user_version and uses write-ahead
        // logging.
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        QCOMPARE(q.value(0).toInt(), THistoryStore::kSchemaVersion);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        // Raising user_version by one makes the file look as if a newer program wrote it.
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=%1").arg(THistoryStore::kSchemaVersion + 1)));
        q.finish();
        db.close();
    }
    // removeDatabase comes after the block, once the QSqlDatabase object is gone; Qt warns if the
    // connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("version"));
    THistoryStore store;
    // Open fails, and LastError says the file is newer.
    QVERIFY(!store.Open(path));
    QVERIFY2(store.LastError().contains(QStringLiteral("newer")), qPrintable(store.LastError()));
}

// A database of the first schema gains the phrase measures (empty in its old rows) and the
// table of pages of one's own, and keeps its runs.
void TestHistory::firstSchemaMigrated() {
    const QString path = dir.filePath(QStringLiteral("first.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QStringList columns;
        QStringList values;
        // Builds the first schema's results table from the first kFirstSchemaFieldCount fields.
        // Each text column holds 't' and each number column holds its own index, so any number
        // read back shows which column it came from.
        for (int i = 0; i < kFirstSchemaFieldCount; ++i) {
            columns << u'"' + QString::fromUtf16(kResultFields[size_t(i)].name) + u'"';
            values << (kResultFields[size_t(i)].isText ? QStringLiteral("'t'") : QString::number(i));
        }
        const QStringList sql = {
            QStringLiteral(
                "CREATE TABLE runs(id INTEGER PRIMARY KEY AUTOINCREMENT, started INTEGER NOT NULL, "
                "finished INTEGER, state INTEGER NOT NULL, phrases TEXT NOT NULL, sources TEXT NOT "
                "NULL, yandex_name TEXT NOT NULL, settings TEXT NOT NULL, host TEXT NOT NULL, pid "
                "INTEGER NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE results(id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL, rec_id INTEGER "
                "NOT NULL, %1)")
                .arg(columns.join(u',')),
            QStringLiteral(
                "CREATE TABLE tags(id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL, parent INTEGER, "
                "name TEXT, value TEXT)"),
            QStringLiteral(
                "CREATE TABLE log(id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL, dt INTEGER, type "
                "INTEGER, message TEXT, exception TEXT)"),
            QStringLiteral("INSERT INTO runs VALUES(1, 0, 1, 1, '[\"t\"]', '[]', 'Яндекс', '{}', 'h', 1)"),
            QStringLiteral("INSERT INTO results(run_id, rec_id, %1) VALUES(1, 1, %2)")
                .arg(columns.join(u','), values.join(u',')),
            QStringLiteral("PRAGMA user_version=1"),
        };
        for (const QString& statement : sql)
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text() + u' ' + statement));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first"));
    THistoryStore store;
    // Opening migrates the file, and the old run is still found under id 1.
    QVERIFY2(store.Open(path), qPrintable(store.LastError()));
    TStoredRun run;
    QVERIFY2(run.Load(store, 1), qPrintable(store.LastError()));
    QCOMPARE(run.mainTable.RecordCount(), 1);
    // ContentWords held its own index in the old table, so getting that index back shows the old
    // column kept its data through the migration.
    QCOMPARE(run.mainTable.IntValue(0, FieldIndexOf(TResultField::ContentWords)),
             FieldIndexOf(TResultField::ContentWords));
    // ContentPhrase is a column the first schema lacked; the old row reads null there.
    QVERIFY(run.mainTable.IsNull(0, FieldIndexOf(TResultField::ContentPhrase)));
    QVERIFY(run.myPages.isEmpty());

    // Pages of one's own go with the run and come back as stored.
    TMyPage page;
    page.url = QStringLiteral("file:///srv/mine.html");
    // values is indexed by number; slots 11 and 21 are set only so the round trip has something to
    // compare.
    page.values[11] = 321;
    page.values[21] = 2;
    page.terms = std::make_shared<const TPageTerms>(
        PageTermsOf({QStringLiteral("Слоны"), QString(), {}, QStringLiteral("купить слона")}));
    TMyPage failed;
    failed.url = QStringLiteral("https://x.test/");
    failed.failed = true;
    failed.error = QStringLiteral("HTTP status 404");
    // Pages are keyed by phrase. "t" is the old run's phrase and "u" is not, yet both come back
    // below, so StoreMyPages stores a key whatever it is.
    QVERIFY(store.StoreMyPages(1, {{QStringLiteral("t"), page}, {QStringLiteral("u"), failed}}));
    const auto back = store.MyPages(1);
    QVERIFY(back);
    QCOMPARE(back->size(), 2);
    QCOMPARE(back->value(QStringLiteral("t")).url, page.url);
    QCOMPARE(back->value(QStringLiteral("t")).values, page.values);
    const auto terms = back->value(QStringLiteral("t")).terms;
    QVERIFY(terms && terms->words.size() == 2 && terms->bigrams.size() == 1);
    // A failed page is stored without terms but keeps its failed flag and its error text.
    QVERIFY(!back->value(QStringLiteral("u")).terms);
    QVERIFY(back->value(QStringLiteral("u")).failed);
    QCOMPARE(back->value(QStringLiteral("u")).error, failed.error);
}

// A batch run's brief with pages of one's own, made again from the history to the same bytes;
// a page of one's own that fails costs the run nothing.
void TestHistory::briefOfStoredRun() {
    const QString database = dir.filePath(QStringLiteral("brief/history.sqlite"));
    const QString config = configWith(QStringLiteral("brief.ini"), database);
    const QString phrases = write(QStringLiteral("brief.txt"), "alpha\nbeta\n");
    // One line ends in CRLF and the other in LF, so the file reader meets both. The second URL
    // names a page the engines do not serve; the report shows it as status 404.
    const QString mine =
        write(QStringLiteral("mine.txt"),
              (QStringLiteral("alpha\t") + engines->baseUrl() + QStringLiteral("/pages/full.html\r\nbeta\t") +
               engines->baseUrl() + QStringLiteral("/pages/missing.html\n"))
                  .toUtf8());
    const QString live = dir.filePath(QStringLiteral("brief-live.csv"));
    const QString report = dir.filePath(QStringLiteral("brief.html"));
    const QString liveTerms = dir.filePath(QStringLiteral("terms-live.csv"));
    // --brief, --report and --terms write the live files that the stored run below has to
    // reproduce byte for byte.
    const TProgramRun run =
        RunProgram({QStringLiteral("--batch"), phrases, QStringLiteral("--brief"), live,
                    QStringLiteral("--report"), report, QStringLiteral("--terms"), liveTerms,
                    QStringLiteral("--my-pages"), mine, QStringLiteral("--config"), config});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.err.contains("missing.html"), run.err.constData()); // the failed page is logged
    // KeptRunId takes the kept run's id from what the program printed (run.out is shown on
    // failure). It gives 0 when nothing was kept.
    const qint64 id = KeptRunId(run);
    QVERIFY2(id > 0, run.out.constData());

    const QStringList lines =
        QString::fromUtf8(ReadAll(live)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header, then, for each of the 2 phrases and 2 engines, one line per brief measure plus
    // one more. If kBriefMeasureCount were 10, that would be 1 + 4 × 11 = 45 lines.
    QCOMPARE(lines.size(), 1 + 2 * 2 * (kBriefMeasureCount + 1));
    QCOMPARE(lines[0],
             QStringLiteral("keyword;engine;measure;my;n;min;q1;median;q3;max;mean;verdict;region"));
    // Four of the five pages answer; the snippet measures never get a verdict.
    QVERIFY2(lines[1].startsWith(QStringLiteral("alpha;")) &&
                 lines[1].contains(QStringLiteral(";title_chars;;4;")) &&
                 lines[1].endsWith(QStringLiteral(";no data;213")),
             qPrintable(lines[1]));
    int scored = 0;
    for (const QString& line : lines) {
        const QStringList cells = line.split(u';');
        // Every line keeps all 13 header columns, so empty cells are written out rather than
        // dropped.
        QCOMPARE(cells.size(), 13);
        if (cells[2] != u"score")
            continue;
        // alpha's page answers and is judged; beta's fails, so it has no verdict at all.
        QCOMPARE(cells[3].isEmpty(), cells[0] == u"beta");
        // Column 4 is n, the count of pages that answered for that phrase and engine.
        QCOMPARE(cells[4], QStringLiteral("4"));
        ++scored;
    }
    // One score line per phrase and engine pair: 2 × 2 = 4.
    QCOMPARE(scored, 4);
    QVERIFY(QString::fromUtf8(ReadAll(report)).contains(QStringLiteral("failed: HTTP status 404")));

    // The terms: alpha's page answers, so its rows carry "my" and a verdict; beta's fails.
    const QStringList termLines =
        QString::fromUtf8(ReadAll(liveTerms)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY(termLines.size() > 1);
    QCOMPARE(termLines[0],
             QStringLiteral("keyword;engine;term;forms;pages;share;total;q1;median;q3;in_titles;"
                            "in_headings;highlighted;my;verdict;region"));
    QSet<QString> judged;
    for (qsizetype i = 1; i < termLines.size(); ++i) {
        const QStringList cells = termLines[i].split(u';');
        QCOMPARE(cells.size(), 16);
        // Column 13 is "my"; it is empty exactly on beta's rows, whose own page failed.
        QCOMPARE(cells[13].isEmpty(), cells[0] == u"beta");
        // Collects every phrase that has any verdict cell; the set must hold alpha alone.
        if (!cells[14].isEmpty())
            judged.insert(cells[0]);
    }
    QCOMPARE(judged, QSet<QString>{QStringLiteral("alpha")});
    QVERIFY(QString::fromUtf8(ReadAll(report)).contains(QStringLiteral(": terms on 4 pages")));

    const QString stored = dir.filePath(QStringLiteral("brief-stored.csv"));
    const QString storedTerms = dir.filePath(QStringLiteral("terms-stored.csv"));
    // Only the run id and the output names are given, so the brief and terms are rebuilt from what
    // the history kept, own pages included.
    const TProgramRun again =
        RunProgram({QStringLiteral("--run"), QString::number(id), QStringLiteral("--brief"), stored,
                    QStringLiteral("--terms"), storedTerms, QStringLiteral("--config"), config});
    QVERIFY2(again.exitCode == 0, again.err.constData());
    QCOMPARE(ReadAll(stored), ReadAll(live));
    QCOMPARE(ReadAll(storedTerms), ReadAll(liveTerms));

    // A stored run's files are checked as a batch run's are, before any is written: a file that
    // cannot be written (status 1) or a bad [Brief] value (status 2) leaves the brief unwritten.
    const QString unwritten = dir.filePath(QStringLiteral("brief-unwritten.csv"));
    // The unwritable path is on --export while --brief is listed first, and the brief still goes
    // unwritten.
    const TProgramRun blocked =
        RunProgram({QStringLiteral("--run"), QString::number(id), QStringLiteral("--brief"), unwritten,
                    QStringLiteral("--export"), dir.filePath(QStringLiteral("no/such/folder.csv")),
                    QStringLiteral("--config"), config});
    QCOMPARE(blocked.exitCode, 1);
    QVERIFY2(blocked.err.contains("its folder does not exist"), blocked.err.constData());
    const QString badBrief =
        write(QStringLiteral("bad-brief.ini"), ReadAll(config) + "[Brief]\nDepth=many\n");
    const TProgramRun refused =
        RunProgram({QStringLiteral("--run"), QString::number(id), QStringLiteral("--brief"), unwritten,
                    QStringLiteral("--config"), badBrief});
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains("[Brief] in the settings"), refused.err.constData());
    // Checked after both refusals, so neither of them left the file behind.
    QVERIFY(!QFile::exists(unwritten));
}

void TestHistory::myPagesFileErrors_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("error");
    // Each row holds the own-pages file, config text appended to the engine settings, and a piece
    // of the expected error message.
    QTest::addRow("no tab") << QByteArray("alpha\thttp://a.test/\nbeta http://b.test/\n") << QByteArray()
                            << QStringLiteral("line 2: no tab between the phrase and the URL");
    QTest::addRow("phrase not in the run")
        << QByteArray("\ngamma\thttp://a.test/\n") << QByteArray()
        << QStringLiteral("line 2: the phrase \"gamma\" is not in the run");
    QTest::addRow("not UTF-8") << QByteArray("alpha\thttp://a.test/\xC0\xFF\n") << QByteArray()
                               << QStringLiteral("line 1: not UTF-8 text");
    QTest::addRow("excluded domain is no host name")
        << QByteArray("alpha\thttp://a.test/\n") << QByteArray("\n[Brief]\nExcludeDomains=ok.ru, http://x/\n")
        << QStringLiteral("ExcludeDomains \"http://x/\": not a host name");
}

void TestHistory::myPagesFileErrors() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, config);
    QFETCH(QString, error);
    // alpha and beta are the only phrases a line of the own-pages file may name.
    const QString phrases = write(QStringLiteral("bad.txt"), "alpha\nbeta\n");
    const QString mine = write(QStringLiteral("bad-mine.txt"), file);
    const QString ini = write(QStringLiteral("bad.ini"), engines->configIni(0, 10) + config);
    const TProgramRun run =
        RunProgram({QStringLiteral("--batch"), phrases, QStringLiteral("--brief"),
                    dir.filePath(QStringLiteral("b.csv")), QStringLiteral("--my-pages"), mine,
                    QStringLiteral("--no-history"), QStringLiteral("--config"), ini});
    // Status 2, the same code a bad [Brief] value gets in briefOfStoredRun.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(error), run.err.constData());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("b.csv")))); // refused before the run
}

void TestHistory::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ids"); // "run A B"
    QTest::addColumn<QString>("error");

    using TMode = TCommandLine::TMode;
    // Splits on single spaces, so it can never produce an empty argument; the last row builds its
    // list by hand to get one.
    const auto L = [](const char* text) { return QString::fromUtf8(text).split(u' '); };
    QTest::addRow("history") << L("--history --config c.ini") << int(TMode::History) << "0 0 0" << QString();
    QTest::addRow("stored run") << L("--run 7 --export o.csv --tab x") << int(TMode::StoredRun) << "7 0 0"
                                << QString();
    // --export=o.csv takes the value after the equals sign, as well as the next-argument form.
    QTest::addRow("compare") << L("--compare 3 12 --export=o.csv") << int(TMode::Compare) << "0 3 12"
                             << QString();
    QTest::addRow("batch without history")
        << L("--batch p --export o --no-history") << int(TMode::Batch) << "0 0 0" << QString();
    // A refused line still records the mode and run id the parser reached, and commandLine checks
    // them.
    QTest::addRow("run needs export")
        << L("--run 7") << int(TMode::StoredRun) << "7 0 0" << QStringLiteral("needs --export");
    // "7x" is not read as 7: the run id stays 0.
    QTest::addRow("bad id") << L("--run 7x --export o") << int(TMode::StoredRun) << "0 0 0"
                            << QStringLiteral("positive number");
    // The empty ids value makes commandLine stop after the error check, so the Gui mode listed
    // here is never compared.
    QTest::addRow("compare needs two ids")
        << L("--compare 3") << int(TMode::Gui) << "" << QStringLiteral("two run ids");
    QTest::addRow("no-history belongs to batch") << L("--history --no-history") << int(TMode::History)
                                                 << "0 0 0" << QStringLiteral("belongs to --batch");
    QTest::addRow("batch without cache")
        << L("--batch p --export o --no-cache") << int(TMode::Batch) << "0 0 0" << QString();
    QTest::addRow("no-cache belongs to batch") << L("--run 2 --export o --no-cache") << int(TMode::StoredRun)
                                               << "2 0 0" << QStringLiteral("belongs to --batch");
    // With two modes, the first one named wins, yet the second mode's run id is still read.
    QTest::addRow("two modes") << L("--history --run 2 --export o") << int(TMode::History) << "2 0 0"
                               << QStringLiteral("cannot be combined");
    QTest::addRow("stored run's terms alone")
        << L("--run 7 --terms t.csv") << int(TMode::StoredRun) << "7 0 0" << QString();
    QTest::addRow("terms belong to a run")
        << L("--history --terms t.csv") << int(TMode::History) << "0 0 0" << QStringLiteral("--terms");
    QTest::addRow("terms need a file")
        << QStringList{QStringLiteral("--batch"), QStringLiteral("p"), QStringLiteral("--terms"), QString()}
        << int(TMode::Batch) << "0 0 0" << QStringLiteral("empty file name");
}

void TestHistory::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, mode);
    QFETCH(QString, ids);
    QFETCH(QString, error);

    const TCommandLine cmd = ParseCommandLine(args);
    if (error.isEmpty())
        QVERIFY2(cmd.error.isEmpty(), qPrintable(cmd.error));
    else
        QVERIFY2(cmd.error.contains(error), qPrintable(cmd.error));
    // Mode, ids and flags are not settled for this row, so only the error is checked.
    if (ids.isEmpty())
        return;
    QCOMPARE(int(cmd.mode), mode);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(cmd.runId).arg(cmd.compareA).arg(cmd.compareB), ids);
    // Each flag must be set exactly when its option appears, even on a refused line.
    QCOMPARE(cmd.noHistory, args.contains(QStringLiteral("--no-history")));
    QCOMPARE(cmd.noCache, args.contains(QStringLiteral("--no-cache")));
}

void TestHistory::batchRunKeptAndReopened() {
    const QString database = dir.filePath(QStringLiteral("kept/history.sqlite"));
    const QString config = configWith(QStringLiteral("kept.ini"), database);
    // The second phrase is given as raw bytes and ends with a space; that space shows up in the
    // sheet names and the history list below.
    const QString phrases = write(QStringLiteral("kept.txt"), "alpha\n\xD0\xB1\xD0\xB5\xD1\x82\xD0\xB0 \n");
    const QString c = QStringLiteral("--config");
    const QString e = QStringLiteral("--export");

    QList<qint64> ids;
    // Two runs, one with no --tab and one with --tab naming the second phrase's tab, trailing
    // space included.
    for (const char* tab : {"", "бета "}) {
        QStringList args{
            QStringLiteral("--batch"), phrases, e, dir.filePath(QStringLiteral("live.csv")), c, config};
        // An empty tab string means no --tab option is passed.
        if (*tab)
            args << QStringLiteral("--tab") << QString::fromUtf8(tab);
        const TProgramRun live = RunProgram(args);
        QVERIFY2(live.exitCode == 0, live.err.constData());
        const qint64 id = KeptRunId(live);
        QVERIFY2(id > 0, live.out.constData());
        ids << id;

        // The stored run exports to the very same bytes.
        args = QStringList{QStringLiteral("--run"),
                           QString::number(id),
                           e,
                           dir.filePath(QStringLiteral("stored.csv")),
                           c,
                           config};
        if (*tab)
            args << QStringLiteral("--tab") << QString::fromUtf8(tab);
        const TProgramRun stored = RunProgram(args);
        QVERIFY2(stored.exitCode == 0, stored.err.constData());
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("stored.csv"))),
                 ReadAll(dir.filePath(QStringLiteral("live.csv"))));

        // A workbook name writes the workbook of the run: its tabs' sheets, the one asked for
        // active, the brief, terms and clusters after them; the sheet "All" holds the lines
        // of the "All" CSV.
        if (*tab)
            continue;
        const QString book = dir.filePath(QStringLiteral("stored.xlsx"));
        const TProgramRun workbook =
            RunProgram({QStringLiteral("--run"), QString::number(id), e, book, c, config});
        QVERIFY2(workbook.exitCode == 0, workbook.err.constData());
        const QList<TXlsxSheet> sheets = ReadXlsx(book);
        QStringList names;
        for (const TXlsxSheet& sheet : sheets)
            names << sheet.name;
        QCOMPARE(names,
                 (QStringList{QStringLiteral("All"), QStringLiteral("alpha"), QStringLiteral("бета "),
                              QStringLiteral("Brief"), QStringLiteral("Terms"), QStringLiteral("Features"),
                              QStringLiteral("Queries"), QStringLiteral("Clusters")}));
        // The CSV is read back as windows-1251 so its text can be compared with the workbook's
        // cells.
        QStringDecoder cp1251("windows-1251");
        const QStringList csv = QString(cp1251.decode(ReadAll(dir.filePath(QStringLiteral("stored.csv")))))
                                    .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The sheet has one row per CSV line, header included. Sheet rows count from 1, so sheet
        // row r + 1 matches CSV line r.
        QCOMPARE(sheets[0].rowCount, csv.size());
        for (int r = 0; r < csv.size(); ++r) {
            const QStringList cells = csv[r].split(u';');
            QCOMPARE(sheets[0].Row(r + 1, 2), cells.mid(0, 2));
            // CSV rows 1 to 20 are the 20 results (10 per engine, as the history list shows); the
            // lines after them are left out of the column 4 check.
            if (r > 0 && r < 21)
                QCOMPARE(sheets[0].Cell(r + 1, 4).text, cells[4]);
        }
    }

    // --no-history keeps nothing.
    const TProgramRun skipped =
        RunProgram({QStringLiteral("--batch"), phrases, e, dir.filePath(QStringLiteral("x.csv")),
                    QStringLiteral("--no-history"), c, config});
    QVERIFY2(skipped.exitCode == 0, skipped.err.constData());
    QCOMPARE(KeptRunId(skipped), 0);

    // One line per run, oldest first, each beginning with its id.
    const TProgramRun list = RunProgram({QStringLiteral("--history"), c, config});
    QVERIFY2(list.exitCode == 0, list.err.constData());
    // Only the two runs kept in this case are listed; the --no-history run added none.
    const QStringList lines = QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The fields are tab-separated: the id, an unchecked field, the phrases joined by " | ",
        // the per-engine and log counts, and the state.
        const QStringList f = lines[i].split(u'\t');
        QCOMPARE(f.size(), 5);
        QCOMPARE(f[0].toLongLong(), ids[i]);
        QCOMPARE(f[2], QStringLiteral("alpha | бета "));
        QVERIFY2(f[3].startsWith(QStringLiteral("Яндекс 10, Google 10, log ")), qPrintable(f[3]));
        QCOMPARE(f[4], QStringLiteral("completed"));
    }

    // The same run compared with itself: every URL at the same place.
    const TProgramRun same =
        RunProgram({QStringLiteral("--compare"), QString::number(ids[0]), QString::number(ids[1]), e,
                    dir.filePath(QStringLiteral("cmp.csv")), c, config});
    QVERIFY2(same.exitCode == 0, same.err.constData());
    // Read as Latin-1, since only the ASCII change column is checked.
    const QStringList cmp = QString::fromLatin1(ReadAll(dir.filePath(QStringLiteral("cmp.csv"))))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header plus one line per result: 1 + 20.
    QCOMPARE(cmp.size(), 1 + 20);
    for (const QString& line : cmp.mid(1))
        QCOMPARE(line.section(u';', 5, 5), QStringLiteral("same"));

    const TProgramRun missing = RunProgram({QStringLiteral("--run"), QStringLiteral("999"), e,
                                            dir.filePath(QStringLiteral("n.csv")), c, config});
    // An id with no run is bad input and gives status 2.
    QCOMPARE(missing.exitCode, 2);
    QVERIFY2(missing.err.contains("no run 999"), missing.err.constData());

    // Each engine's source is the one it ran with: here Yandex asks a search API that does not
    // answer (its error line ends its part) while Google reads its result page.
    QByteArray apiConfig = ReadAll(config);
    // Only the [Yandex] section changes; Google keeps its html source.
    apiConfig.replace("[Yandex]\n", "[Yandex]\nSource=xml\nApiUrl=http://127.0.0.1:9/search/xml\n");
    const QString api = write(QStringLiteral("kept-api.ini"), apiConfig);
    const TProgramRun viaApi =
        RunProgram({QStringLiteral("--batch"), phrases, e, dir.filePath(QStringLiteral("api.csv")), c, api});
    QVERIFY2(viaApi.exitCode == 0, viaApi.err.constData());
    THistoryStore store;
    QVERIFY(store.Open(database));
    // Sources are stored per run as (engine, source) pairs, so the earlier run still reads html
    // after the config changed.
    QCOMPARE(store.Run(ids[0])->sources,
             (QList<QPair<QString, QString>>{{QStringLiteral("Яндекс"), QStringLiteral("html")},
                                             {QStringLiteral("Google"), QStringLiteral("html")}}));
    QCOMPARE(store.Run(KeptRunId(viaApi))->sources,
             (QList<QPair<QString, QString>>{{QStringLiteral("Яндекс"), QStringLiteral("xml")},
                                             {QStringLiteral("Google"), QStringLiteral("html")}}));
}

void TestHistory::killedRunIsIncomplete() {
    // A pause of 3 s after each phrase; the run is killed in the pause after the first one.
    const QString database = dir.filePath(QStringLiteral("killed.sqlite"));
    const QString config = configWith(QStringLiteral("killed.ini"), database, 3);
    const QString phrases = write(QStringLiteral("killed.txt"), "one\ntwo\nthree\n");
    // Started directly instead of through RunProgram, so the test can read standard error while
    // the program runs and then kill it.
    QProcess p;
    p.start(QStringLiteral(PK_PROGRAM_PATH),
            {QStringLiteral("--batch"), phrases, QStringLiteral("--export"),
             dir.filePath(QStringLiteral("killed.csv")), QStringLiteral("--config"), config});
    QVERIFY(p.waitForStarted());
    // The ten pages of the first phrase (five per engine) start at once; a local page takes
    // milliseconds, so 1.5 s later every record has been delivered and flushed, and the second
    // phrase is still 1.5 s away.
    QByteArray err;
    QDeadlineTimer deadline(60000);
    // Reads standard error in 100 ms waits until ten page starts are logged, the program exits, or
    // 60 s pass.
    while (err.count("Начинаем парсить сайт") < 10 && !deadline.hasExpired() &&
           p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    // Exactly ten starts, so no page of the second phrase has begun.
    QVERIFY2(err.count("Начинаем парсить сайт") == 10, err.constData());
    QTest::qWait(1500);
    err += p.readAllStandardError();
    // The second phrase has not been announced, so the kill lands inside the pause.
    QVERIFY2(!err.contains("Ключевое слово: two"), err.constData());
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    QVERIFY(p.waitForFinished());

    THistoryStore store;
    QVERIFY2(store.Open(database), qPrintable(store.LastError()));
    const auto runs = store.ListRuns();
    QVERIFY(runs && runs->size() == 1);
    const THistoryRunInfo& run = runs->first();
    QCOMPARE(run.state, THistoryRunState::Incomplete);
    QVERIFY(!run.finished.isValid());
    // The ten records of the first phrase, and only they, reached the file before the kill.
    QCOMPARE(run.resultCount, 10);
    TStoredRun stored;
    QVERIFY(stored.Load(store, run.id));
    QCOMPARE(stored.mainTable.RecordCount(), run.resultCount);
    for (int row = 0; row < stored.mainTable.RecordCount(); ++row)
        QCOMPARE(stored.mainTable.TextValue(row, FieldIndexOf(TResultField::Keyword)), QStringLiteral("one"));
}

void TestHistory::unusableDatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // kind chooses how the database is spoiled; reason is a piece the error line must contain, in
    // any letter case.
    QTest::addRow("damaged") << QStringLiteral("damaged") << QStringLiteral("not a database");
    QTest::addRow("folder cannot be made") << QStringLiteral("unopenable") << QStringLiteral("cannot open");
    QTest::addRow("unwritable") << QStringLiteral("unwritable") << QStringLiteral("history database");
    QTest::addRow("locked by another instance") << QStringLiteral("locked") << QStringLiteral("locked");
}

void TestHistory::unusableDatabase() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    // Most kinds spoil a file in this fresh folder; the unopenable kind uses the shared folder
    // instead.
    QTemporaryDir here;
    QString database = QDir(here.path()).filePath(QStringLiteral("history.sqlite"));
    QSqlDatabase holder;
    std::unique_ptr<QSqlQuery> lock;
    if (kind == u"damaged") {
        QFile f(database);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' with no database header.
        f.write(QByteArray(8192, 'x'));
    } else if (kind == u"unopenable") {
        // A plain file stands where the database's folder would be, so the folder cannot be made.
        write(QStringLiteral("plainfile"), "x");
        database = dir.filePath(QStringLiteral("plainfile/history.sqlite"));
    } else if (kind == u"unwritable") {
        // A file that can be read but not written, also for root: folders stand where the
        // write-ahead log and its index go.
        {
            // Creates a valid database first, so only writing is broken.
            THistoryStore store;
            QVERIFY(store.Open(database));
        }
        QFile::remove(database + QStringLiteral("-wal"));
        QFile::remove(database + QStringLiteral("-shm"));
        QVERIFY(QDir(here.path()).mkdir(QStringLiteral("history.sqlite-wal")));
        QVERIFY(QDir(here.path()).mkdir(QStringLiteral("history.sqlite-shm")));
    } else {
        // Another instance holds the write lock for the whole run.
        {
            THistoryStore store;
            QVERIFY(store.Open(database));
        }
        // A second connection takes the exclusive lock and adds a pending row. It holds both until
        // the end of the case, past any wait the program makes.
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(database);
        QVERIFY(holder.open());
        lock = std::make_unique<QSqlQuery>(holder);
        QVERIFY(lock->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(lock->exec(QStringLiteral("INSERT INTO runs(started, state, phrases, sources, yandex_name, "
                                          "settings, host, pid) VALUES(0, 1, '[]', '[]', '', '{}', '', 0)")));
    }

    const QString phrases = write(QStringLiteral("unusable.txt"), "alpha\n");
    const QString reference = dir.filePath(QStringLiteral("reference.csv"));
    const QString out = dir.filePath(QStringLiteral("unusable.csv"));
    const QString config = configWith(QStringLiteral("unusable.ini"), database);
    // The reference run keeps no history, so its CSV is what the program writes with no database
    // in play.
    const TProgramRun plain =
        RunProgram({QStringLiteral("--batch"), phrases, QStringLiteral("--export"), reference,
                    QStringLiteral("--no-history"), QStringLiteral("--config"), config});
    QVERIFY2(plain.exitCode == 0, plain.err.constData());
    // The run with the spoiled database must still export everything and exit 0.
    const TProgramRun run = RunProgram({QStringLiteral("--batch"), phrases, QStringLiteral("--export"), out,
                                        QStringLiteral("--config"), config});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Every row is there. Rows come in the order the pages finish, which no two runs share, so
    // they compare as a set; the averages lines close both files alike.
    QList<QByteArray> got = ReadAll(out).split('\n');
    QList<QByteArray> expected = ReadAll(reference).split('\n');
    // The last field, response_ms, is the time a page took, which no two runs share.
    for (QList<QByteArray>* lines : {&got, &expected})
        for (QByteArray& line : *lines)
            line.truncate(std::max<qsizetype>(0, line.lastIndexOf(';')));
    // A header, 10 result rows, 3 closing lines and the empty piece after the last newline: 15.
    QCOMPARE(got.size(), 1 + 10 + 3 + 1);
    // The last four pieces must match in place before sorting, since sorting would hide their
    // order.
    QCOMPARE(got.mid(got.size() - 4), expected.mid(expected.size() - 4));
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(got, expected);
    // No id is reported for a run that was not kept.
    QCOMPARE(KeptRunId(run), 0);
    const QStringList errors =
        QString::fromUtf8(run.err).split(u'\n').filter(QStringLiteral("not kept in the history"));
    QCOMPARE(errors.size(), 1);
    // The line has the log form: a timestamp beginning with "20", then "Error" between tabs.
    QVERIFY2(errors[0].startsWith(QStringLiteral("20")) && errors[0].contains(QStringLiteral("\tError\t")),
             qPrintable(errors[0]));
    QVERIFY2(errors[0].contains(reason, Qt::CaseInsensitive), qPrintable(errors[0]));

    // Releases the lock, then clears the connection object before removeDatabase so that Qt drops
    // the connection.
    if (lock) {
        lock->exec(QStringLiteral("ROLLBACK"));
        lock.reset();
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }
}

void TestHistory::writeFailsDuringRun_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addRow("locked by another instance") << QStringLiteral("locked") << QStringLiteral("locked");
    // SQLite names a write refused for the file-size limit a disk I/O error (a real full disk:
    // "database or disk is full"); both take the same way through the writer.
    QTest::addRow("disk full") << QStringLiteral("full") << QStringLiteral("I/O error");
}

void TestHistory::writeFailsDuringRun() {
    // The database opens and takes a first row; then another instance holds the write lock beyond
    // the busy timeout, or the disk is full (a file-size limit stands in for it). The writer
    // reports the failure once, drops the run's later rows and its ending, and the next run is
    // written again once the cause is gone.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir here;
    const QString database = QDir(here.path()).filePath(QStringLiteral("history.sqlite"));
    THistoryWriter writer;
    // The spies record each failed(run id, message) and each runEnded(run id) the writer emits.
    QSignalSpy failed(&writer, &THistoryWriter::failed);
    QSignalSpy ended(&writer, &THistoryWriter::runEnded);
    const THistoryRunStart start{QDateTime::currentDateTime(),
                                 {QStringLiteral("alpha")},
                                 {},
                                 QStringLiteral("Яндекс"),
                                 QStringLiteral("{}")};
    QString error;
    const auto first = writer.BeginRun(database, start, error);
    QVERIFY2(first, qPrintable(error));
    TStoredRun rows;
    rows.mainTable.Open();
    rows.tagTable.Open();
    rows.logTable.Open();
    rows.mainTable.AppendRecord(
        Row(QStringLiteral("alpha"), QStringLiteral("Google"), 1, QStringLiteral("http://a/")));
    // The first row goes in while nothing blocks, so the failure below hits a run that already has
    // data.
    writer.Append(CopyNewRows(*first, rows.mainTable, 0, rows.tagTable, 0, rows.logTable, 0, 0));
    // Makes sure the row reaches the file before the lock or the size limit is set.
    writer.WaitUntilWritten();
    // A row with a megabyte of page text: more than the disk has left.
    QVariantList big = Row(QStringLiteral("alpha"), QStringLiteral("Google"), 2, QStringLiteral("http://b/"));
    big[FieldIndexOf(TResultField::Content)] = QString(1 << 20, u'ж');
    rows.mainTable.AppendRecord(big);

    QSqlDatabase holder;
    std::unique_ptr<QSqlQuery> lock;
    // Keeps the limit in force before the case so that restoreLimit can put it back.
    struct rlimit unlimited {};
    if (kind == u"locked") {
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("midrun"));
        holder.setDatabaseName(database);
        QVERIFY(holder.open());
        lock = std::make_unique<QSqlQuery>(holder);
        QVERIFY(lock->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else {
        // Writing past the limit fails with EFBIG (the signal it would raise is ignored), as
        // writing to a full disk fails with ENOSPC.
        const qint64 used =
            std::max(QFileInfo(database).size(), QFileInfo(database + QStringLiteral("-wal")).size());
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = unlimited;
        limited.rlim_cur = rlim_t(used + 65536);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
    }
    // On the normal path this runs twice, once directly and once from the guard; the second call
    // only sets the same values again.
    const auto restoreLimit = [&] {
        if (kind != u"locked") {
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            std::signal(SIGXFSZ, SIG_DFL);
        }
    };
    // Whatever fails below, the limit does not outlive this case.
    const auto guard = qScopeGuard(restoreLimit);
    // Two batches starting at row 1. The first one fails, and the second must be dropped without a
    // second failed signal.
    for (int i = 0; i < 2; ++i)
        writer.Append(CopyNewRows(*first, rows.mainTable, 1, rows.tagTable, 0, rows.logTable, 0, 0));
    writer.EndRun(*first, THistoryRunState::Completed, QDateTime::currentDateTime());
    writer.WaitUntilWritten();
    if (lock) {
        QVERIFY(lock->exec(QStringLiteral("ROLLBACK")));
        lock.reset();
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("midrun"));
    }
    restoreLimit();
    // failed carries the run id and the message; the message must name the cause.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0][0].toLongLong(), *first);
    QVERIFY2(failed[0][1].toString().contains(reason), qPrintable(failed[0][1].toString()));
    QCOMPARE(ended.size(), 0);

    // The same writer begins again on the same file; the earlier failure does not block it.
    const auto second = writer.BeginRun(database, start, error);
    QVERIFY2(second, qPrintable(error));
    // Rows 0 and 1, the small row and the big one, both fit now, which gives resultCount 2 below.
    writer.Append(CopyNewRows(*second, rows.mainTable, 0, rows.tagTable, 0, rows.logTable, 0, 0));
    writer.EndRun(*second, THistoryRunState::Completed, QDateTime::currentDateTime());
    writer.WaitUntilWritten();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended[0][0].toLongLong(), *second);

    THistoryStore store;
    QVERIFY(store.Open(database));
    const auto runs = store.ListRuns();
    QVERIFY(runs && runs->size() == 2);
    // The row written before the failure stays; the failed run was never ended.
    QCOMPARE(runs->at(0).resultCount, 1);
    QCOMPARE(runs->at(0).state, THistoryRunState::Running);
    QCOMPARE(runs->at(1).resultCount, 2);
    QCOMPARE(runs->at(1).state, THistoryRunState::Completed);
}

void TestHistory::comparison_data() {
    QTest::addColumn<QList<QVariantList>>("a");
    QTest::addColumn<QList<QVariantList>>("b");
    QTest::addColumn<QStringList>("expected");

    // Takes UTF-8 C strings because the expected lines hold Cyrillic text.
    const auto L = [](std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* s : items)
            out << QString::fromUtf8(s);
        return out;
    };
    const QString p = QStringLiteral("слон");
    const QString y = QStringLiteral("Яндекс");
    const QString g = QStringLiteral("Google");
    const auto u = [](const char* s) -> QString {
        return QStringLiteral("http://") + QString::fromLatin1(s);
    };
    // A has a1 b2 c3 d4 and B has a1 c2 e3 b4. So a is same, c 3→2 is up 1, e is new, b 2→4 is
    // down 2 and d is lost. Lines follow B's order, with lost URLs after.
    QTest::addRow("same, up, down, new and lost")
        << QList<QVariantList>{Row(p, y, 1, u("a")), Row(p, y, 2, u("b")), Row(p, y, 3, u("c")),
                               Row(p, y, 4, u("d"))}
        << QList<QVariantList>{Row(p, y, 1, u("a")), Row(p, y, 2, u("c")), Row(p, y, 3, u("e")),
                               Row(p, y, 4, u("b"))}
        << L({"слон|Яндекс|http://a|same", "слон|Яндекс|http://c|up 1", "слон|Яндекс|http://e|new",
              "слон|Яндекс|http://b|down 2", "слон|Яндекс|http://d|lost"});
    // Positions count, not table order. Google: b at 1 is lost, a 2→1 is up 1. Yandex: a 1→3 is
    // down 2. Within a phrase the Yandex lines come first, whatever order the rows were added in.
    QTest::addRow("rows out of position order, engines apart")
        << QList<QVariantList>{Row(p, g, 2, u("a")), Row(p, g, 1, u("b")), Row(p, y, 1, u("a"))}
        << QList<QVariantList>{Row(p, g, 1, u("a")), Row(p, y, 3, u("a"))}
        << L({"слон|Яндекс|http://a|down 2", "слон|Google|http://a|up 1", "слон|Google|http://b|lost"});
    // Duplicates pair up by occurrence in position order. A's a at 1 and 5 against B's a at 2, 3
    // and 4 gives 1→2 down 1 and 5→3 up 2, and B's third a is new. x is lost.
    QTest::addRow("duplicate URL matched occurrence by occurrence")
        << QList<QVariantList>{Row(p, y, 1, u("a")), Row(p, y, 2, u("x")), Row(p, y, 5, u("a"))}
        << QList<QVariantList>{Row(p, y, 2, u("a")), Row(p, y, 3, u("a")), Row(p, y, 4, u("a"))}
        << L({"слон|Яндекс|http://a|down 1", "слон|Яндекс|http://a|up 2", "слон|Яндекс|http://a|new",
              "слон|Яндекс|http://x|lost"});
    // Phrases follow A's order, with B's extra phrases after.
    QTest::addRow("phrases in one run only")
        << QList<QVariantList>{Row(QStringLiteral("old"), y, 1, u("a")), Row(p, y, 1, u("b"))}
        << QList<QVariantList>{Row(p, y, 1, u("b")), Row(QStringLiteral("new"), g, 1, u("c"))}
        << L({"old|Яндекс|http://a|lost", "слон|Яндекс|http://b|same", "new|Google|http://c|new"});
    // Phrases match case-sensitively, so x and X are different phrases.
    QTest::addRow("same URL under another phrase is another URL")
        << QList<QVariantList>{Row(QStringLiteral("x"), y, 1, u("a"))}
        << QList<QVariantList>{Row(QStringLiteral("X"), y, 1, u("a"))}
        << L({"x|Яндекс|http://a|lost", "X|Яндекс|http://a|new"});
    const QString moscow = QStringLiteral("213");
    const QString spb = QStringLiteral("2");
    // Region 2 lines come before 213, though both runs list 213 first. In 213, a 1→2 is down 1. In
    // region 2, a is new and b is lost.
    QTest::addRow("same URL in another region is another URL")
        << QList<QVariantList>{RegionRow(p, y, moscow, 1, u("a")), RegionRow(p, y, spb, 1, u("b"))}
        << QList<QVariantList>{RegionRow(p, y, moscow, 2, u("a")), RegionRow(p, y, spb, 1, u("a"))}
        << L({"слон|Яндекс|http://a|new|2", "слон|Яндекс|http://b|lost|2",
              "слон|Яндекс|http://a|down 1|213"});
    // A's rows without a region take the one region B used for that engine: Yandex a is down 1 in
    // 213, Google b is same in us.
    QTest::addRow("a run kept before regions meets the one region of the other")
        << QList<QVariantList>{Row(p, y, 1, u("a")), Row(p, g, 1, u("b"))}
        << QList<QVariantList>{RegionRow(p, y, moscow, 2, u("a")),
                               RegionRow(p, g, QStringLiteral("us"), 1, u("b"))}
        << L({"слон|Яндекс|http://a|down 1|213", "слон|Google|http://b|same|us"});
    // B has two regions, so no single region stands in: A's row is lost and B's rows are new in
    // each region.
    QTest::addRow("a run kept before regions meets two regions")
        << QList<QVariantList>{Row(p, y, 1, u("a"))}
        << QList<QVariantList>{RegionRow(p, y, moscow, 1, u("a")), RegionRow(p, y, spb, 1, u("a"))}
        << L({"слон|Яндекс|http://a|lost", "слон|Яндекс|http://a|new|2", "слон|Яндекс|http://a|new|213"});
}

void TestHistory::comparison() {
    QFETCH(QList<QVariantList>, a);
    QFETCH(QList<QVariantList>, b);
    QFETCH(QStringList, expected);

    TStoredRun runA;
    TStoredRun runB;
    runA.mainTable.Open();
    runB.mainTable.Open();
    for (const QVariantList& row : a)
        runA.mainTable.AppendRecord(row);
    for (const QVariantList& row : b)
        runB.mainTable.AppendRecord(row);
    // This overload takes only the result tables; the TComparedRun overload also carries what each
    // run collected.
    QCOMPARE(Describe(CompareRuns(runA.mainTable, runB.mainTable)), expected);
}

// A stopped run kept before regions marked what it measured with no region; compared with a run
// of one region its results stand in that region and still count as collected.
void TestHistory::comparisonOfAStoppedRunWithoutRegions() {
    const QString p = QStringLiteral("слон");
    const QString g = QStringLiteral("Google");
    TStoredRun runA;
    TStoredRun runB;
    runA.mainTable.Open();
    runB.mainTable.Open();
    runA.mainTable.AppendRecord(Row(p, g, 1, QStringLiteral("http://a")));
    runB.mainTable.AppendRecord(RegionRow(p, g, QStringLiteral("us"), 2, QStringLiteral("http://a")));
    TComparedRun a;
    a.results = &runA.mainTable;
    // The explicit empty region is A's mark from before regions; B's key uses CollectedKey's
    // default region.
    a.collected = QSet<QString>{CollectedKey(g, p, QString())};
    TComparedRun b;
    b.results = &runB.mainTable;
    b.collected = QSet<QString>{CollectedKey(g, p)};
    // The empty-region mark counts for B's one region, us, so the URL is down 1 there rather than
    // not collected.
    QCOMPARE(Describe(CompareRuns(a, b)), QStringList{QStringLiteral("слон|Google|http://a|down 1|us")});
}

void TestHistory::comparisonExport() {
    // The measures' changes and both response codes; a lost URL has no B values.
    TempConfig config;
    // UTF-8 CSV encoding, which WriteCsvLines applies below.
    config.write("[Export]\nCsvEncoding=utf-8\n");
    TStoredRun a;
    TStoredRun b;
    a.mainTable.Open();
    b.mainTable.Open();
    a.mainTable.AppendRecord(
        Row(QStringLiteral("a;b"), QStringLiteral("Google"), 3, QStringLiteral("http://u"), 5, 100, 200));
    a.mainTable.AppendRecord(
        Row(QStringLiteral("a;b"), QStringLiteral("Google"), 4, QStringLiteral("http://v"), 1, 1, 200));
    b.mainTable.AppendRecord(
        Row(QStringLiteral("a;b"), QStringLiteral("Google"), 1, QStringLiteral("http://u"), 7, 90, 404));
    const QStringList lines = ComparisonCsvLines(CompareRuns(a.mainTable, b.mainTable), true);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("keyword;engine;url;position_a;position_b;change;")));
    QVERIFY(lines[0].endsWith(QStringLiteral(";respcode_a;respcode_b;region")));
    // The phrase with a semicolon is quoted. Title words 5→7 give +2, text words 100→90 give -10,
    // the codes are 200 and 404, and the region is empty.
    QCOMPARE(lines[1], QStringLiteral("\"a;b\";Google;http://u;3;1;up 2;5;7;+2;100;90;-10;200;404;"));
    // A lost URL leaves position_b, every B value and every change empty.
    QCOMPARE(lines[2], QStringLiteral("\"a;b\";Google;http://v;4;;lost;1;;;1;;;200;;"));
    const QString file = WriteCsvLines(lines, QFileInfo(config.path()).dir().filePath(QStringLiteral("cmp")));
    // The file is the UTF-8 byte order mark, then the lines joined by CRLF with a final CRLF.
    QCOMPARE(ReadAll(file), QByteArray("\xEF\xBB\xBF") +
                                (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// A stopped run against a completed one, as stored: a phrase (or engine) the stopped run never
// reached is "not collected", never lost or new; a page whose fetch Stop cancelled stands at its
// place, so its URL is not lost; the CSV says "not collected" in its change column.
void TestHistory::comparisonWithAStoppedRun() {
    const QString g = QStringLiteral("Google");
    const QString y = QStringLiteral("Яндекс");
    const QString alpha = QStringLiteral("alpha");
    const QString beta = QStringLiteral("beta");
    THistoryStore store;
    QVERIFY2(store.Open(dir.filePath(QStringLiteral("stopped/h.sqlite"))), qPrintable(store.LastError()));
    // Both runs start with the same phrases and sources, so the differences come only from rows
    // and marks.
    const auto begin = [&] {
        return store.BeginRun({QDateTime::currentDateTime(),
                               {alpha, beta},
                               {{g, QStringLiteral("html")}, {y, QStringLiteral("html")}},
                               y,
                               QStringLiteral("{}")});
    };
    TStoredRun rowsA;
    rowsA.mainTable.Open();
    rowsA.mainTable.AppendRecord(Row(alpha, g, 1, QStringLiteral("http://u1")));
    rowsA.mainTable.AppendRecord(Row(alpha, g, 2, QStringLiteral("http://u2")));
    rowsA.mainTable.AppendRecord(Row(beta, g, 1, QStringLiteral("http://u3")));
    rowsA.mainTable.AppendRecord(Row(beta, y, 1, QStringLiteral("http://u4")));
    const auto idA = begin();
    QVERIFY(idA);
    QVERIFY(
        store.AppendBatch(CopyNewRows(*idA, rowsA.mainTable, 0, rowsA.tagTable, 0, rowsA.logTable, 0, 0)));
    QVERIFY(store.EndRun(*idA, THistoryRunState::Completed, QDateTime::currentDateTime()));

    // Stopped once Google was done with "alpha": u1 measured, u2 found but its fetch cancelled;
    // Yandex and "beta" never reached.
    TStoredRun rowsB;
    rowsB.mainTable.Open();
    rowsB.mainTable.AppendRecord(Row(alpha, g, 1, QStringLiteral("http://u1")));
    const auto idB = begin();
    QVERIFY(idB);
    QVERIFY(
        store.AppendBatch(CopyNewRows(*idB, rowsB.mainTable, 0, rowsB.tagTable, 0, rowsB.logTable, 0, 0)));
    // found lists each URL the search returned with its place, u2 included, whose page was never
    // fetched. asked lists the engine and phrase pairs that were searched.
    THistoryBatch marks;
    marks.runId = *idB;
    marks.found = {{g, alpha, 1, QStringLiteral("http://u1"), {}, {}},
                   {g, alpha, 2, QStringLiteral("http://u2"), {}, {}}};
    marks.asked = {{g, alpha}};
    QVERIFY(store.AppendResumeRows(marks));
    QVERIFY(store.EndRun(*idB, THistoryRunState::Stopped, QDateTime::currentDateTime()));

    TStoredRun a;
    TStoredRun b;
    QVERIFY(a.Load(store, *idA, true) && b.Load(store, *idB, true));
    TComparedRun compareA;
    TComparedRun compareB;
    // Each TComparedRun gets its results table plus what the store records that run collected.
    QVERIFY(ReadComparedRun(store, a.info, a.mainTable, compareA));
    QVERIFY(ReadComparedRun(store, b.info, b.mainTable, compareB));
    const QList<TComparisonRow> rows = CompareRuns(compareA, compareB);
    QCOMPARE(Describe(rows), (QStringList{QStringLiteral("alpha|Google|http://u1|same"),
                                          QStringLiteral("alpha|Google|http://u2|same"),
                                          QStringLiteral("beta|Яндекс|http://u4|not collected"),
                                          QStringLiteral("beta|Google|http://u3|not collected")}));
    // The cancelled page has its place and no measures; the other way round nothing is new either.
    QCOMPARE(rows[1].positionB, std::optional<int>(2));
    QVERIFY(!rows[1].textWordsB && !rows[1].respCodeB);
    QCOMPARE(Describe(CompareRuns(compareB, compareA)).filter(QStringLiteral("beta")),
             (QStringList{QStringLiteral("beta|Яндекс|http://u4|not collected"),
                          QStringLiteral("beta|Google|http://u3|not collected")}));

    const QStringList lines = ComparisonCsvLines(rows, true);
    // u2: positions 2 and 2, A's 3, 100 and 200, with empty B values and changes.
    QCOMPARE(lines[2], QStringLiteral("alpha;Google;http://u2;2;2;same;3;;;100;;;200;;"));
    // u3: only A's values, and "not collected" in the change column.
    QCOMPARE(lines[4], QStringLiteral("beta;Google;http://u3;1;;not collected;3;;;100;;;200;;"));
}

// Two stored runs that asked Yandex in two regions (213 and 2) and Google in one, compared as
// --compare does: a URL moves within its region only, and the file names the region last. The
// newer run stopped after region 213 of "beta": its region 2 is not collected, never lost.
void TestHistory::comparisonPerRegion() {
    const QString g = QStringLiteral("Google");
    const QString y = QStringLiteral("Яндекс");
    const QString alpha = QStringLiteral("alpha");
    const QString beta = QStringLiteral("beta");
    const QString moscow = QStringLiteral("213");
    const QString spb = QStringLiteral("2");
    const QString us = QStringLiteral("us");
    TempConfig config;
    const QDir here = QFileInfo(config.path()).dir();
    const QString database = here.filePath(QStringLiteral("regions.sqlite"));
    config.write("[History]\nDatabase=" + database.toUtf8() + "\n[Export]\nCsvEncoding=utf-8\n");
    QList<qint64> ids;
    {
        THistoryStore store;
        QVERIFY2(store.Open(database), qPrintable(store.LastError()));
        const auto keep = [&](const QList<QVariantList>& rows, THistoryRunState state,
                              const THistoryBatch* marks) {
            const auto id = store.BeginRun({QDateTime::currentDateTime(),
                                            {alpha, beta},
                                            {{g, QStringLiteral("html")}, {y, QStringLiteral("html")}},
                                            y,
                                            QStringLiteral("{}")});
            QVERIFY(id);
            TStoredRun run;
            run.mainTable.Open();
            for (const QVariantList& row : rows)
                run.mainTable.AppendRecord(row);
            QVERIFY(
                store.AppendBatch(CopyNewRows(*id, run.mainTable, 0, run.tagTable, 0, run.logTable, 0, 0)));
            if (marks) {
                // Copies the marks so that each run's marks carry its own id.
                THistoryBatch own = *marks;
                own.runId = *id;
                QVERIFY(store.AppendResumeRows(own));
            }
            QVERIFY(store.EndRun(*id, state, QDateTime::currentDateTime()));
            ids << *id;
        };
        const auto u = [](const char* s) -> QString {
            return QStringLiteral("http://") + QString::fromLatin1(s);
        };
        keep({RegionRow(alpha, y, moscow, 1, u("a")), RegionRow(alpha, y, moscow, 2, u("b")),
              RegionRow(alpha, y, spb, 1, u("b")), RegionRow(alpha, y, spb, 2, u("a")),
              RegionRow(alpha, g, us, 1, u("a")), RegionRow(beta, y, moscow, 1, u("c")),
              RegionRow(beta, y, spb, 1, u("d"))},
             THistoryRunState::Completed, nullptr);
        // The newer run: "a" and "b" changed places in Moscow, nowhere else; stopped after
        // region 213 of "beta".
        THistoryBatch marks;
        // asked holds alpha for both engines and nothing for beta. Yet beta's region 213 row below
        // compares as same and only its region 2 is not collected.
        marks.asked = {{y, alpha}, {g, alpha}};
        keep({RegionRow(alpha, y, moscow, 1, u("b")), RegionRow(alpha, y, moscow, 2, u("a")),
              RegionRow(alpha, y, spb, 1, u("b")), RegionRow(alpha, y, spb, 2, u("a")),
              RegionRow(alpha, g, us, 1, u("a")), RegionRow(beta, y, moscow, 1, u("c"))},
             THistoryRunState::Stopped, &marks);
    }
    QCOMPARE(ids.size(), 2);
    const QString out = here.filePath(QStringLiteral("cmp.csv"));
    // 0 is success, as for a program exit status.
    QCOMPARE(RunCompareExport(ids[0], ids[1], out), 0);
    const QStringList lines =
        QString::fromUtf8(ReadAll(out).mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList expected{
        QStringLiteral("keyword;engine;url;position_a;position_b;change;SiteTitle_words_a;"
                       "SiteTitle_words_b;SiteTitle_words_change;plaintext_words_a;"
                       "plaintext_words_b;plaintext_words_change;respcode_a;respcode_b;region")};
    const auto line = [](const QString& phrase, const QString& engine, const char* url, const QString& a,
                         const QString& b, const QString& change, const QString& region) {
        // A line with no B value ends in an empty respcode_b before the region. A matched line
        // repeats A's 3, 100 and 200 with zero changes.
        const QString measures =
            b.isEmpty() ? QStringLiteral("3;;;100;;;200;") : QStringLiteral("3;3;0;100;100;0;200;200");
        return QStringList{phrase,   engine, QStringLiteral("http://") + QString::fromLatin1(url),
                           a,        b,      change,
                           measures, region}
            .join(u';');
    };
    const QString n1 = QStringLiteral("1");
    const QString n2 = QStringLiteral("2");
    // Within alpha: Yandex region 2, then Yandex 213, then Google. Within beta: region 2, then
    // 213.
    expected << line(alpha, y, "b", n1, n1, QStringLiteral("same"), spb)
             << line(alpha, y, "a", n2, n2, QStringLiteral("same"), spb)
             << line(alpha, y, "b", n2, n1, QStringLiteral("up 1"), moscow)
             << line(alpha, y, "a", n1, n2, QStringLiteral("down 1"), moscow)
             << line(alpha, g, "a", n1, n1, QStringLiteral("same"), us)
             << line(beta, y, "d", n1, QString(), QStringLiteral("not collected"), spb)
             << line(beta, y, "c", n1, n1, QStringLiteral("same"), moscow);
    QCOMPARE(lines, expected);
}

void TestHistory::comparisonExportGuarded_data() {
    QTest::addColumn<QByteArray>("guard"); // the [Export] line, empty for the default
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("phraseCell");
    QTest::addColumn<QString>("urlCell");
    const QString link = QStringLiteral("=HYPERLINK(\"http://evil.example/\",\"x\")");
    // The guard puts an apostrophe before the formula; CSV quoting then wraps the cell and doubles
    // its quotes.
    const QString quotedGuarded = QStringLiteral("\"'=HYPERLINK(\"\"http://evil.example/\"\",\"\"x\"\")\"");
    QTest::addRow("link formula in the phrase") << QByteArray() << link << QStringLiteral("http://a/")
                                                << quotedGuarded << QStringLiteral("http://a/");
    // Cells starting with @ and - are guarded too, in the phrase column and in the URL column.
    QTest::addRow("at sign and minus") << QByteArray() << QStringLiteral("@SUM(1)") << QStringLiteral("-2+3")
                                       << QStringLiteral("'@SUM(1)") << QStringLiteral("'-2+3");
    QTest::addRow("plain texts untouched")
        << QByteArray() << QStringLiteral("слон") << QStringLiteral("http://a/") << QStringLiteral("слон")
        << QStringLiteral("http://a/");
    // With CsvFormulaGuard=0 a leading plus sign stays as written.
    QTest::addRow("guard off") << QByteArray("CsvFormulaGuard=0\n") << QStringLiteral("+7")
                               << QStringLiteral("http://a/") << QStringLiteral("+7")
                               << QStringLiteral("http://a/");
}

// --compare writes its file through the same formula guard as every other export: two stored
// runs with a hostile phrase and URL, compared as the command line does.
void TestHistory::comparisonExportGuarded() {
    QFETCH(QByteArray, guard);
    QFETCH(QString, phrase);
    QFETCH(QString, url);
    QFETCH(QString, phraseCell);
    QFETCH(QString, urlCell);
    TempConfig config;
    const QDir here = QFileInfo(config.path()).dir();
    const QString database = here.filePath(QStringLiteral("history.sqlite"));
    config.write("[History]\nDatabase=" + database.toUtf8() + "\n[Export]\nCsvEncoding=utf-8\n" + guard);

    THistoryWriter writer;
    QList<qint64> ids;
    // Each run is begun, given one row, ended and waited for before the next, so ids[0] is the
    // older run.
    for (int run = 0; run < 2; ++run) {
        QString error;
        const auto id = writer.BeginRun(
            database,
            {QDateTime::currentDateTime(), {phrase}, {}, QStringLiteral("Яндекс"), QStringLiteral("{}")},
            error);
        QVERIFY2(id, qPrintable(error));
        TStoredRun rows;
        rows.mainTable.Open();
        rows.tagTable.Open();
        rows.logTable.Open();
        // Position 1 in the first run and 2 in the second, so the line reads down 1.
        rows.mainTable.AppendRecord(Row(phrase, QStringLiteral("Google"), 1 + run, url));
        writer.Append(CopyNewRows(*id, rows.mainTable, 0, rows.tagTable, 0, rows.logTable, 0, 0));
        writer.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime());
        writer.WaitUntilWritten();
        ids << *id;
    }
    const QString out = here.filePath(QStringLiteral("cmp.csv"));
    QCOMPARE(RunCompareExport(ids[0], ids[1], out), 0);
    const QStringList lines =
        QString::fromUtf8(ReadAll(out).mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1],
             QStringLiteral("%1;Google;%2;1;2;down 1;3;3;0;100;100;0;200;200;").arg(phraseCell, urlCell));
}

// Runs the cases without a GUI application; the moc include supplies the Q_OBJECT code for a class
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
