// Paying less for the search APIs, against local fake providers: answers reused from the
// history's cache, the estimate before a run, requests spaced per provider host and asked again
// when the provider is busy.

#include "collect/GoogleParser.h"
#include "collect/YandexParser.h"
#include "collect/sources/ApiCall.h"
#include "collect/sources/SourceError.h"
#include "collect/sources/SourceFactory.h"
#include "control/HistoryRecorder.h"
#include "control/RunController.h"
#include "platform/threads/StopFlag.h"
#include "support/FakeSearchApis.h"
#include "support/LogCollector.h"
#include "support/RunWait.h"
#include "support/TempConfig.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Yandex");

// Both engines on API sources, so nothing reaches a real engine.
struct TRun {
    TRunController controller{[](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); }};
    std::optional<THistoryRecorder> history;

    // `database` empty: without history.
    explicit TRun(const QString& database) {
        if (!database.isEmpty())
            history.emplace(controller, [database] { return database; });
    }

    // Runs `phrases` to the end and returns the log messages the run added.
    QStringList Messages(const QStringList& phrases) {
        TMemTable& log = controller.LogTable();
        if (!controller.Start(phrases) || !WaitForRunEnd(controller))
            return {QStringLiteral("the run did not end")};
        if (history)
            history->WaitUntilStored();
        QStringList out;
        for (int r = 0; r < log.RecordCount(); ++r)
            out << log.TextValue(r, log.FieldByName(QStringLiteral("Message")));
        return out;
    }
};

QStringList Secrets() {
    const QString basic = QString::fromLatin1(
        QString(FakeSearchApis::Login + u':' + FakeSearchApis::Password).toUtf8().toBase64());
    return {FakeSearchApis::Key, FakeSearchApis::IamToken, FakeSearchApis::Password, basic,
            QString::fromLatin1(QUrl::toPercentEncoding(FakeSearchApis::Key))};
}

// Every value of every row of the answers table, as bytes.
QList<QByteArray> AnswerCells(const QString& database, QStringList* endpoints) {
    QList<QByteArray> cells;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scan"));
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM answers"));
            while (q.next()) {
                for (int c = 0; c < q.record().count(); ++c)
                    cells << q.value(c).toByteArray();
                *endpoints << q.value(QStringLiteral("endpoint")).toString();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("scan"));
    return cells;
}

// What a phrase asked of the provider: the phrase appears in the URL or the body.
int RequestsFor(const QList<TestHttpServer::Request>& requests, const QByteArray& phrase) {
    return int(std::count_if(requests.begin(), requests.end(), [&](const TestHttpServer::Request& r) {
        return r.target.contains(phrase) || r.body.contains(phrase);
    }));
}

TSourceQuery QueryFor(const QString& engine, const QString& phrase, int numResults, const TStopFlag* stop) {
    TSourceQuery query;
    query.phrase = phrase;
    query.numResults = numResults;
    query.engine = engine == kYandex ? TEngine::Yandex : TEngine::Google;
    query.region = query.engine == TEngine::Yandex ? QStringLiteral("213") : QString();
    query.params = LoadSourceParams(engine);
    query.stop = stop;
    return query;
}

int Collect(const TSourceQuery& query) {
    return CollectFromApi(*MakeApiSource(query.params.Source), query, [](const TSerpItem&) {});
}

// An answer cache in memory: Find gives the one kept answer when it is stored at `notBefore` or
// later, as the history's does; Store keeps what it is given.
class TMemoryCache final : public IAnswerCache {
public:
    std::optional<TCachedAnswer> Find(const TAnswerKey&, const QDateTime& notBefore) override {
        if (kept && kept->stored >= notBefore)
            return kept;
        return std::nullopt;
    }
    void Store(const TAnswerKey&, const TCachedAnswer& answer) override { stored.append(answer); }

    std::optional<TCachedAnswer> kept;
    QList<TCachedAnswer> stored;
};

// SerpApi's answer with one result and, in its search parameters, `echo` of the key.
QByteArray EchoingAnswer(const QByteArray& echo) {
    return R"({"search_parameters":{"engine":"google","api_key":")" + echo +
           R"("},"organic_results":[{"position":1,"title":"t","link":"http://example.org/"}]})";
}

} // namespace

class TestPaidRequests : public QObject {
    Q_OBJECT

private slots:
    void secondRunServedFromCache_data();
    void secondRunServedFromCache();
    void reuseSwitchedOff_data();
    void reuseSwitchedOff();
    void estimateRows_data();
    void estimateRows();
    void busyProvider_data();
    void busyProvider();
    void retryWaitEndsOnStop();
    void retryWait_data();
    void retryWait();
    void maxRpsSpacesBothEngines_data();
    void maxRpsSpacesBothEngines();
    void escapedEchoOfTheKeyMasked_data();
    void escapedEchoOfTheKeyMasked();
    void cachedAnswerFromTheFuture_data();
    void cachedAnswerFromTheFuture();
};

// A second run of the same phrases asks the provider only for what failed the first time;
// "nothing found" is reused too. The cache table holds no secret in any column.
void TestPaidRequests::secondRunServedFromCache_data() {
    QTest::addColumn<QString>("googleSource");
    QTest::addColumn<QString>("yandexSource");
    QTest::addColumn<int>("googlePages"); // requests per phrase for NumResults=20
    QTest::addColumn<int>("yandexPages");
    QTest::addRow("serpapi and yandex-cloud")
        << QStringLiteral("serpapi") << QStringLiteral("yandex-cloud") << 2 << 2;
    QTest::addRow("dataforseo and xml") << QStringLiteral("dataforseo") << QStringLiteral("xml") << 1 << 2;
}

void TestPaidRequests::secondRunServedFromCache() {
    QFETCH(QString, googleSource);
    QFETCH(QString, yandexSource);
    QFETCH(int, googlePages);
    QFETCH(int, yandexPages);

    FakeSearchApis apis;
    TempConfig config;
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("history.sqlite"));
    config.write("[General]\nFreqRequests=0\nNumResults=20\n" + apis.section(kGoogle, googleSource) +
                 apis.section(kYandex, yandexSource));
    const QStringList phrases{QStringLiteral("alpha"), QStringLiteral("nothing"), QStringLiteral("badkey")};
    const auto estimateRow = [&](const QString& engine, const QString& source, int pages, int paidPhrases) {
        return QStringLiteral("%1. %2: paid requests at most: %3 (%4 without the cache)")
            .arg(engine, source)
            .arg(pages * paidPhrases)
            .arg(pages * 3);
    };

    TRun first(database);
    const QStringList firstLog = first.Messages(phrases);
    QVERIFY2(firstLog.contains(estimateRow(QStringLiteral("Google"), googleSource, googlePages, 3)),
             qPrintable(firstLog.join(u'\n')));
    QVERIFY(firstLog.contains(estimateRow(QStringLiteral("Яндекс"), yandexSource, yandexPages, 3)));
    QVERIFY(firstLog.filter(QStringLiteral("from the cache")).isEmpty());
    const int firstRows = first.controller.MainTable().RecordCount();
    QCOMPARE(firstRows, 40);
    const int firstRequests = int(apis.providerRequests().size());

    // A new program on the same database.
    TRun second(database);
    const QStringList secondLog = second.Messages(phrases);
    const QList<TestHttpServer::Request> secondRequests = apis.providerRequests().mid(firstRequests);
    QVERIFY(!secondRequests.isEmpty());
    QCOMPARE(RequestsFor(secondRequests, "badkey"), int(secondRequests.size()));
    QCOMPARE(second.controller.MainTable().RecordCount(), firstRows);
    for (const QString& engine : {QStringLiteral("Google"), QStringLiteral("Яндекс")}) {
        QCOMPARE(secondLog.count(engine + QStringLiteral(". alpha: from the cache, 0 h old")), 1);
        QCOMPARE(secondLog.count(engine + QStringLiteral(". nothing: from the cache, 0 h old")), 1);
        QVERIFY(secondLog.filter(engine + QStringLiteral(". badkey: from the cache")).isEmpty());
    }
    QVERIFY2(secondLog.contains(estimateRow(QStringLiteral("Google"), googleSource, googlePages, 1)),
             qPrintable(secondLog.join(u'\n')));
    QVERIFY(secondLog.contains(estimateRow(QStringLiteral("Яндекс"), yandexSource, yandexPages, 1)));

    QStringList endpoints;
    const QList<QByteArray> cells = AnswerCells(database, &endpoints);
    QVERIFY(!cells.isEmpty());
    for (const QByteArray& cell : cells)
        for (const QString& secret : Secrets())
            QVERIFY2(!cell.contains(secret.toUtf8()), cell.left(300).constData());
    // The sources that carry the key in the URL keep it masked there.
    if (googleSource == u"serpapi" || yandexSource == u"xml")
        QVERIFY2(!endpoints.filter(QStringLiteral("=***")).isEmpty(), qPrintable(endpoints.join(u'\n')));
}

// Asking anew ([Cache] Hours=0, --no-cache or the window's box) still stores what comes, so a
// later run that may reuse finds it; without history nothing is kept.
void TestPaidRequests::reuseSwitchedOff_data() {
    QTest::addColumn<QByteArray>("cacheSection");
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<bool>("history");
    QTest::addRow("Hours=0") << QByteArray("[Cache]\nHours=0\n") << true << true;
    QTest::addRow("no-cache") << QByteArray() << false << true;
    QTest::addRow("history off") << QByteArray() << true << false;
}

void TestPaidRequests::reuseSwitchedOff() {
    QFETCH(QByteArray, cacheSection);
    QFETCH(bool, reuse);
    QFETCH(bool, history);

    FakeSearchApis apis;
    TempConfig config;
    QTemporaryDir dir;
    const QString database = history ? dir.filePath(QStringLiteral("history.sqlite")) : QString();
    const QByteArray sections = "[General]\nFreqRequests=0\nNumResults=10\n" +
                                apis.section(kGoogle, QStringLiteral("serpapi")) +
                                apis.section(kYandex, QStringLiteral("yandex-cloud"));
    config.write(sections + cacheSection);
    const QStringList phrases{QStringLiteral("alpha")};

    TRun run(database);
    run.controller.SetReuseAnswers(reuse);
    run.Messages(phrases);
    QCOMPARE(int(apis.providerRequests().size()), 2);
    const QStringList again = run.Messages(phrases);
    QCOMPARE(int(apis.providerRequests().size()), 4);
    QVERIFY(again.filter(QStringLiteral("from the cache")).isEmpty());

    // Reuse switched back on: what the runs above fetched is there, unless no history kept it.
    config.write(sections);
    run.controller.SetReuseAnswers(true);
    const QStringList reused = run.Messages(phrases);
    QCOMPARE(int(apis.providerRequests().size()), history ? 4 : 6);
    QCOMPARE(reused.filter(QStringLiteral("from the cache")).size(), history ? 2 : 0);
    QVERIFY2(
        reused.contains(QStringLiteral("Google. serpapi: paid requests at most: %1 (1 without the cache)")
                            .arg(history ? 0 : 1)),
        qPrintable(reused.join(u'\n')));
}

// One row per engine with an API source, before anything is asked: phrases x pages, the price
// with two decimals when PricePer1000 is set.
void TestPaidRequests::estimateRows_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("rows");
    QTest::addRow("html sources give none") << QByteArray("[General]\nNumResults=20\n") << QStringList();
    QTest::addRow("priced pages")
        << QByteArray("[General]\nNumResults=20\n[Google]\nSource=serpapi\nApiKey=k\n"
                      "PricePer1000=4\n[Yandex]\nSource=yandex-cloud\nApiKey=k\n"
                      "PageSize=7\nPricePer1000=150\n")
        << QStringList{QStringLiteral("Яндекс. yandex-cloud: paid requests at most: 9 (9 "
                                      "without the cache), price: 1.35"),
                       QStringLiteral("Google. serpapi: paid requests at most: 6 (6 without "
                                      "the cache), price: 0.02")};
    QTest::addRow("one request a phrase, no price")
        << QByteArray("[General]\nNumResults=50\n[Google]\nSource=dataforseo\nApiLogin=a\nApiPassword=b\n"
                      "PricePer1000=\n")
        << QStringList{QStringLiteral("Google. dataforseo: paid requests at most: 3 (3 without the cache)")};
}

void TestPaidRequests::estimateRows() {
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, rows);
    TempConfig config;
    config.write(settings);
    TRun run{QString()};
    QStringList out;
    for (const TEngineEstimate& e :
         run.controller.Estimate({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}))
        out << EstimateRow(e);
    QCOMPARE(out, rows);
}

// 429 and 503 are asked again after Retry-After or 2, 4, 8 s, at most Retries times, with a log
// row each time; an xml source's 500 too, another source's 500 is a failure at once.
void TestPaidRequests::busyProvider_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<int>("busyAnswers");
    QTest::addColumn<int>("retries");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("retryRows");
    QTest::addColumn<int>("leastMsecs");

    const QString row = QStringLiteral("Google. %1, HTTP %2: asked again in %3 s (%4 of %5)");
    QTest::addRow("429 with Retry-After: 1")
        << QStringLiteral("serpapi") << 429 << QByteArray("1") << 1 << 3 << true
        << QStringList{row.arg(QStringLiteral("serpapi")).arg(429).arg(1).arg(1).arg(3)} << 900;
    QTest::addRow("503 burst within Retries")
        << QStringLiteral("dataforseo") << 503 << QByteArray("0") << 2 << 3 << true
        << QStringList{row.arg(QStringLiteral("dataforseo")).arg(503).arg(0).arg(1).arg(3),
                       row.arg(QStringLiteral("dataforseo")).arg(503).arg(0).arg(2).arg(3)}
        << 0;
    QTest::addRow("503 burst beyond Retries")
        << QStringLiteral("serpapi") << 503 << QByteArray() << 5 << 1 << false
        << QStringList{row.arg(QStringLiteral("serpapi")).arg(503).arg(2).arg(1).arg(1)} << 1900;
    QTest::addRow("xml 500 asked again")
        << QStringLiteral("xml") << 500 << QByteArray("0") << 1 << 3 << true
        << QStringList{row.arg(QStringLiteral("xml")).arg(500).arg(0).arg(1).arg(3)} << 0;
    QTest::addRow("serpapi 500 fails")
        << QStringLiteral("serpapi") << 500 << QByteArray("0") << 1 << 3 << false << QStringList() << 0;
}

void TestPaidRequests::busyProvider() {
    QFETCH(QString, source);
    QFETCH(int, status);
    QFETCH(QByteArray, retryAfter);
    QFETCH(int, busyAnswers);
    QFETCH(int, retries);
    QFETCH(bool, answered);
    QFETCH(QStringList, retryRows);
    QFETCH(int, leastMsecs);

    FakeSearchApis apis;
    TempConfig config;
    config.write(apis.section(kGoogle, source) + "MaxRps=0\nRetries=" + QByteArray::number(retries) + '\n');
    LogCollector log;
    apis.answerBusy(busyAnswers, status, retryAfter);
    QElapsedTimer timer;
    timer.start();
    QString failure;
    int count = 0;
    try {
        count = Collect(QueryFor(kGoogle, QStringLiteral("alpha"), 10, nullptr));
    } catch (const ESourceError& e) {
        failure = QString::fromUtf8(e.what());
    }
    QVERIFY(timer.elapsed() >= leastMsecs);
    QCOMPARE(failure.isEmpty(), answered);
    if (answered)
        QCOMPARE(count, 10);
    else
        QVERIFY2(failure.contains(QStringLiteral("HTTP %1").arg(status)), qPrintable(failure));
    QCOMPARE(int(apis.providerRequests().size()),
             answered ? busyAnswers + 1 : qMin(busyAnswers, retries + 1));
    QStringList rows;
    for (const LogCollector::Row& r : log.rows())
        if (r.msg.contains(QStringLiteral("asked again")))
            rows << r.msg;
    QCOMPARE(rows, retryRows);
}

// A wait for a busy provider ends as soon as the run is stopped.
void TestPaidRequests::retryWaitEndsOnStop() {
    FakeSearchApis apis;
    TempConfig config;
    config.write(apis.section(kGoogle, QStringLiteral("serpapi")) + "MaxRps=0\n");
    LogCollector log;
    apis.answerBusy(1, 429, "600");
    TStopFlag stop{false};
    std::thread stopper([&stop] {
        QThread::msleep(300);
        stop.store(true);
    });
    QElapsedTimer timer;
    timer.start();
    try {
        Collect(QueryFor(kGoogle, QStringLiteral("alpha"), 10, &stop));
    } catch (const ESourceError&) {
        // The busy answer, no longer asked again.
    }
    stopper.join();
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(int(apis.providerRequests().size()), 1);
}

void TestPaidRequests::retryWait_data() {
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("seconds");
    QTest::addRow("seconds") << QByteArray(" 7 ") << 0 << 7;
    QTest::addRow("none, first repeat") << QByteArray() << 0 << 2;
    QTest::addRow("none, third repeat") << QByteArray() << 2 << 8;
    QTest::addRow("unreadable") << QByteArray("soon") << 1 << 4;
    QTest::addRow("HTTP date") << QByteArray("Sun, 13 Dec 2026 12:00:30 GMT") << 0 << 30;
    QTest::addRow("HTTP date past") << QByteArray("Sun, 13 Dec 2026 11:00:00 GMT") << 0 << 0;
    QTest::addRow("capped") << QByteArray("86400") << 0 << 600;
}

void TestPaidRequests::retryWait() {
    QFETCH(QByteArray, retryAfter);
    QFETCH(int, attempt);
    QFETCH(int, seconds);
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), QTimeZone::utc());
    QCOMPARE(RetryWaitSeconds(retryAfter, attempt, now), seconds);
}

// Two engines on the same provider host share one schedule: the requests of both arrive at
// least 1/MaxRps apart, measured where they arrive.
void TestPaidRequests::maxRpsSpacesBothEngines_data() {
    QTest::addColumn<int>("maxRps");
    QTest::addRow("5 per second") << 5;
    QTest::addRow("10 per second") << 10;
}

void TestPaidRequests::maxRpsSpacesBothEngines() {
    QFETCH(int, maxRps);
    FakeSearchApis apis;
    TempConfig config;
    const QByteArray rate = "MaxRps=" + QByteArray::number(maxRps) + '\n';
    config.write(apis.section(kGoogle, QStringLiteral("serpapi")) + rate +
                 apis.section(kYandex, QStringLiteral("serpapi")) + rate);
    LogCollector log;
    const TSourceQuery google = QueryFor(kGoogle, QStringLiteral("alpha"), 25, nullptr);
    const TSourceQuery yandex = QueryFor(kYandex, QStringLiteral("beta"), 25, nullptr);
    const qint64 started = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    int googleCount = 0;
    std::thread other([&] { googleCount = Collect(google); });
    const int yandexCount = Collect(yandex);
    other.join();
    QCOMPARE(googleCount, 25);
    QCOMPARE(yandexCount, 25);

    QList<qint64> arrivals;
    for (const TestHttpServer::Request& r : apis.providerRequests())
        arrivals << r.arrivedMsecs;
    QCOMPARE(arrivals.size(), 6); // three pages each
    std::sort(arrivals.begin(), arrivals.end());
    const qint64 interval = 1000 / maxRps;
    // The i-th request's slot is i intervals after the first's, which is no earlier than the
    // start. A request may reach the server later than its slot (a busy machine delays one, and
    // the next comes on time, so two may arrive close together), never earlier: each arrival is
    // bounded from the start, not from the arrival before it. The server's clock reads
    // milliseconds, hence the one of slack.
    for (qsizetype i = 0; i < arrivals.size(); ++i)
        QVERIFY2(arrivals[i] - started >= i * interval - 1,
                 qPrintable(QStringLiteral("request %1 after %2 ms").arg(i).arg(arrivals[i] - started)));
}

// A provider that writes the key back escaped, as JSON and HTML do, in the answer the cache
// keeps: no escaped form reaches the cache, nor the log.
void TestPaidRequests::escapedEchoOfTheKeyMasked_data() {
    QTest::addColumn<QByteArray>("echo"); // the key "k/ey&42+<q>" as the provider writes it
    QTest::addRow("as is") << QByteArray("k/ey&42+<q>");
    QTest::addRow("JSON, solidus escaped") << QByteArray(R"(k\/ey&42+<q>)");
    QTest::addRow("JSON, ampersand and brackets as \\u") << QByteArray(R"(k/ey\u002642+\u003cq\u003E)");
    QTest::addRow("JSON, every character as \\u")
        << QByteArray(R"(\u006b\u002F\u0065\u0079\u0026\u0034\u0032\u002b\u003c\u0071\u003e)");
    QTest::addRow("HTML, named") << QByteArray("k&sol;ey&amp;42&plus;&lt;q&gt;");
    QTest::addRow("HTML, numeric") << QByteArray("k&#47;ey&#x26;42&#43;&#X3C;q&#0062;");
    QTest::addRow("mixed") << QByteArray(R"(k\/ey&amp;42\u002b&lt;q\u003e)");
}

void TestPaidRequests::escapedEchoOfTheKeyMasked() {
    QFETCH(QByteArray, echo);
    TestHttpServer provider;
    provider.Get("/search.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(EchoingAnswer(echo).toStdString(), "application/json");
    });
    TempConfig config;
    config.write("[Google]\nSource=serpapi\nApiKey=k/ey&42+<q>\nApiUrl=" +
                 provider.url(QStringLiteral("/search.json?q={query}&api_key={key}")).toUtf8() + "\n");
    // The engine parser registers its section's secrets for the log, as a run does.
    TGParser parser(nullptr);
    TMemoryCache cache;
    TApiCall call = MakeApiCall(kGoogle, TSourceKind::SerpApi, &cache, true);
    TSourceQuery query = QueryFor(kGoogle, QStringLiteral("alpha"), 1, nullptr);
    query.call = &call;
    QCOMPARE(Collect(query), 1);
    QCOMPARE(cache.stored.size(), 1);
    const QByteArray kept = cache.stored[0].body;
    QVERIFY2(kept == EchoingAnswer("***"), kept.constData());

    LogCollector log;
    SendToLog(lmtError, QStringLiteral("echo ") + QString::fromUtf8(echo));
    QCOMPARE(log.rows().size(), 1);
    QCOMPARE(log.rows()[0].msg, QStringLiteral("echo ***"));
}

// A kept answer is reused while it is younger than [Cache] Hours; one dated later than now (a
// clock far off, a row written by hand) is stale, not fresh for ever. A few minutes ahead is
// a team's clocks differing, and still reused.
void TestPaidRequests::cachedAnswerFromTheFuture_data() {
    QTest::addColumn<qint64>("storedSecs"); // when the kept answer is dated, from now
    QTest::addColumn<bool>("reused");
    QTest::addRow("an hour ago") << qint64(-3600) << true;
    QTest::addRow("a minute ahead") << qint64(60) << true;
    QTest::addRow("a day ahead") << qint64(24 * 3600) << false;
    QTest::addRow("a thousand years ahead") << qint64(1000) * 365 * 24 * 3600 << false;
}

void TestPaidRequests::cachedAnswerFromTheFuture() {
    QFETCH(qint64, storedSecs);
    QFETCH(bool, reused);
    FakeSearchApis apis;
    TempConfig config;
    config.write(apis.section(kGoogle, QStringLiteral("serpapi")));
    TMemoryCache cache;
    cache.kept =
        TCachedAnswer{200, EchoingAnswer("***"), QDateTime::currentDateTimeUtc().addSecs(storedSecs)};
    TApiCall call = MakeApiCall(kGoogle, TSourceKind::SerpApi, &cache, true);
    TSourceQuery query = QueryFor(kGoogle, QStringLiteral("alpha"), 1, nullptr);
    query.call = &call;
    QCOMPARE(Collect(query), 1);
    QCOMPARE(call.pagesFromCache, reused ? 1 : 0);
    QCOMPARE(apis.providerRequests().size(), reused ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestPaidRequests)
#include "test_paid_requests.moc"
