// The deferred modes of the search API sources against local fake providers: Yandex
// operations that are not done, done, failed or never done; DataForSEO's queue with tasks
// posted in batches of 100 and ready in another order; requests kept for a resumed run and
// read instead of posted again; a whole run that waits, and one stopped while it waits; a
// stopped run of two regions resumed, each kept answer read into its own region.

#include "app/ResumedRun.h"
#include "collect/GoogleParser.h"
#include "collect/YandexParser.h"
#include "collect/sources/DataForSeoQueueSource.h"
#include "collect/sources/DeferredRun.h"
#include "collect/sources/SourceFactory.h"
#include "control/HistoryRecorder.h"
#include "control/RunController.h"
#include "history/HistoryPending.h"
#include "history/HistoryStore.h"
#include "platform/threads/StopFlag.h"
#include "support/FakeSearchApis.h"
#include "support/RunWait.h"
#include "support/TempConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Yandex");

// An engine section that asks `source` in its deferred mode, polling every 50 ms.
QByteArray DeferredSection(const FakeSearchApis& apis, const QString& engine, const QString& source,
                           int timeoutSeconds = 60) {
    const QString mode = source == u"dataforseo" ? QStringLiteral("standard") : QStringLiteral("deferred");
    return apis.section(engine, source) + QStringLiteral("Mode=%1\nPollSeconds=0.05\nDeferredTimeout=%2\n"
                                                         "OperationUrl=%3/operations\nApiPriority=2\n")
                                              .arg(mode)
                                              .arg(timeoutSeconds)
                                              .arg(apis.baseUrl())
                                              .toUtf8();
}

// What a deferred run handed over: per phrase "url|title|descr" of its results, or its error.
struct TOutcome {
    QMap<QString, QStringList> results;
    QMap<QString, QString> errors;
    QStringList order; // phrases in the order they were handed over
    int unread = 0;
};

TOutcome RunDeferred(const QString& engine, const QStringList& phrases, int numResults,
                     IPendingAnswers* keeper = nullptr, const TStopFlag* stop = nullptr,
                     const std::function<void(int)>& onAwaiting = {}) {
    TSourceQuery settings;
    settings.numResults = numResults;
    settings.engine = engine == kYandex ? TEngine::Yandex : TEngine::Google;
    settings.region = engine == kYandex ? QStringLiteral("213") : QString();
    settings.params = LoadSourceParams(engine);
    settings.stop = stop;
    const std::unique_ptr<TDeferredSource> source = MakeDeferredSource(settings.params);
    TOutcome out;
    if (!source)
        return out;
    TDeferredRun run(*source, settings, phrases, keeper);
    TDeferredHooks hooks;
    hooks.answered = [&](int phrase, const QList<TSourcePage>& pages, const QString& error) {
        out.order << phrases[phrase];
        if (!error.isEmpty())
            out.errors.insert(phrases[phrase], error);
        QStringList items;
        CollectFromPages(pages, settings, [&](const TSerpItem& item) {
            items << item.url + u'|' + item.title + u'|' + item.descr;
        });
        out.results.insert(phrases[phrase], items);
    };
    hooks.awaiting = onAwaiting;
    run.Run(hooks);
    out.unread = run.Unread();
    return out;
}

QStringList XmlResults(const FakeSearchApis& apis, const QString& phrase, int count) {
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out << apis.resultUrl(n) + u'|' + FakeSearchApis::xmlTitle(phrase, n) + u'|' +
                   FakeSearchApis::xmlDescr(n);
    return out;
}

QStringList JsonResults(const FakeSearchApis& apis, const QString& phrase, int count) {
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out << apis.resultUrl(n) + u'|' + FakeSearchApis::jsonTitle(phrase, n) + u'|' +
                   FakeSearchApis::jsonDescr(n);
    return out;
}

// A keeper in memory, standing in for the history's.
class TMemoryKeeper final : public IPendingAnswers {
public:
    QList<TPendingAnswer> Kept(const QString& source, TEngine engine) override {
        QList<TPendingAnswer> out;
        for (const TPendingAnswer& a : rows)
            if (a.source == source && a.engine == engine)
                out << a;
        return out;
    }
    void Keep(const QList<TPendingAnswer>& answers) override { rows += answers; }
    void Forget(const QString& source, const QStringList& ids) override {
        rows.removeIf(
            [&](const TPendingAnswer& a) { return a.source == source && ids.contains(a.providerId); });
    }
    QList<TPendingAnswer> rows;
};

QStringList LogMessagesOf(TRunController& controller, int type = -1) {
    TMemTable& log = controller.LogTable();
    QStringList out;
    for (int r = 0; r < log.RecordCount(); ++r)
        if (type < 0 || log.IntValue(r, log.FieldByName(QStringLiteral("type"))) == type)
            out << log.TextValue(r, log.FieldByName(QStringLiteral("Message"))) + u'|' +
                       log.TextValue(r, log.FieldByName(QStringLiteral("Exception")));
    return out;
}

} // namespace

class TestDeferredSources : public QObject {
    Q_OBJECT
private slots:
    void yandexOperations_data();
    void yandexOperations();
    void unusableIdsNotPolled_data();
    void unusableIdsNotPolled();
    void yandexRequestsAsSynchronous();
    void dataForSeoQueue();
    void endpointsFromApiUrl_data();
    void endpointsFromApiUrl();
    void keptRequestsReadInsteadOfPosted();
    void historyKeepsPendingByRun();
    void wholeRunWaitsAndMeasures();
    void stopWhileWaitingLogsUnread();
    void resumedRunReadsEachAnswerIntoItsRegion();
};

void TestDeferredSources::yandexOperations_data() {
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("notDoneReads");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("results");
    QTest::addColumn<QString>("error"); // a part of the phrase's error; empty: none
    QTest::addColumn<int>("unread");

    QTest::addRow("done after two reads that are not done")
        << QStringLiteral("слон & co") << 2 << 60 << 20 << QString() << 0;
    QTest::addRow("done at the first read") << QStringLiteral("alpha") << 0 << 60 << 20 << QString() << 0;
    QTest::addRow("nothing found") << QStringLiteral("nothing") << 1 << 60 << 0 << QString() << 0;
    QTest::addRow("operation error") << QStringLiteral("opfail") << 1 << 60 << 0
                                     << QStringLiteral("yandex-cloud: operation error 3: Invalid query text")
                                     << 0;
    // Never done: given up after DeferredTimeout and kept, since it is paid for.
    QTest::addRow("never done") << QStringLiteral("neverdone") << 1 << 1 << 0
                                << QStringLiteral("no answer within DeferredTimeout (1 s)") << 2;
    QTest::addRow("refused at submission")
        << QStringLiteral("badkey") << 1 << 60 << 0 << QStringLiteral("yandex-cloud, HTTP 401: ") << 0;
}

void TestDeferredSources::yandexOperations() {
    QFETCH(QString, phrase);
    QFETCH(int, notDoneReads);
    QFETCH(int, timeout);
    QFETCH(int, results);
    QFETCH(QString, error);
    QFETCH(int, unread);

    FakeSearchApis apis;
    apis.setOperationPolls(notDoneReads);
    TempConfig config;
    config.write(DeferredSection(apis, kYandex, QStringLiteral("yandex-cloud"), timeout));
    const TOutcome got = RunDeferred(kYandex, {phrase}, 20);

    QCOMPARE(got.order, QStringList{phrase});
    QCOMPARE(got.results.value(phrase), XmlResults(apis, phrase, results));
    if (error.isEmpty())
        QVERIFY2(!got.errors.contains(phrase), qPrintable(got.errors.value(phrase)));
    else
        QVERIFY2(got.errors.value(phrase).contains(error), qPrintable(got.errors.value(phrase)));
    QVERIFY(!got.errors.value(phrase).contains(FakeSearchApis::Key));
    QCOMPARE(got.unread, unread);
    // Two pages of ten, each one operation; none was asked synchronously.
    QCOMPARE(apis.requests("/v2/web/search").size(), 2);
    QCOMPARE(apis.requests("/v2/web/searchAsync").size(), 2);
    if (phrase == u"badkey") {
        QCOMPARE(apis.requests("/operations/").size(), 0);
    } else if (timeout > 1) {
        // Every operation read until done, with the key.
        const QList<TestHttpServer::Request> reads = apis.requests("/operations/");
        QCOMPARE(reads.size(), 2 * (notDoneReads + 1));
        for (const TestHttpServer::Request& r : reads) {
            QCOMPARE(r.method, QByteArray("GET"));
            QCOMPARE(r.header("Authorization"), QByteArray("Api-Key " + FakeSearchApis::Key.toUtf8()));
        }
    }
}

// An operation id of "." or ".." (given by the provider, or kept by a run whose history someone
// wrote) would be polled as OperationUrl's own folder or the one above it: the page fails and
// nothing is polled.
void TestDeferredSources::unusableIdsNotPolled_data() {
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("keptId"); // empty: posted by this run
    QTest::addRow("posted, answered \"..\"") << QStringLiteral("dotdotid") << QString();
    QTest::addRow("posted, answered \".\"") << QStringLiteral("dotid") << QString();
    QTest::addRow("kept as \"..\"") << QStringLiteral("alpha") << QStringLiteral("..");
}

void TestDeferredSources::unusableIdsNotPolled() {
    QFETCH(QString, phrase);
    QFETCH(QString, keptId);
    FakeSearchApis apis;
    TempConfig config;
    config.write(DeferredSection(apis, kYandex, QStringLiteral("yandex-cloud")));
    TMemoryKeeper keeper;
    if (!keptId.isEmpty())
        keeper.rows << TPendingAnswer{QStringLiteral("yandex-cloud"), TEngine::Yandex, phrase, 0, keptId,
                                      QDateTime::currentDateTimeUtc()};
    const TOutcome got = RunDeferred(kYandex, {phrase}, 10, &keeper);
    QVERIFY2(got.errors.value(phrase).contains(u"names no request"), qPrintable(got.errors.value(phrase)));
    QCOMPARE(got.unread, 0);
    QVERIFY(keeper.rows.isEmpty());
    // The only requests were the postings of this run: nothing was read by path.
    for (const TestHttpServer::Request& r : apis.requests())
        QVERIFY2(r.target.startsWith("/v2/web/searchAsync"), r.target.constData());
}

// The deferred request carries the synchronous body, page by page.
void TestDeferredSources::yandexRequestsAsSynchronous() {
    FakeSearchApis apis;
    TempConfig config;
    config.write(DeferredSection(apis, kYandex, QStringLiteral("yandex-cloud")));
    RunDeferred(kYandex, {QStringLiteral("a&b")}, 20);
    config.write(apis.section(kYandex, QStringLiteral("yandex-cloud")));
    TSourceQuery query;
    query.phrase = QStringLiteral("a&b");
    query.numResults = 20;
    query.engine = TEngine::Yandex;
    query.region = QStringLiteral("213");
    query.params = LoadSourceParams(kYandex);
    CollectFromApi(*MakeApiSource(query.params.Source), query, [](const TSerpItem&) {});
    const QList<TestHttpServer::Request> async = apis.requests("/v2/web/searchAsync");
    QList<TestHttpServer::Request> sync = apis.requests("/v2/web/search");
    sync.removeIf(
        [](const TestHttpServer::Request& r) { return r.target.startsWith("/v2/web/searchAsync"); });
    QCOMPARE(async.size(), 2);
    QCOMPARE(sync.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(QJsonDocument::fromJson(async[i].body), QJsonDocument::fromJson(sync[i].body));
        QCOMPARE(async[i].header("Authorization"), sync[i].header("Authorization"));
    }
}

// 150 phrases: two POSTs of 100 and 50 tasks with the priority; tasks come back ready in
// another order than posted, every phrase gets its own results, and the ready tasks of other
// runs are never read.
void TestDeferredSources::dataForSeoQueue() {
    FakeSearchApis apis;
    const QStringList foreign{QStringLiteral("other-run-1"), QStringLiteral("other-run-2")};
    apis.setForeignReadyTasks(foreign);
    TempConfig config;
    config.write(DeferredSection(apis, kGoogle, QStringLiteral("dataforseo")));
    QStringList phrases;
    for (int i = 0; i < 150; ++i)
        phrases << QStringLiteral("фраза %1").arg(i);
    TMemoryKeeper keeper;
    const TOutcome got = RunDeferred(kGoogle, phrases, 3, &keeper);

    QCOMPARE(apis.postedBatches(), (QList<int>{100, 50}));
    const QList<TestHttpServer::Request> posts = apis.requests("/v3/serp/google/organic/task_post");
    QCOMPARE(posts.size(), 2);
    const QJsonArray first = QJsonDocument::fromJson(posts[0].body).array();
    QCOMPARE(first.at(0).toObject().value(QStringLiteral("keyword")).toString(), phrases[0]);
    QCOMPARE(first.at(0).toObject().value(QStringLiteral("priority")).toInt(), 2);
    QCOMPARE(first.at(0).toObject().value(QStringLiteral("depth")).toInt(), 3);
    QCOMPARE(first.at(0).toObject().value(QStringLiteral("location_code")).toInt(), 2643);

    QVERIFY2(got.errors.isEmpty(), qPrintable(got.errors.values().join(u'\n')));
    QCOMPARE(got.results.size(), 150);
    for (const QString& phrase : phrases)
        QCOMPARE(got.results.value(phrase), JsonResults(apis, phrase, 3));
    QVERIFY(got.order != phrases);
    QCOMPARE(apis.requests("/v3/serp/google/organic/task_get/regular/").size(), 150);
    for (const TestHttpServer::Request& r : apis.requests("/v3/serp/google/organic/task_get/"))
        for (const QString& id : foreign)
            QVERIFY(!r.target.contains(id.toUtf8()));
    QVERIFY(apis.requests("/v3/serp/google/organic/tasks_ready").size() >= 2);
    QCOMPARE(apis.requests("/v3/serp/google/organic/live").size(), 0);
    // Every task was kept while posted and forgotten once read.
    QCOMPARE(keeper.rows.size(), 0);
    QCOMPARE(got.unread, 0);
}

void TestDeferredSources::endpointsFromApiUrl_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("apiUrl");
    QTest::addColumn<QString>("error"); // empty: the derived endpoint is asked
    QTest::addRow("yandex-cloud, trailing slash")
        << QStringLiteral("yandex-cloud") << QStringLiteral("/v2/web/search/") << QString();
    QTest::addRow("yandex-cloud, not ending in search")
        << QStringLiteral("yandex-cloud") << QStringLiteral("/v2/web/find")
        << QStringLiteral("yandex-cloud: for Mode=deferred ApiUrl must end in \"/search\"");
    QTest::addRow("dataforseo, not the live endpoint")
        << QStringLiteral("dataforseo") << QStringLiteral("/v3/serp/yandex/organic/task_post")
        << QStringLiteral("dataforseo: for Mode=standard ApiUrl must end in \"/live/regular\"");
}

void TestDeferredSources::endpointsFromApiUrl() {
    QFETCH(QString, source);
    QFETCH(QString, apiUrl);
    QFETCH(QString, error);
    FakeSearchApis apis;
    TempConfig config;
    QString section = QString::fromUtf8(DeferredSection(apis, kYandex, source));
    section.replace(QRegularExpression(QStringLiteral("ApiUrl=[^\n]*")),
                    QStringLiteral("ApiUrl=") + apis.baseUrl() + apiUrl);
    config.write(section.toUtf8());
    const TOutcome got = RunDeferred(kYandex, {QStringLiteral("alpha")}, 10);
    if (error.isEmpty()) {
        QCOMPARE(got.results.value(QStringLiteral("alpha")).size(), 10);
    } else {
        QCOMPARE(got.errors.value(QStringLiteral("alpha")), error);
        QCOMPARE(apis.requests().size(), 0);
    }
}

// A run stopped while it waits keeps what it posted; the next run of the same keeper reads
// those operations and posts nothing again.
void TestDeferredSources::keptRequestsReadInsteadOfPosted() {
    FakeSearchApis apis;
    TempConfig config;
    config.write(DeferredSection(apis, kYandex, QStringLiteral("yandex-cloud")));
    TMemoryKeeper keeper;
    // Another source's and another engine's requests are not this one's to read.
    keeper.rows << TPendingAnswer{QStringLiteral("dataforseo"), TEngine::Yandex,
                                  QStringLiteral("alpha"),      0,
                                  QStringLiteral("not-ours-1"), QDateTime::currentDateTimeUtc()}
                << TPendingAnswer{QStringLiteral("yandex-cloud"), TEngine::Google,
                                  QStringLiteral("alpha"),        0,
                                  QStringLiteral("not-ours-2"),   QDateTime::currentDateTimeUtc()};
    const QStringList phrases{QStringLiteral("alpha"), QStringLiteral("beta")};
    TStopFlag stop{false};
    const TOutcome stopped =
        RunDeferred(kYandex, phrases, 20, &keeper, &stop, [&](int awaited) { stop.store(awaited > 0); });
    QCOMPARE(stopped.results.size(), 0);
    QCOMPARE(stopped.unread, 4);
    QCOMPARE(apis.requests("/v2/web/searchAsync").size(), 4);
    QCOMPARE(apis.requests("/operations/").size(), 0);
    QCOMPARE(keeper.rows.size(), 6);

    // The resumed run asks one phrase more: only its pages are posted.
    const TOutcome resumed =
        RunDeferred(kYandex, phrases + QStringList{QStringLiteral("gamma")}, 20, &keeper);
    QCOMPARE(apis.requests("/v2/web/searchAsync").size(), 6);
    QVERIFY(resumed.errors.isEmpty());
    for (const QString& phrase : phrases + QStringList{QStringLiteral("gamma")})
        QCOMPARE(resumed.results.value(phrase), XmlResults(apis, phrase, 20));
    QCOMPARE(keeper.rows.size(), 2);
    QCOMPARE(keeper.rows[0].providerId, QStringLiteral("not-ours-1"));
    QCOMPARE(keeper.rows[1].providerId, QStringLiteral("not-ours-2"));
}

// The history keeps each run's requests apart: one run's are not another's.
void TestDeferredSources::historyKeepsPendingByRun() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    qint64 runs[2] = {};
    {
        THistoryStore store;
        QVERIFY2(store.Open(path), qPrintable(store.LastError()));
        for (qint64& id : runs) {
            THistoryRunStart start;
            start.started = QDateTime::currentDateTime();
            start.phrases = {QStringLiteral("alpha")};
            start.yandexName = QStringLiteral("Яндекс");
            start.settingsJson = QStringLiteral("{}");
            const auto begun = store.BeginRun(start);
            QVERIFY(begun);
            id = *begun;
        }
    }
    const QDateTime posted = QDateTime::fromMSecsSinceEpoch(1'765'620'000'000, Qt::UTC);
    const TPendingAnswer a{QStringLiteral("yandex-cloud"), TEngine::Yandex, QStringLiteral("слон"), 1,
                           QStringLiteral("fbv1"),         posted};
    const TPendingAnswer b{QStringLiteral("yandex-cloud"), TEngine::Yandex, QStringLiteral("alpha"), 0,
                           QStringLiteral("fbv2"),         posted};
    THistoryPendingAnswers first(path, QString(), runs[0]);
    THistoryPendingAnswers second(path, QString(), runs[1]);
    first.Keep({a, b});
    second.Keep({TPendingAnswer{QStringLiteral("yandex-cloud"), TEngine::Yandex, QStringLiteral("alpha"), 0,
                                QStringLiteral("fbv9"), posted}});
    QCOMPARE(first.Kept(QStringLiteral("yandex-cloud"), TEngine::Yandex), (QList<TPendingAnswer>{a, b}));
    QCOMPARE(first.Kept(QStringLiteral("yandex-cloud"), TEngine::Google), QList<TPendingAnswer>());
    QCOMPARE(first.Kept(QStringLiteral("dataforseo"), TEngine::Yandex), QList<TPendingAnswer>());
    first.Forget(QStringLiteral("yandex-cloud"), {QStringLiteral("fbv1"), QStringLiteral("fbv9")});
    QCOMPARE(first.Kept(QStringLiteral("yandex-cloud"), TEngine::Yandex), QList<TPendingAnswer>{b});
    QCOMPARE(second.Kept(QStringLiteral("yandex-cloud"), TEngine::Yandex).size(), 1);
    // Deleting a run takes its requests along.
    THistoryStore store;
    QVERIFY(store.Open(path));
    QVERIFY(store.DeleteRun(runs[1]));
    QCOMPARE(second.Kept(QStringLiteral("yandex-cloud"), TEngine::Yandex).size(), 0);
}

// Both engines deferred in a whole run: every phrase's results are measured as in the
// synchronous modes, and the log says how many answers are awaited.
void TestDeferredSources::wholeRunWaitsAndMeasures() {
    FakeSearchApis apis;
    TempConfig config;
    config.write("[General]\nFreqRequests=0\nNumResults=12\n" +
                 DeferredSection(apis, kGoogle, QStringLiteral("dataforseo")) +
                 DeferredSection(apis, kYandex, QStringLiteral("yandex-cloud")));
    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    const QStringList phrases{QStringLiteral("alpha"), QStringLiteral("opfail")};
    QVERIFY(controller.Start(phrases));
    QVERIFY(WaitForRunEnd(controller));
    QCOMPARE(controller.LastEnd(), TRunEnd::Completed);

    // 12 per phrase from DataForSEO; 12 for alpha from Yandex, whose "opfail" failed.
    TMemTable& main = controller.MainTable();
    QCOMPARE(main.RecordCount(), 36);
    for (int r = 0; r < main.RecordCount(); ++r) {
        const int num = main.IntValue(r, main.FieldByName(QStringLiteral("num")));
        QCOMPARE(main.TextValue(r, main.FieldByName(QStringLiteral("SiteTitle"))),
                 QStringLiteral("Page %1").arg(num));
    }
    const QStringList info = LogMessagesOf(controller, lmtInfo);
    const QStringList errors = LogMessagesOf(controller, lmtError);
    QVERIFY2(info.contains(QStringLiteral("Яндекс. Deferred answers awaited: 4|")),
             qPrintable(info.join(u'\n')));
    QVERIFY(info.contains(QStringLiteral("Google. Deferred answers awaited: 2|")));
    QVERIFY(info.contains(QStringLiteral("Яндекс. Deferred answers awaited: 0|")));
    QVERIFY(info.contains(QStringLiteral("Сбор выдачи Яндекс. Ключевое слово: opfail|")));
    QCOMPARE(errors,
             QStringList{QStringLiteral("Яндекс. Ошибка при получении результатов выдачи по ключевому слову "
                                        "opfail|yandex-cloud: operation error 3: Invalid query text")});
    QCOMPARE(info.count(QStringLiteral("Google. Результаты выдачи получены. Количество: 12|")), 2);
    QCOMPARE(info.count(QStringLiteral("Яндекс. Результаты выдачи получены. Количество: 12|")), 1);
    QCOMPARE(controller.Counts().phrasesDone, 2);
}

// Stop while answers are awaited ends the waiting at once, the log says how many posted
// requests were left unread, and the run's history keeps them for a resumed run.
void TestDeferredSources::stopWhileWaitingLogsUnread() {
    FakeSearchApis apis;
    TempConfig config;
    // Google asks the Yandex-only source, so its phrases fail before anything is posted.
    config.write("[General]\nFreqRequests=0\nNumResults=20\n" +
                 DeferredSection(apis, kGoogle, QStringLiteral("yandex-cloud")) +
                 DeferredSection(apis, kYandex, QStringLiteral("yandex-cloud")));
    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    THistoryRecorder recorder(controller, [path] { return path; });
    QVERIFY(controller.Start({QStringLiteral("neverdone"), QStringLiteral("neverdone 2")}));
    QVERIFY(recorder.RunId());
    QTRY_COMPARE_WITH_TIMEOUT(controller.Counts().awaited, 4, 20000);
    QVERIFY(controller.Stop());
    QCOMPARE(controller.LastEnd(), TRunEnd::Stopped);
    const QStringList warnings = LogMessagesOf(controller, lmtWarning);
    QVERIFY2(warnings.contains(QStringLiteral(
                 "Posted requests left unread: 4. They are paid for; resuming the run reads them.|")),
             qPrintable(warnings.join(u'\n')));
    // The engine's task leaves its waiting: the pool drains.
    QTRY_COMPARE_WITH_TIMEOUT(controller.Pool().UnfinishedTasks(), 0, 10000);
    recorder.WaitUntilStored();
    THistoryStore store;
    QVERIFY2(store.Open(path), qPrintable(store.LastError()));
    const auto kept = store.Pending(*recorder.RunId(), QStringLiteral("yandex-cloud"), TEngine::Yandex);
    QVERIFY(kept);
    QCOMPARE(kept->size(), 4);
    QCOMPARE(kept->at(0).phrase, QStringLiteral("neverdone"));
    QCOMPARE(kept->at(1).page, 1);
    QCOMPARE(kept->at(3).phrase, QStringLiteral("neverdone 2"));
}

// Yandex asked in regions 213 and 2, one deferred run each: region 213's operations are not
// done within DeferredTimeout (kept for a resumed run), and Stop comes while region 2's are
// awaited, so the kept requests span both regions. The resumed run reads every kept answer
// into the region it was asked in (the fake's titles name it) and posts nothing again.
void TestDeferredSources::resumedRunReadsEachAnswerIntoItsRegion() {
    FakeSearchApis apis;
    apis.setTitlesNameRegion(true);
    apis.setOperationPolls(1'000'000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    TempConfig config;
    // Google asks the Yandex-only source: its phrases fail before anything is posted.
    config.write("[General]\nFreqRequests=0\nNumResults=10\n[History]\nDatabase=" + path.toUtf8() + "\n" +
                 DeferredSection(apis, kGoogle, QStringLiteral("yandex-cloud")) +
                 DeferredSection(apis, kYandex, QStringLiteral("yandex-cloud"), 1) + "Region=213|2\n");
    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    THistoryRecorder recorder(controller, [path] { return path; });
    const QStringList phrases{QStringLiteral("alpha"), QStringLiteral("beta")};
    QVERIFY(controller.Start(phrases));
    QVERIFY(recorder.RunId());
    const qint64 runId = *recorder.RunId();
    // One page a phrase: two posted in region 213, then, once they timed out, two in region 2.
    QTRY_COMPARE_WITH_TIMEOUT(apis.requests("/v2/web/searchAsync").size(), 4, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(controller.Counts().awaited, 2, 20000);
    QVERIFY(controller.Stop());
    QTRY_COMPARE_WITH_TIMEOUT(controller.Pool().UnfinishedTasks(), 0, 10000);
    recorder.WaitUntilStored();
    QStringList keptRegions;
    {
        THistoryStore store;
        QVERIFY2(store.Open(path), qPrintable(store.LastError()));
        const auto kept = store.Pending(runId, QStringLiteral("yandex-cloud"), TEngine::Yandex);
        QVERIFY(kept);
        for (const TPendingAnswer& a : *kept)
            keptRegions << a.phrase + u'@' + a.region;
    }
    QCOMPARE(keptRegions, (QStringList{QStringLiteral("alpha@213"), QStringLiteral("beta@213"),
                                       QStringLiteral("alpha@2"), QStringLiteral("beta@2")}));

    // The operations are done now.
    apis.setOperationPolls(0);
    const TResumeOutcome resumed = StartResumedRun(controller, recorder, runId);
    QVERIFY2(resumed.failure == TResumeFailure::None, qPrintable(resumed.message));
    QVERIFY(WaitForRunEnd(controller));
    EndResumedRun(controller);
    QCOMPARE(apis.requests("/v2/web/searchAsync").size(), 4);

    TMemTable& main = controller.MainTable();
    QMap<QString, int> rows; // "phrase@region" -> Yandex rows
    for (int r = 0; r < main.RecordCount(); ++r) {
        if (main.TextValue(r, main.FieldByName(QStringLiteral("engine"))) != u"Яндекс")
            continue;
        const QString keyword = main.TextValue(r, main.FieldByName(QStringLiteral("keyword")));
        const QString region = main.TextValue(r, main.FieldByName(QStringLiteral("region")));
        const int num = main.IntValue(r, main.FieldByName(QStringLiteral("num")));
        QCOMPARE(main.TextValue(r, main.FieldByName(QStringLiteral("title"))),
                 FakeSearchApis::xmlTitle(QStringLiteral("%1 [%2]").arg(keyword, region), num));
        ++rows[keyword + u'@' + region];
    }
    const QMap<QString, int> expected{{QStringLiteral("alpha@213"), 10},
                                      {QStringLiteral("alpha@2"), 10},
                                      {QStringLiteral("beta@213"), 10},
                                      {QStringLiteral("beta@2"), 10}};
    QCOMPARE(rows, expected);
    recorder.WaitUntilStored();
    THistoryStore store;
    QVERIFY2(store.Open(path), qPrintable(store.LastError()));
    QCOMPARE(store.Pending(runId, QStringLiteral("yandex-cloud"), TEngine::Yandex)->size(), 0);
}

QTEST_GUILESS_MAIN(TestDeferredSources)
#include "test_deferred_sources.moc"
