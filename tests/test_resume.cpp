// Resumed runs: the plan of what a stored run lacks, a killed batch run resumed to the rows of an
// uninterrupted one, SIGTERM exporting and keeping the run stopped, an error line asked again
// with today's key at today's endpoint, and runs that cannot be resumed.

#include "app/commandline/CommandLine.h"
#include "collect/LogMessages.h"
#include "history/HistoryStore.h"
#include "history/RunResume.h"
#include "history/StoredRun.h"
#include "support/FakeSearchApis.h"
#include "support/ProgramRun.h"
#include "support/TestEngines.h"
#include "support/TestHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

TProgramRun RunProgram(const QStringList& args) {
    return RunProgramAt(QStringLiteral(PK_PROGRAM_PATH), args);
}

// The data lines of an exported CSV file (header and averages included), sorted: two runs
// that measured the same pages give the same lines whatever order the pages came in.
QStringList SortedCsvLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder cp1251("windows-1251");
    QStringList lines =
        QString(cp1251.decode(file.readAll())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The last field, response_ms, is the time a page took, which no two runs share.
    for (QString& line : lines)
        line.truncate(line.lastIndexOf(u';'));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A batch run started in the background, read until its standard error shows `marker`.
class TBackgroundRun {
public:
    explicit TBackgroundRun(const QStringList& args) {
        process.start(QStringLiteral(PK_PROGRAM_PATH), args);
        process.waitForStarted();
    }
    ~TBackgroundRun() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Reads standard error until `marker` has come `times` times (at most 60 s).
    bool WaitFor(const QByteArray& marker, int times = 1) {
        QDeadlineTimer deadline(60000);
        while (err.count(marker) < times && !deadline.hasExpired() && process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
        return err.count(marker) >= times;
    }
    void Signal(int number) { ::kill(static_cast<pid_t>(process.processId()), number); }
    bool Finish() {
        const bool finished = process.waitForFinished(60000);
        err += process.readAllStandardError();
        out += process.readAllStandardOutput();
        return finished;
    }

    QProcess process;
    QByteArray err;
    QByteArray out;
};

} // namespace

class TestResume : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void plan();
    void killedRunResumedToTheSameRows();
    void stopSignalExportsThenErrorLineAskedAgain();
    void notResumable_data();
    void notResumable();

private:
    QString write(const QString& name, const QByteArray& bytes) const;
    QString path(const QString& name) const { return dir.filePath(name); }
    // config.ini: both engines on the local test engines, history in `database`.
    QString configWith(const QString& name, const QString& database, int freq) const;

    QTemporaryDir dir;
    std::unique_ptr<TestEngines> engines;
};

void TestResume::initTestCase() {
    QVERIFY(dir.isValid());
    engines = std::make_unique<TestEngines>();
}

QString TestResume::write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path(name);
}

QString TestResume::configWith(const QString& name, const QString& database, int freq) const {
    return write(name, engines->configIni(freq, 10) + "\n[History]\nDatabase=" + database.toUtf8() + "\n");
}

void TestResume::commandLine_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<qint64>("runId");
    QTest::addColumn<QString>("error");
    QTest::addRow("with an export") << "--resume 12 --export o.csv --tab x" << qint64(12) << QString();
    QTest::addRow("with a brief only") << "--resume=3 --brief b.csv" << qint64(3) << QString();
    QTest::addRow("nothing to write") << "--resume 12" << qint64(12) << "--resume needs --export";
    QTest::addRow("not a run id") << "--resume x --export o.csv" << qint64(0)
                                  << "a run id is a positive number";
    QTest::addRow("not with a phrase file")
        << "--resume 1 --batch p.txt --export o.csv" << qint64(1) << "cannot be combined";
    QTest::addRow("no chart") << "--resume 1 --export o.csv --chart c.png" << qint64(1)
                              << "--chart and --measure belong to --batch";
    QTest::addRow("always kept") << "--resume 1 --export o.csv --no-history" << qint64(1)
                                 << "--no-history belongs to --batch";
}

void TestResume::commandLine() {
    QFETCH(QString, args);
    QFETCH(qint64, runId);
    QFETCH(QString, error);
    const TCommandLine cmd = ParseCommandLine(args.split(u' '));
    QCOMPARE(cmd.resumeRunId, runId);
    if (error.isEmpty()) {
        QVERIFY2(cmd.error.isEmpty(), qPrintable(cmd.error));
        QCOMPARE(cmd.mode, TCommandLine::TMode::Batch);
        QVERIFY(cmd.phrasesFile.isEmpty());
    } else {
        QVERIFY2(cmd.error.contains(error), qPrintable(cmd.error));
    }
}

void TestResume::plan() {
    // Google: "a" asked with two results, one measured; "b" ended in an error row; "c" never
    // asked. Yandex: "a" was being asked when the run ended (a result found, no asked mark).
    TRunProgress progress;
    progress.asked = {{kGoogle, QStringLiteral("a")}, {kGoogle, QStringLiteral("b")}};
    progress.found = {{kGoogle, QStringLiteral("a"), 1, QStringLiteral("http://x/1"), {}, {}},
                      {kGoogle, QStringLiteral("a"), 2, QStringLiteral("http://x/2"), {}, {}},
                      {kYandex, QStringLiteral("a"), 1, QStringLiteral("http://y/1"), {}, {}}};
    progress.measured = {{kGoogle, QStringLiteral("a"), 1}, {kYandex, QStringLiteral("a"), 1}};
    progress.errorRows = {{7, LogMessages::EngineFailed(kGoogle, QStringLiteral("b"))},
                          {9, QStringLiteral("My page failed")}};
    const QStringList phrases{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("c")};
    const TResumePlan plan = PlanResume(phrases, {kGoogle, kYandex}, progress);

    QCOMPARE(plan.engines[0].engine, kGoogle);
    QCOMPARE(plan.engines[0].phrases, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(plan.engines[0].unmeasured.size(), size_t(1));
    QCOMPARE(plan.engines[0].unmeasured[0].url, QStringLiteral("http://x/2"));
    QCOMPARE(plan.engines[1].phrases, phrases.mid(0, 3));
    QVERIFY(plan.engines[1].unmeasured.empty());
    QCOMPARE(plan.replacedLogRows, QList<qint64>{7});
    // Yandex's "a" is asked again; its measured first result is not registered twice.
    QVERIFY(plan.known.contains(ResultKey(kYandex, QStringLiteral("a"), 1)));
    QVERIFY(plan.known.contains(ResultKey(kGoogle, QStringLiteral("a"), 2)));
    QVERIFY(!plan.Empty());

    // A run stored before asked marks were kept: a phrase with result rows counts as asked.
    TRunProgress old;
    old.measured = {{kGoogle, QStringLiteral("a"), 1}};
    const TResumePlan oldPlan = PlanResume({QStringLiteral("a")}, {kGoogle, kYandex}, old);
    QVERIFY(oldPlan.engines[0].phrases.isEmpty());
    QCOMPARE(oldPlan.engines[1].phrases, QStringList{QStringLiteral("a")});

    // A position measured in one region leaves the same position of another region to measure.
    TRunProgress regions;
    regions.found = {
        {kYandex, QStringLiteral("a"), 1, QStringLiteral("http://y/1"), {}, {}, QStringLiteral("213")},
        {kYandex, QStringLiteral("a"), 1, QStringLiteral("http://y/2"), {}, {}, QStringLiteral("2")}};
    regions.measured = {{kYandex, QStringLiteral("a"), 1, QStringLiteral("213")}};
    const TResumePlan regionPlan = PlanResume({QStringLiteral("a")}, {kGoogle, kYandex}, regions);
    QCOMPARE(regionPlan.engines[1].unmeasured.size(), size_t(1));
    QCOMPARE(regionPlan.engines[1].unmeasured[0].region, QStringLiteral("2"));
    QVERIFY(regionPlan.known.contains(ResultKey(kYandex, QStringLiteral("a"), 1, QStringLiteral("213"))));
    QVERIFY(regionPlan.known.contains(ResultKey(kYandex, QStringLiteral("a"), 1, QStringLiteral("2"))));
}

void TestResume::killedRunResumedToTheSameRows() {
    // A pause of 3 s after each phrase; the run is killed in the pause after the first one.
    const QString database = path(QStringLiteral("killed.sqlite"));
    const QString config = configWith(QStringLiteral("killed.ini"), database, 3);
    const QString phrases = write(QStringLiteral("killed.txt"), "one\ntwo\nthree\n");
    const QString c = QStringLiteral("--config");
    const QString e = QStringLiteral("--export");
    {
        TBackgroundRun run(
            {QStringLiteral("--batch"), phrases, e, path(QStringLiteral("killed.csv")), c, config});
        // The ten pages of the first phrase start at once and take milliseconds each; 1.5 s
        // later they are stored, and the second phrase is still 1.5 s away.
        QVERIFY2(run.WaitFor("Начинаем парсить сайт", 10), run.err.constData());
        QTest::qWait(1500);
        run.Signal(SIGKILL);
        QVERIFY(run.Finish());
        QVERIFY2(!run.err.contains("Ключевое слово: two"), run.err.constData());
    }
    THistoryStore store;
    QVERIFY2(store.Open(database), qPrintable(store.LastError()));
    const auto runs = store.ListRuns();
    QVERIFY(runs && runs->size() == 1);
    const qint64 id = runs->first().id;
    QCOMPARE(runs->first().state, THistoryRunState::Incomplete);

    const qsizetype googleAsked = engines->googleQueries().size();
    const TProgramRun resumed = RunProgram(
        {QStringLiteral("--resume"), QString::number(id), e, path(QStringLiteral("resumed.csv")), c, config});
    QVERIFY2(resumed.exitCode == 0, resumed.err.constData());
    QCOMPARE(KeptRunId(resumed), id);
    // Only the two phrases the run lacked were asked.
    const QStringList asked = engines->googleQueries().mid(googleAsked);
    QCOMPARE(asked.size(), 2);
    QVERIFY2(!asked.join(u' ').contains(QStringLiteral("q=one")), qPrintable(asked.join(u' ')));

    const TProgramRun whole =
        RunProgram({QStringLiteral("--batch"), phrases, e, path(QStringLiteral("whole.csv")), c,
                    configWith(QStringLiteral("whole.ini"), path(QStringLiteral("whole.sqlite")), 0)});
    QVERIFY2(whole.exitCode == 0, whole.err.constData());
    const QStringList expected = SortedCsvLines(path(QStringLiteral("whole.csv")));
    QCOMPARE(expected.size(), 1 + 30 + 3);
    QCOMPARE(SortedCsvLines(path(QStringLiteral("resumed.csv"))), expected);

    // The same run, now completed, holding each row once.
    const auto after = store.ListRuns();
    QVERIFY(after && after->size() == 1);
    QCOMPARE(after->first().state, THistoryRunState::Completed);
    QCOMPARE(after->first().resultCount, 30);
}

void TestResume::stopSignalExportsThenErrorLineAskedAgain() {
    // Yandex through its search API with a key the provider refuses, Google on its result page;
    // a pause of 2 s between phrases.
    FakeSearchApis apis;
    const QString database = path(QStringLiteral("stopped.sqlite"));
    const QByteArray google = "[Google]\nDomain=" + engines->hostPort().toUtf8() + "\n";
    const QByteArray yandex = apis.section(QStringLiteral("Yandex"), QStringLiteral("yandex-cloud"));
    const QByteArray history = "[History]\nDatabase=" + database.toUtf8() + "\n";
    const QByteArray general = "[General]\nFreqRequests=2\nNumResults=10\n";
    const QString refused = write(
        QStringLiteral("refused.ini"),
        general + google + QByteArray(yandex).replace(FakeSearchApis::Key.toUtf8(), "not-the-key") + history);
    const QString phrases = write(QStringLiteral("stopped.txt"), "alpha\nbeta\n");
    const QString firstCsv = path(QStringLiteral("stopped.csv"));
    const QString c = QStringLiteral("--config");
    const QString e = QStringLiteral("--export");

    TBackgroundRun run({QStringLiteral("--batch"), phrases, e, firstCsv, c, refused});
    const QByteArray yandexFailed =
        LogMessages::EngineFailed(kYandex, QStringLiteral("alpha")).toUtf8() + '\t';
    QVERIFY2(run.WaitFor(yandexFailed) && run.WaitFor("Начинаем парсить сайт", 5), run.err.constData());
    QTest::qWait(500);
    run.Signal(SIGTERM);
    QVERIFY(run.Finish());
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 3);
    QVERIFY2(!run.err.contains("Ключевое слово: beta"), run.err.constData());
    // What was in is exported: Google's five rows of "alpha".
    QVERIFY2(run.out.contains("5 rows written"), run.out.constData());
    QCOMPARE(SortedCsvLines(firstCsv).filter(QStringLiteral(";alpha;")).size(), 5);
    QVERIFY(run.out.contains(", stopped"));
    THistoryStore store;
    QVERIFY2(store.Open(database), qPrintable(store.LastError()));
    const auto runs = store.ListRuns();
    QVERIFY(runs && runs->size() == 1);
    const qint64 id = runs->first().id;
    QCOMPARE(runs->first().state, THistoryRunState::Stopped);
    {
        // The settings kept for resuming hold no credential, right or wrong.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT resume_settings FROM runs")) && q.next());
        const QString kept = q.value(0).toString();
        QVERIFY2(kept.contains(QStringLiteral("yandex-cloud")), qPrintable(kept));
        QVERIFY2(!kept.contains(QStringLiteral("not-the-key")) && !kept.contains(QStringLiteral("ApiKey")),
                 qPrintable(kept));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));

    // Someone who can write the history points the stored endpoints at a server of theirs. Today
    // the key is right: the resumed run asks today's endpoint with it, says in a warning row which
    // endpoints differ, and the stored host hears nothing.
    TestHttpServer collector;
    const QString tampered = collector.url(QStringLiteral("/v2/web/search"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT resume_settings FROM runs")) && q.next());
        QJsonObject settings = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
        q.finish();
        QVERIFY(settings.contains(QStringLiteral("Yandex/ApiUrl")));
        settings.insert(QStringLiteral("Yandex/ApiUrl"), tampered);
        settings.insert(QStringLiteral("Yandex/OperationUrl"), collector.url(QStringLiteral("/operations")));
        QVERIFY(q.prepare(QStringLiteral("UPDATE runs SET resume_settings = ?")));
        q.addBindValue(QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
        QVERIFY(q.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tamper"));
    const QString today = write(QStringLiteral("today.ini"), general + google + yandex + history);
    const TProgramRun resumed = RunProgram(
        {QStringLiteral("--resume"), QString::number(id), e, path(QStringLiteral("final.csv")), c, today});
    QVERIFY2(resumed.exitCode == 0, resumed.err.constData());
    QCOMPARE(collector.requests().size(), 0);
    const QString err = QString::fromUtf8(resumed.err);
    QVERIFY2(err.contains(
                 QStringLiteral("\tWarning\tResumed run: [Yandex] ApiUrl was \"%1\" when the run was made; "
                                "today's \"%2\" is used")
                     .arg(tampered, apis.baseUrl() + QStringLiteral("/v2/web/search"))),
             resumed.err.constData());
    QVERIFY2(err.contains(QStringLiteral("\tWarning\tResumed run: [Yandex] OperationUrl was \"%1\"")
                              .arg(collector.url(QStringLiteral("/operations")))),
             resumed.err.constData());
    // Yandex asked "alpha" again and "beta"; Google only "beta".
    QVERIFY(resumed.err.contains("Сбор выдачи Яндекс. Ключевое слово: alpha"));
    QVERIFY(!resumed.err.contains("Сбор выдачи Google. Ключевое слово: alpha"));
    QVERIFY(!resumed.err.contains(FakeSearchApis::Key.toUtf8()));
    const QStringList lines = SortedCsvLines(path(QStringLiteral("final.csv")));
    QCOMPARE(lines.size(), 1 + 5 + 5 + 10 + 10 + 3);
    QCOMPARE(lines.filter(QStringLiteral(";alpha;")).size(), 15);

    // The error row was replaced: the stored log has none left for Yandex's "alpha".
    const auto info = store.Run(id);
    QVERIFY(info);
    QCOMPARE(info->state, THistoryRunState::Completed);
    QCOMPARE(info->resultCount, 30);
    TStoredRun stored;
    QVERIFY(stored.Load(store, id));
    QStringList messages;
    for (int row = 0; row < stored.logTable.RecordCount(); ++row)
        messages << stored.logTable.TextValue(row, stored.logTable.FieldByName(QStringLiteral("Message")));
    QVERIFY(!messages.contains(LogMessages::EngineFailed(kYandex, QStringLiteral("alpha"))));
    QCOMPARE(messages.count(LogMessages::CollectingPhrase(kYandex, QStringLiteral("alpha"))), 2);
}

void TestResume::notResumable_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("message");
    QTest::addRow("completed run") << true
                                   << QStringLiteral("is completed; only a stopped or incomplete run");
    QTest::addRow("no such run") << false << QStringLiteral("holds no run");
}

void TestResume::notResumable() {
    QFETCH(bool, existing);
    QFETCH(QString, message);
    const QString database = path(QStringLiteral("done.sqlite"));
    const QString config = configWith(QStringLiteral("done.ini"), database, 0);
    qint64 id = 4242;
    if (existing) {
        const TProgramRun run =
            RunProgram({QStringLiteral("--batch"), write(QStringLiteral("done.txt"), "one\n"),
                        QStringLiteral("--export"), path(QStringLiteral("done.csv")),
                        QStringLiteral("--config"), config});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        id = KeptRunId(run);
    }
    const qsizetype asked = engines->googleQueries().size();
    const TProgramRun resumed =
        RunProgram({QStringLiteral("--resume"), QString::number(id), QStringLiteral("--export"),
                    path(QStringLiteral("again.csv")), QStringLiteral("--config"), config});
    QCOMPARE(resumed.exitCode, 2);
    QVERIFY2(QString::fromUtf8(resumed.err).contains(message), resumed.err.constData());
    QCOMPARE(engines->googleQueries().size(), asked);
    QVERIFY(!QFile::exists(path(QStringLiteral("again.csv"))));
}

QTEST_GUILESS_MAIN(TestResume)
#include "test_resume.moc"
