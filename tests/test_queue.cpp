// Runs spread over several workers on a PostgreSQL history the test starts itself: worker
// processes of the real program sharing one run, a worker killed in its claim, a claim whose
// lease ran out, the export that waits for the run, --queue-status, and what is refused.

#include "history/HistoryBatch.h"
#include "history/StoredRun.h"
#include "history/WorkQueue.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "support/FakeSearchApis.h"
#include "support/PostgresServer.h"
#include "support/ProgramRun.h"
#include "support/ResultRows.h"
#include "support/TestEngines.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Path of the built program that every worker, export and status run in these tests starts; it
// comes from a macro the build defines.
const QString kProgram = QStringLiteral(PK_PROGRAM_PATH);

// Each started program gets the test's environment without PGPASSWORD. Its PostgreSQL client then
// cannot take a password from the environment and must use the one written in the config, which
// the password checks below rely on.
QProcessEnvironment Environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    return env;
}

// A worker or an export of the built program, running beside the test.
class TProgram final {
public:
    // Starts the program at once with the given arguments. The result of waitForStarted is not
    // checked, so a program that fails to start shows up only later, in Finish.
    explicit TProgram(const QStringList& args) {
        process.setProcessEnvironment(Environment());
        // Into files: a pipe that nobody reads while the test waits for another program would
        // fill up and stop this one.
        process.setStandardOutputFile(files.filePath(QStringLiteral("out")));
        process.setStandardErrorFile(files.filePath(QStringLiteral("err")));
        process.start(kProgram, args);
        process.waitForStarted();
    }
    // The operating system's process id. --queue-status lists it per worker, and
    // threeWorkersShareOneRun compares those ids with these.
    qint64 Pid() const { return process.processId(); }
    // A kill gives the program no chance to release what it holds, which is what the killed-worker
    // test needs. Waiting afterwards lets the process state settle before anything reads it.
    void Kill() {
        process.kill();
        process.waitForFinished();
    }
    bool Running() const { return process.state() == QProcess::Running; }
    // Waits three minutes by default. On timeout the program is killed and a default TProgramRun
    // without output comes back. A crash gives exit code -1, so it never passes as exit 0. Both
    // files are read only after the process ended, so they are complete.
    TProgramRun Finish(int timeoutMs = 180000) {
        TProgramRun run;
        if (!process.waitForFinished(timeoutMs)) {
            Kill();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = ReadAll(files.filePath(QStringLiteral("out")));
        run.err = ReadAll(files.filePath(QStringLiteral("err")));
        return run;
    }

private:
    // Holds the out and err files. Declared before process, it exists before the process starts
    // writing and is destroyed after it.
    QTemporaryDir files;
    QProcess process;
};

// A result row of `phrase` with one tag, as a claim's run would have stored it.
void AddResult(TStoredRun& tables, const QString& phrase, const QString& url) {
    // The tables are opened on first use only, so the same TStoredRun can take several calls to
    // AddResult.
    for (TMemTable* table : {&tables.mainTable, &tables.tagTable, &tables.logTable}) {
        if (!table->Active())
            table->Open();
    }
    tables.mainTable.AppendRecord(TResultRow()
                                      .Set(TResultField::Num, 1)
                                      .Set(TResultField::Engine, QStringLiteral("Google"))
                                      .Set(TResultField::RespCode, 200)
                                      .Set(TResultField::Keyword, phrase)
                                      .Set(TResultField::Url, url));
    // The tag's parent is the main table's record count just after the append, that is the number
    // of the row just added. Two calls on one TStoredRun give parents 1 and 2, as
    // expiredClaimKeepsNoRows expects.
    tables.tagTable.AppendRecord({QStringLiteral("h1"), url, tables.mainTable.RecordCount()});
}

} // namespace

// QtTest runs the private slots in declaration order, initTestCase first. Each test creates a
// database of its own on the one shared server, so queues, runs and rows of one test do not mix
// with another's.
class TestQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void threeWorkersShareOneRun();
    void killedWorkersPhrasesClaimedAgain();
    void expiredClaimKeepsNoRows();
    void lostClaimIsNotAskedFurther();
    void workersUnderLoadAskEachPhraseOnce();
    void exportWaitsForTheRun();
    void unstorableRowsDoNotStopTheQueue();
    void refused_data();
    void refused();

private:
    // Writes bytes to a file in the test's temporary folder, replacing any earlier content. It
    // returns the path even when the file could not be opened.
    QString write(const QString& name, const QByteArray& bytes) const;
    // A config.ini for the engines and the database `name` of the server.
    QString config(const TestEngines& engines, const QString& name, int leaseSeconds) const;
    // Arguments of a queue worker: the phrases file after --batch, the queue's name after --queue
    // and the config after --config.
    QStringList workerArgs(const QString& phrases, const QString& queue, const QString& configFile) const;
    // Rows of a query on database `name`, each a list of its values.
    QList<QVariantList> select(const QString& name, const QString& sql);
    // The run's start, as a worker makes it for `lines`.
    static THistoryRunStart start(const QStringList& lines);

    // Temporary folder for every test's configs, phrase files and exports.
    QTemporaryDir dir;
    // The PostgreSQL server that initTestCase starts; every test creates its databases on it.
    std::unique_ptr<TestPostgres> server;
};

// Without PostgreSQL's binaries or Qt's QPSQL driver, the whole class is skipped. It fails instead
// when CI or PK_TEST is set, so an automated run cannot pass without having run anything.
void TestQueue::initTestCase() {
    QVERIFY(dir.isValid());
    if (TestPostgres::BinFolder().isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        if (qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("PK_TEST"))
            QFAIL("PostgreSQL or Qt's driver for it is not installed");
        QSKIP("PostgreSQL or Qt's driver for it is not installed (./pk test installs both)");
    }
    server = std::make_unique<TestPostgres>();
    QVERIFY2(server->Started(), qPrintable(server->Error()));
}

QString TestQueue::write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// Written to `name`.ini, so a later call with the same name replaces the file. The lease in
// seconds goes under [Queue], after the engines' part from configIni and the [History] address and
// password.
QString TestQueue::config(const TestEngines& engines, const QString& name, int leaseSeconds) const {
    return write(name + QStringLiteral(".ini"),
                 engines.configIni(0, 10) + "\n[History]\nDatabase=" + server->Uri(name).toUtf8() +
                     "\nPassword=" + server->Password().toUtf8() +
                     "\n[Queue]\nLeaseSeconds=" + QByteArray::number(leaseSeconds) + "\n");
}

QStringList TestQueue::workerArgs(const QString& phrases, const QString& queue,
                                  const QString& configFile) const {
    return {QStringLiteral("--batch"),  phrases,   QStringLiteral("--queue"), queue,
            QStringLiteral("--config"), configFile};
}

// Keeps one named connection per database, "inspect-" plus its name, opened on first use and
// reused on later calls. It also runs statements without rows, such as UPDATE or CREATE, which
// give an empty list. Failures only warn, so a failed query shows up as missing rows in the
// comparison that follows.
QList<QVariantList> TestQueue::select(const QString& name, const QString& sql) {
    QList<QVariantList> rows;
    const QString connection = QStringLiteral("inspect-") + name;
    {
        QSqlDatabase db = QSqlDatabase::contains(connection)
                              ? QSqlDatabase::database(connection)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(server->Port());
        db.setUserName(TestPostgres::User());
        db.setPassword(server->Password());
        db.setDatabaseName(name);
        if (!db.isOpen() && !db.open())
            qWarning("%s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        while (q.next()) {
            QVariantList row;
            // Each row keeps its columns in the order the query selects them, so row[0] is the
            // first selected column.
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
    }
    return rows;
}

// Only what Join needs: the lines as phrases, Yandex and Google both as html sources, and an empty
// JSON object as settings.
THistoryRunStart TestQueue::start(const QStringList& lines) {
    THistoryRunStart s;
    s.started = QDateTime::currentDateTime();
    s.phrases = lines;
    s.sources = {{QStringLiteral("Яндекс"), QStringLiteral("html")},
                 {QStringLiteral("Google"), QStringLiteral("html")}};
    s.yandexName = QStringLiteral("Яндекс");
    s.settingsJson = QStringLiteral("{}");
    return s;
}

void TestQueue::threeWorkersShareOneRun() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("three")), qPrintable(server->Error()));
    TestEngines engines;
    // Slow enough answers that the three take turns; "blocked" gets both engines' captcha.
    engines.setAnswerDelay(60);
    // The lines are "phrase 0" to "phrase 17", then "blocked": nineteen in all, each asked once of
    // Google and once of Yandex.
    QByteArray text = "phrase 0\t150\n";
    for (int i = 1; i < 18; ++i)
        text += "phrase " + QByteArray::number(i) + "\n";
    text += "blocked\n";
    const QString phrases = write(QStringLiteral("three.txt"), text);
    const QString cfg = config(engines, QStringLiteral("three"), 600);
    const QString exported = dir.filePath(QStringLiteral("worker.csv"));

    // Only the first worker also exports; its file is compared later with an export of the stored
    // run.
    std::vector<std::unique_ptr<TProgram>> workers;
    for (int i = 0; i < 3; ++i) {
        QStringList args = workerArgs(phrases, QStringLiteral("nightly"), cfg);
        if (i == 0)
            args << QStringLiteral("--export") << exported;
        workers.push_back(std::make_unique<TProgram>(args));
    }
    QList<qint64> pids;
    qint64 runId = 0;
    // Workers are finished in start order. Each must exit 0, never print the password, and report
    // the same kept run id: the one run the queue shares.
    for (auto& worker : workers) {
        pids << worker->Pid();
        const TProgramRun run = worker->Finish();
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(!run.err.contains(server->Password().toUtf8()) &&
                !run.out.contains(server->Password().toUtf8()));
        const qint64 id = KeptRunId(run);
        QVERIFY2(id > 0, run.out.constData());
        if (runId == 0)
            runId = id;
        QCOMPARE(id, runId);
    }

    // Every phrase queried once by each engine, whichever worker took it.
    for (const QStringList& queries : {engines.googleQueries(), engines.yandexQueries()}) {
        // Nineteen queries and nineteen distinct phrases per engine, "blocked" included, so no
        // phrase was asked twice across the three workers.
        QCOMPARE(queries.size(), 19);
        QCOMPARE(QSet<QString>(queries.begin(), queries.end()).size(), 19);
    }
    const QString run = QString::number(runId);
    // State 1 once the run is completed; the killed-worker test sees 0 while a run still goes on.
    QCOMPARE(select(QStringLiteral("three"), QStringLiteral("SELECT state FROM runs WHERE id = ") + run),
             (QList<QVariantList>{{1}}));
    const QList<QVariantList> perPhrase = select(
        QStringLiteral("three"), QStringLiteral("SELECT keyword, engine, COUNT(*), COUNT(DISTINCT url) FROM "
                                                "results WHERE run_id = %1 GROUP BY keyword, engine")
                                     .arg(run));
    // 18 phrases times 2 engines give 36 groups, since "blocked" has no rows. Each group has 5
    // rows with 5 different URLs, so 36 times 5 = 180, the range the numbering check below expects
    // without gaps.
    QCOMPARE(perPhrase.size(), 18 * 2);
    for (const QVariantList& row : perPhrase) {
        QVERIFY2(row[0].toString().startsWith(QStringLiteral("phrase ")), qPrintable(row[0].toString()));
        QCOMPARE(row[2].toInt(), 5);
        QCOMPARE(row[3].toInt(), 5);
    }
    // One numbering over all workers' rows, with every tag under its own row.
    QCOMPARE(
        select(QStringLiteral("three"),
               QStringLiteral("SELECT MIN(rec_id), MAX(rec_id), COUNT(DISTINCT rec_id) FROM results WHERE "
                              "run_id = ") +
                   run),
        (QList<QVariantList>{{1, 180, 180}}));
    // Counts tags whose parent matches no result row of the run. There must be none, so every
    // worker's tags point into the one shared numbering.
    QCOMPARE(
        select(QStringLiteral("three"),
               QStringLiteral("SELECT COUNT(*) FROM tags t WHERE run_id = %1 AND NOT EXISTS (SELECT 1 FROM "
                              "results r WHERE r.run_id = t.run_id AND r.rec_id = t.parent)")
                   .arg(run)),
        (QList<QVariantList>{{0}}));
    // At least two of the three workers asked some phrase, so the run really was shared.
    QVERIFY(select(QStringLiteral("three"),
                   QStringLiteral("SELECT COUNT(*) FROM queue_workers WHERE phrases > 0"))[0][0]
                .toInt() >= 2);

    // Exports the stored run by id with a separate program. Worker 0's export must match it byte
    // for byte, so it holds the rows of all workers, down to "phrase 17".
    const TProgramRun stored =
        RunProgramAt(kProgram,
                     {QStringLiteral("--run"), run, QStringLiteral("--export"),
                      dir.filePath(QStringLiteral("stored.csv")), QStringLiteral("--config"), cfg},
                     Environment());
    QVERIFY2(stored.exitCode == 0, stored.err.constData());
    QCOMPARE(ReadAll(exported), ReadAll(dir.filePath(QStringLiteral("stored.csv"))));
    QVERIFY(ReadAll(exported).contains("phrase 17"));

    // --queue-status prints one line of counts, then one line per worker.
    const TProgramRun status = RunProgramAt(
        kProgram,
        {QStringLiteral("--queue-status"), QStringLiteral("nightly"), QStringLiteral("--config"), cfg},
        Environment());
    QVERIFY2(status.exitCode == 0, status.err.constData());
    const QStringList lines = QString::fromUtf8(status.out).split(u'\n', Qt::SkipEmptyParts);
    // The counts line plus three worker lines. The one failed item is "blocked", which got only
    // captchas.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("waiting 0, claimed 0, done 18, failed 1"));
    QList<qint64> listed;
    for (const QString& line : lines.mid(1)) {
        // Each worker line holds a name without tabs, the process id, and a rate with one decimal.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^[^\t]+\t(\\d+)\t(\\d+\\.\\d) phrases per minute$"))
                .match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        listed << m.captured(1).toLongLong();
    }
    // Workers are listed in the order they joined, which need not be the order they started.
    std::sort(listed.begin(), listed.end());
    std::sort(pids.begin(), pids.end());
    QCOMPARE(listed, pids);
}

void TestQueue::killedWorkersPhrasesClaimedAgain() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("killed")), qPrintable(server->Error()));
    TestEngines engines;
    // A claim takes a few seconds, so the first worker dies inside it.
    engines.setAnswerDelay(400);
    QByteArray text;
    for (int i = 0; i < 10; ++i)
        text += "phrase " + QByteArray::number(i) + "\n";
    const QString phrases = write(QStringLiteral("killed.txt"), text);
    // A lease of 2 s, so the killed worker's claim is free again soon after it dies.
    const QString cfg = config(engines, QStringLiteral("killed"), 2);

    TProgram victim(workerArgs(phrases, QStringLiteral("killed"), cfg));
    // Items in state 1 are claimed; their worker column tells who holds them.
    const QString claimed = QStringLiteral("SELECT id, worker FROM queue_items WHERE state = 1 ORDER BY id");
    // Polls for up to 30 s until a claim appears, then kills the worker while it holds it.
    QTRY_VERIFY_WITH_TIMEOUT(!select(QStringLiteral("killed"), claimed).isEmpty(), 30000);
    victim.Kill();
    // Read after the kill, so these claims can no longer be released by their worker.
    const QList<QVariantList> lost = select(QStringLiteral("killed"), claimed);
    QVERIFY(!lost.isEmpty());
    const qint64 deadWorker = lost[0][1].toLongLong();
    // The run is the queue's, not the dead process's: it stays running for the others.
    QCOMPARE(select(QStringLiteral("killed"), QStringLiteral("SELECT state FROM runs")),
             (QList<QVariantList>{{0}}));

    // Two fresh workers join the same queue. Once the 2 s lease is over, one of them must take
    // over the dead worker's items.
    TProgram second(workerArgs(phrases, QStringLiteral("killed"), cfg));
    TProgram third(workerArgs(phrases, QStringLiteral("killed"), cfg));
    for (TProgram* worker : {&second, &third}) {
        const TProgramRun run = worker->Finish();
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }
    QCOMPARE(select(QStringLiteral("killed"), QStringLiteral("SELECT state FROM runs")),
             (QList<QVariantList>{{1}}));
    // Each item the dead worker held must end in state 2, the state done items reach, under a
    // worker other than the dead one.
    for (const QVariantList& item : lost) {
        const QList<QVariantList> now = select(
            QStringLiteral("killed"),
            QStringLiteral("SELECT state, worker FROM queue_items WHERE id = %1").arg(item[0].toLongLong()));
        QCOMPARE(now[0][0].toInt(), 2);
        QVERIFY(now[0][1].toLongLong() != deadWorker);
    }
    const QList<QVariantList> perPhrase = select(
        QStringLiteral("killed"),
        QStringLiteral(
            "SELECT keyword, engine, COUNT(*), COUNT(DISTINCT url) FROM results GROUP BY keyword, engine"));
    // 10 phrases times 2 engines, each group with 5 rows and 5 URLs, so the dead worker's
    // unfinished claim added no extra rows.
    QCOMPARE(perPhrase.size(), 10 * 2);
    for (const QVariantList& row : perPhrase) {
        QCOMPARE(row[2].toInt(), 5);
        QCOMPARE(row[3].toInt(), 5);
    }
}

void TestQueue::expiredClaimKeepsNoRows() {
    // A worker whose lease ran out while it still worked: its rows come too late and are
    // dropped; the worker that took the phrases over writes them once.
    QVERIFY2(server->CreateDatabase(QStringLiteral("expired")), qPrintable(server->Error()));
    const QString uri = server->Uri(QStringLiteral("expired"));
    const QStringList lines{QStringLiteral("alpha"), QStringLiteral("beta")};
    // Two queue clients in one process stand for two workers, each opened with a lease of 1 s.
    TWorkQueue slow;
    TWorkQueue quick;
    QVERIFY2(slow.Open(uri, server->Password(), 1), qPrintable(slow.LastError()));
    QVERIFY2(quick.Open(uri, server->Password(), 1), qPrintable(quick.LastError()));
    // The first Join creates the queue "q" and its run from the two lines.
    const auto slowJoin = slow.Join(QStringLiteral("q"), lines, start(lines));
    QVERIFY2(slowJoin, qPrintable(slow.LastError()));
    QVERIFY(slowJoin->created);
    // Claims up to 4 items; the queue has 2, so slow holds both.
    const auto slowItems = slow.Claim(4);
    QVERIFY(slowItems && slowItems->size() == 2);
    // A second Join with a different phrase list joins the existing run instead of making one, and
    // reports otherPhrases.
    const auto quickJoin =
        quick.Join(QStringLiteral("q"), QStringList{QStringLiteral("other")}, start(lines));
    QVERIFY2(quickJoin, qPrintable(quick.LastError()));
    QVERIFY(!quickJoin->created && quickJoin->otherPhrases);
    QCOMPARE(quickJoin->runId, slowJoin->runId);
    QVERIFY(quick.Claim(4)->isEmpty()); // held under a lease
    // 1.3 s is past the 1 s lease, so quick can now claim both items that slow still counts as its
    // own.
    QTest::qWait(1300);
    const auto quickItems = quick.Claim(4);
    QVERIFY(quickItems && quickItems->size() == 2);

    // Builds one result row and one tag per item, with URLs under `site`, and records each item's
    // id in itemOf in the same order. It turns the rows into a batch for the shared run.
    const auto rowsOf = [&](const QString& site, const QList<TQueueItem>& items,
                            std::vector<qint64>& itemOf) {
        TStoredRun tables;
        for (const TQueueItem& item : items) {
            AddResult(tables, item.line, site + item.line);
            itemOf.push_back(item.id);
        }
        return CopyNewRows(slowJoin->runId, tables.mainTable, 0, tables.tagTable, 0, tables.logTable, 0, 0);
    };
    bool completed = true;
    std::vector<qint64> slowOf;
    // slow's Commit succeeds as a call, but its items are no longer its own: none of its rows are
    // kept and the run is not completed.
    QVERIFY2(
        slow.Commit(rowsOf(QStringLiteral("http://late/"), *slowItems, slowOf), slowOf, {}, {}, completed),
        qPrintable(slow.LastError()));
    QVERIFY(!completed);
    std::vector<qint64> quickOf;
    // quick lists both items as done and the second also as failed. The status below counts done 1
    // and failed 1, so the failed listing decides the item's state, while the rows of both phrases
    // are stored.
    QVERIFY2(quick.Commit(rowsOf(QStringLiteral("http://fresh/"), *quickItems, quickOf), quickOf, {},
                          {quickItems->at(1).id}, completed),
             qPrintable(quick.LastError()));
    QVERIFY(completed);

    // Only quick's "fresh" rows exist, numbered 1 and 2, each with its tag as a child.
    QCOMPARE(
        select(QStringLiteral("expired"), QStringLiteral("SELECT rec_id, url FROM results ORDER BY rec_id")),
        (QList<QVariantList>{{1, QStringLiteral("http://fresh/alpha")},
                             {2, QStringLiteral("http://fresh/beta")}}));
    QCOMPARE(select(QStringLiteral("expired"), QStringLiteral("SELECT parent, value FROM tags ORDER BY id")),
             (QList<QVariantList>{{1, QStringLiteral("http://fresh/alpha")},
                                  {2, QStringLiteral("http://fresh/beta")}}));
    const auto status = quick.Status(QStringLiteral("q"));
    QVERIFY(status);
    QCOMPARE(status->counts.done, 1);
    QCOMPARE(status->counts.failed, 1);
    QVERIFY(status->counts.completed);
    // Workers are listed in the order they joined: slow with 0 phrases, since its commit kept
    // nothing, and quick with 2.
    QCOMPARE(status->workers.size(), 2);
    QCOMPARE(status->workers[0].phrases, 0);
    QCOMPARE(status->workers[1].phrases, 2);

    // Completed, the name starts a new run.
    TWorkQueue next;
    QVERIFY(next.Open(uri, server->Password(), 1));
    const auto again = next.Join(QStringLiteral("q"), lines, start(lines));
    QVERIFY(again && again->created && again->runId != slowJoin->runId);
}

namespace {

// The phrases of the engine queries among `requests` that arrived at `after` or later (steady
// clock milliseconds, as TestHttpServer notes them).
QStringList QueriedPhrasesAfter(const QList<TestHttpServer::Request>& requests, qint64 after) {
    QStringList phrases;
    // Google queries come to /search with the phrase in q, and Yandex queries to /yandsearch with
    // it in text. Other requests add nothing.
    for (const TestHttpServer::Request& r : requests) {
        if (r.arrivedMsecs < after)
            continue;
        const QUrlQuery query(QUrl(QString::fromLatin1(r.target)).query());
        if (r.target.startsWith("/search?"))
            phrases << query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        else if (r.target.startsWith("/yandsearch?"))
            phrases << query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    }
    return phrases;
}

// Read from the same steady clock that TestHttpServer stamps requests with, so the two can be
// compared.
qint64 SteadyMsecs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Another worker takes a claim's phrases while its worker is still asking for them (as after a
// lease that ran out): the worker sees it at its next renewal, asks for none of them any more,
// and goes on with the phrases it can claim.
void TestQueue::lostClaimIsNotAskedFurther() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("stolen")), qPrintable(server->Error()));
    TestEngines engines;
    // Each query takes 3 s, so a claim of four phrases takes 12 s to ask.
    engines.setAnswerDelay(3000);
    QByteArray text;
    for (int i = 0; i < 8; ++i)
        text += "phrase " + QByteArray::number(i) + "\n";
    const QString phrases = write(QStringLiteral("stolen.txt"), text);
    // Renewed every second; given up after three without one.
    const QString cfg = config(engines, QStringLiteral("stolen"), 4);
    // One worker alone, so every claim in the queue is its own.
    TProgram worker(workerArgs(phrases, QStringLiteral("stolen"), cfg));

    const QString claimed =
        QStringLiteral("SELECT claim, phrase FROM queue_items WHERE state = 1 ORDER BY position");
    // Waits for a claim and for a first question to Google, so the claim is being asked when it is
    // taken away.
    QTRY_VERIFY_WITH_TIMEOUT(!select(QStringLiteral("stolen"), claimed).isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!engines.googleQueries().isEmpty(), 30000);
    const QList<QVariantList> taken = select(QStringLiteral("stolen"), claimed);
    QStringList stolen;
    for (const QVariantList& row : taken)
        stolen << row[1].toString();
    // At least two claimed phrases, so at least one of them is still unasked when the claim is
    // taken.
    QVERIFY(stolen.size() >= 2);
    const qint64 at = SteadyMsecs();
    // Moves the items to another claim number and to no worker, and pushes their lease far ahead
    // so they cannot come back meanwhile. select only runs the UPDATE here.
    select(QStringLiteral("stolen"),
           QStringLiteral("UPDATE queue_items SET claim = 1, worker = 0, lease_until = lease_until + 3600000 "
                          "WHERE claim = %1 AND state = 1")
               .arg(taken[0][0].toLongLong()));
    // A renewal comes within a second; the next phrase of the claim would be asked 3 s after the
    // first. Nothing of the claim is asked once the worker knows.
    QTest::qWait(5000);
    // Requests from the first 2 s after the takeover are left out, the time for a renewal to
    // notice. None of the later ones may be for a phrase of the taken claim.
    for (const QString& phrase : QueriedPhrasesAfter(engines.requests(), at + 2000))
        QVERIFY2(!stolen.contains(phrase), qPrintable(phrase));

    // The phrases come back to the queue; the worker takes them and completes the run.
    select(QStringLiteral("stolen"),
           QStringLiteral("UPDATE queue_items SET state = 0, claim = NULL, worker = NULL WHERE claim = 1"));
    // Even after losing a claim the worker exits 0, and it reports the loss on stderr.
    const TProgramRun run = worker.Finish();
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.err.contains("was lost"), run.err.constData());
    const QList<QVariantList> perPhrase =
        select(QStringLiteral("stolen"),
               QStringLiteral("SELECT keyword, engine, COUNT(*) FROM results GROUP BY keyword, engine"));
    // 8 phrases times 2 engines, each with exactly 5 rows, so no phrase of the lost claim was
    // stored twice when asked again.
    QCOMPARE(perPhrase.size(), 8 * 2);
    for (const QVariantList& row : perPhrase)
        QCOMPARE(row[2].toInt(), 5);
}

// Two workers with a lease of 2 s on a machine whose every core is busy: their leases hold (they
// are renewed on a thread of their own), so no phrase is asked by both.
void TestQueue::workersUnderLoadAskEachPhraseOnce() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("loaded")), qPrintable(server->Error()));
    TestEngines engines;
    engines.setAnswerDelay(200);
    QByteArray text;
    for (int i = 0; i < 16; ++i)
        text += "phrase " + QByteArray::number(i) + "\n";
    const QString phrases = write(QStringLiteral("loaded.txt"), text);
    const QString cfg = config(engines, QStringLiteral("loaded"), 2);

    // Twice as many spinning threads as cores, for as long as the workers run.
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    // Twice the core count; hardware_concurrency gives 0 when unknown, and std::max makes that 1,
    // so at least two threads spin.
    for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&busy] {
            // volatile keeps the compiler from removing the loop. Relaxed loads are enough, since
            // busy is only a stop flag.
            volatile quint64 n = 0;
            while (busy.load(std::memory_order_relaxed))
                n = n + 1;
        });
    std::vector<std::unique_ptr<TProgram>> workers;
    for (int i = 0; i < 2; ++i)
        workers.push_back(std::make_unique<TProgram>(workerArgs(phrases, QStringLiteral("loaded"), cfg)));
    QList<TProgramRun> runs;
    for (auto& worker : workers)
        runs << worker->Finish();
    // Load is stopped and its threads are joined before any check. A failing QVERIFY returns from
    // the test, and a std::thread destroyed while still joinable terminates the whole program.
    busy = false;
    for (std::thread& t : load)
        t.join();
    for (const TProgramRun& run : runs)
        QVERIFY2(run.exitCode == 0, run.err.constData());
    // Sixteen queries, all different, per engine, so neither worker lost its lease to the other
    // under load.
    for (const QStringList& queries : {engines.googleQueries(), engines.yandexQueries()}) {
        QCOMPARE(queries.size(), 16);
        QCOMPARE(QSet<QString>(queries.begin(), queries.end()).size(), 16);
    }
    const QList<QVariantList> perPhrase =
        select(QStringLiteral("loaded"),
               QStringLiteral("SELECT keyword, engine, COUNT(*) FROM results GROUP BY keyword, engine"));
    QCOMPARE(perPhrase.size(), 16 * 2);
    for (const QVariantList& row : perPhrase)
        QCOMPARE(row[2].toInt(), 5);
}

void TestQueue::exportWaitsForTheRun() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("waited")), qPrintable(server->Error()));
    TestEngines engines;
    const QString cfg = config(engines, QStringLiteral("waited"), 600);
    const QStringList lines{QStringLiteral("alpha")};
    // The test itself plays the worker, with a 600 s lease so its claim holds for the whole test.
    TWorkQueue worker;
    QVERIFY2(worker.Open(server->Uri(QStringLiteral("waited")), server->Password(), 600),
             qPrintable(worker.LastError()));
    const auto join = worker.Join(QStringLiteral("w"), lines, start(lines));
    QVERIFY(join);
    const auto items = worker.Claim(4);
    QVERIFY(items && items->size() == 1);

    const QString out = dir.filePath(QStringLiteral("waited.csv"));
    // Export of queue "w", whose run stays incomplete until the test commits its one item.
    const QStringList exportArgs{QStringLiteral("--queue"),  QStringLiteral("w"),
                                 QStringLiteral("--export"), out,
                                 QStringLiteral("--config"), cfg};
    QElapsedTimer timer;
    timer.start();
    // With --wait 1 the export gives up after at least one second with exit 1. It reports the
    // counts, one item claimed, and writes no file.
    const TProgramRun bounded = RunProgramAt(
        kProgram, exportArgs + QStringList{QStringLiteral("--wait"), QStringLiteral("1")}, Environment());
    QCOMPARE(bounded.exitCode, 1);
    QVERIFY(timer.elapsed() >= 1000);
    QVERIFY2(bounded.err.contains("is not completed after 1 s: waiting 0, claimed 1, done 0, failed 0"),
             bounded.err.constData());
    QVERIFY(!QFile::exists(out));

    // Without --wait the export keeps waiting and is still running 800 ms later.
    TProgram waiting(exportArgs);
    QTest::qWait(800);
    QVERIFY(waiting.Running());
    TStoredRun tables;
    AddResult(tables, QStringLiteral("alpha"), QStringLiteral("http://a/"));
    bool completed = false;
    // Committing the only item as done completes the run. The waiting export must then finish
    // within 30 s, with the row's URL in its file.
    QVERIFY2(worker.Commit(
                 CopyNewRows(join->runId, tables.mainTable, 0, tables.tagTable, 0, tables.logTable, 0, 0),
                 {items->at(0).id}, {}, {}, completed),
             qPrintable(worker.LastError()));
    QVERIFY(completed);
    const TProgramRun done = waiting.Finish(30000);
    QVERIFY2(done.exitCode == 0, done.err.constData());
    QVERIFY(ReadAll(out).contains("http://a/"));
}

// A search API's titles with U+0000 are stored (as U+FFFD), and rows the server refuses fail
// their claim's phrases with the reason instead of stopping every worker that claims them.
void TestQueue::unstorableRowsDoNotStopTheQueue() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("unstorable")), qPrintable(server->Error()));
    {
        // The schema, and a server that refuses every result row of the phrase "poison".
        THistoryStore store;
        // Opening the store creates the schema; the block closes it before the trigger is added.
        QVERIFY2(store.Open(server->Uri(QStringLiteral("unstorable")), server->Password()),
                 qPrintable(store.LastError()));
    }
    // The function raises an error whose text the checks below look for. The trigger applies it
    // only to inserted result rows whose keyword is "poison".
    select(QStringLiteral("unstorable"),
           QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused "
                          "by the test'; END $$ LANGUAGE plpgsql"));
    select(QStringLiteral("unstorable"),
           QStringLiteral("CREATE TRIGGER poison BEFORE INSERT ON results FOR EACH ROW WHEN (NEW.keyword = "
                          "'poison') EXECUTE FUNCTION refuse_row()"));
    TestEngines engines;
    FakeSearchApis apis;
    // Yandex is served by the test engines and Google by a fake search API with a serpapi section.
    // The [Queue] lease is 600 s.
    const QString cfg =
        write(QStringLiteral("unstorable.ini"),
              "[General]\nFreqRequests=0\nNumResults=10\n[Yandex]\nDomain=" + engines.hostPort().toUtf8() +
                  "\n" + apis.section(QStringLiteral("Google"), QStringLiteral("serpapi")) +
                  "[History]\nDatabase=" + server->Uri(QStringLiteral("unstorable")).toUtf8() +
                  "\nPassword=" + server->Password().toUtf8() + "\n[Queue]\nLeaseSeconds=600\n");

    // Two workers share the phrases "nultitle", whose API title carries a NUL, and "alpha".
    const QString nul = write(QStringLiteral("nul.txt"), "nultitle\nalpha\n");
    std::vector<std::unique_ptr<TProgram>> workers;
    for (int i = 0; i < 2; ++i)
        workers.push_back(std::make_unique<TProgram>(workerArgs(nul, QStringLiteral("nul"), cfg)));
    for (auto& worker : workers) {
        const TProgramRun run = worker->Finish();
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY2(KeptRunId(run) > 0, run.out.constData());
    }
    // Exactly one row has the NUL stored as chr(65533), that is U+FFFD, inside the title.
    QCOMPARE(select(QStringLiteral("unstorable"),
                    QStringLiteral("SELECT COUNT(*) FROM results WHERE keyword = 'nultitle' AND title = "
                                   "'Result 1 — nultitle' || chr(65533) || ' after a NUL'")),
             (QList<QVariantList>{{1}}));
    QCOMPARE(select(QStringLiteral("unstorable"), QStringLiteral("SELECT state FROM runs")),
             (QList<QVariantList>{{1}}));

    // A queue of its own with the single phrase "poison", every result row of which the server
    // refuses.
    TProgram poisoned(
        workerArgs(write(QStringLiteral("poison.txt"), "poison\n"), QStringLiteral("poison"), cfg));
    const TProgramRun run = poisoned.Finish();
    // The refusal fails the phrase, not the worker: exit 0, with the server's message on stderr.
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.err.contains("refused by the test"), run.err.constData());
    const QList<QVariantList> items = select(
        QStringLiteral("unstorable"),
        QStringLiteral("SELECT i.state, r.state FROM queue_items i JOIN queues q ON q.id = i.queue_id JOIN "
                       "runs r ON r.id = q.run_id WHERE q.name = 'poison'"));
    // The phrase failed, and with nothing found the run is failed too, as any such run is.
    QCOMPARE(items, (QList<QVariantList>{{3, int(THistoryRunState::Failed)}}));
    // Exactly one log entry for the refused rows, naming the phrase in its message and carrying
    // the server's error text.
    const QList<QVariantList> reasons = select(
        QStringLiteral("unstorable"),
        QStringLiteral("SELECT message, exception FROM log WHERE message LIKE '%could not be stored%'"));
    QCOMPARE(reasons.size(), 1);
    QVERIFY2(reasons[0][0].toString().contains(u"poison"), qPrintable(reasons[0][0].toString()));
    QVERIFY2(reasons[0][1].toString().contains(u"refused by the test"), qPrintable(reasons[0][1].toString()));
}

// Each row gives which history the config points at, the program's arguments, the expected exit
// code and a text that stderr must contain. PHRASES and OUT are placeholders that refused()
// replaces with real paths. The unreachable server exits 1; the other rows expect 2.
void TestQueue::refused_data() {
    QTest::addColumn<QString>("history");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString phrases = QStringLiteral("PHRASES");
    QTest::addRow("worker on SQLite")
        << QStringLiteral("sqlite")
        << QStringList{QStringLiteral("--batch"), phrases, QStringLiteral("--queue"), QStringLiteral("q")}
        << 2 << QStringLiteral("a queue needs a history on PostgreSQL");
    QTest::addRow("status on SQLite")
        << QStringLiteral("sqlite") << QStringList{QStringLiteral("--queue-status"), QStringLiteral("q")} << 2
        << QStringLiteral("a queue needs a history on PostgreSQL");
    QTest::addRow("worker, server unreachable")
        << QStringLiteral("unreachable")
        << QStringList{QStringLiteral("--batch"), phrases, QStringLiteral("--queue"), QStringLiteral("q")}
        << 1 << QStringLiteral("\tError\tThe queue cannot go on: ");
    QTest::addRow("export of no such queue") << QStringLiteral("server")
                                             << QStringList{QStringLiteral("--queue"), QStringLiteral("none"),
                                                            QStringLiteral("--export"), QStringLiteral("OUT")}
                                             << 2 << QStringLiteral("no run of the queue \"none\"");
    QTest::addRow("status of no such queue")
        << QStringLiteral("server") << QStringList{QStringLiteral("--queue-status"), QStringLiteral("none")}
        << 2 << QStringLiteral("no run of the queue \"none\"");
}

void TestQueue::refused() {
    QFETCH(QString, history);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TestEngines engines;
    QByteArray database;
    // A SQLite history is just a file path in the temporary folder.
    if (history == u"sqlite") {
        database = dir.filePath(QStringLiteral("history.sqlite")).toUtf8();
    } else if (history == u"unreachable") {
        // A PostgreSQL address on a port that TestPostgres::FreePort hands out, with the database
        // "nothing".
        database =
            QStringLiteral("postgresql://pk@127.0.0.1:%1/nothing").arg(TestPostgres::FreePort()).toUtf8();
    } else {
        // Both "server" rows use the database "refusals". The result of CreateDatabase is not
        // checked, so the second row finds the database the first one made.
        server->CreateDatabase(QStringLiteral("refusals"));
        database = server->Uri(QStringLiteral("refusals")).toUtf8();
    }
    // The server's password is written for every row, SQLite ones included, so the check below
    // covers them all.
    const QString cfg =
        write(QStringLiteral("refused.ini"), engines.configIni(0, 10) + "\n[History]\nDatabase=" + database +
                                                 "\nPassword=" + server->Password().toUtf8() + "\n");
    const QString phrases = write(QStringLiteral("refused.txt"), "alpha\n");
    // The placeholders become the phrases file and the export path in the temporary folder.
    args.replaceInStrings(QStringLiteral("PHRASES"), phrases);
    args.replaceInStrings(QStringLiteral("OUT"), dir.filePath(QStringLiteral("refused.csv")));
    const TProgramRun run =
        RunProgramAt(kProgram, args + QStringList{QStringLiteral("--config"), cfg}, Environment());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    QVERIFY(!run.err.contains(server->Password().toUtf8()));
    // Nothing was queried: the queue is refused before any phrase is claimed.
    QVERIFY(engines.googleQueries().isEmpty());
}

// Runs the tests with a QCoreApplication and no GUI. The moc file included after it builds the
// Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestQueue)
#include "test_queue.moc"
