#pragma once

#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <atomic>

// Local stand-ins for the four search APIs, on 127.0.0.1 with a port chosen by the system,
// each answering in its own documented format:
//   POST /v2/web/search                         Yandex Cloud (JSON with base64 XML in rawData)
//   GET  /xml                                   a Yandex XML reseller (account in the URL)
//   GET  /search.json                           SerpApi (organic_results)
//   POST /v3/serp/{google,yandex}/organic/...   DataForSEO (Basic authentication)
// and their deferred modes:
//   POST /v2/web/searchAsync, GET /operations/ID  Yandex Cloud: an operation, done after
//                                                 OperationPolls reads
//   POST .../task_post, GET .../tasks_ready, GET .../task_get/regular/ID
//                                                 DataForSEO's standard queue
// Every ordinary phrase has 25 results, served page by page as asked; result N links to
// /pages/rN.html on this server, a small page. Phrases that ask for trouble:
//   "nothing"    nothing found, in each format's own way
//   "badkey"     the key refused (401, or XML error 42 for the reseller)
//   "oldkey"     XML error 43 (Yandex Cloud and the reseller)
//   "denied"     403 (Yandex Cloud: folder not allowed)
//   "quota"      429 with Retry-After: 0, so its repeats take no time (XML error 32 for the
//                reseller, DataForSEO's 40200 status)
//   "notjson"    200 with an HTML body where JSON belongs
//   "notxml"     200 with a body that is not XML (Yandex Cloud: inside valid base64)
//   "badbase64"  Yandex Cloud: rawData that is not base64
//   "opfail"     Yandex Cloud deferred: the operation ends with an error (code 3)
//   "neverdone"  Yandex Cloud deferred: the operation is never done
//   "dotid", "dotdotid"  Yandex Cloud deferred: the operation's id is "." or ".."
//   "nultitle"   the JSON sources: every title holds U+0000 (written "\u0000")
// A request with the wrong credentials gets the "badkey" answer whatever its phrase.
class FakeSearchApis final {
public:
    FakeSearchApis();
    FakeSearchApis(const FakeSearchApis&) = delete;
    FakeSearchApis& operator=(const FakeSearchApis&) = delete;

    static constexpr int Available = 25;
    // The credentials the fakes accept; none may ever reach a log row.
    static const QString Key;
    static const QString IamToken;
    static const QString Login;
    static const QString Password;
    static const QString Folder;

    QString baseUrl() const { return server.baseUrl(); }
    QList<TestHttpServer::Request> requests() const { return server.requests(); }
    // The requests whose path starts with `prefix`.
    QList<TestHttpServer::Request> requests(const QByteArray& prefix) const;

    // Yandex operations: how many reads answer "not done" before the operation is done.
    void setOperationPolls(int polls);
    // Yandex Cloud: a request that names a region gets titles "Result N PHRASE [REGION]"
    // (xmlTitle of the phrase and its region) instead of "Result N PHRASE".
    void setTitlesNameRegion(bool on);
    // DataForSEO: ids of other runs' tasks that tasks_ready lists besides this run's, ready
    // to be read (reading one is recorded as any request).
    void setForeignReadyTasks(const QStringList& ids);
    // DataForSEO: the number of tasks each task_post carried, in order.
    QList<int> postedBatches() const;
    // The requests that reached a provider endpoint (result pages left out).
    QList<TestHttpServer::Request> providerRequests() const;

    // The next `count` requests to any provider endpoint answer `status` (with a Retry-After
    // header of `retryAfter` unless it is empty) instead of their phrase's answer: a busy
    // provider.
    void answerBusy(int count, int status, const QByteArray& retryAfter = QByteArray());

    // config.ini lines of an engine section ("Google" or "Yandex") that choose `source`
    // ("yandex-cloud", "xml", "serpapi", "dataforseo") and point it here.
    QByteArray section(const QString& engine, const QString& source) const;

    // The results every ordinary phrase gets, as the sources must hand them over:
    // URL, title (XML markup flattened) and description.
    QString resultUrl(int n) const;
    static QString xmlTitle(const QString& phrase, int n);
    static QString xmlDescr(int n);
    static QString jsonTitle(const QString& phrase, int n);
    static QString jsonDescr(int n);

private:
    struct Operation {
        int reads = 0;
        QString phrase;
        QByteArray answer; // the synchronous answer's body, or an error
    };
    struct QueuedTask {
        QString id;
        QString engine;
        QJsonObject task;
        int readyAfter = 0; // tasks_ready calls before it is listed
        bool collected = false;
    };
    void AddDeferredHandlers();

    TestHttpServer server;
    mutable QMutex deferredLock;
    int operationPolls = 1;
    std::atomic<bool> titlesNameRegion{false};
    QHash<QString, Operation> operations;
    QList<QueuedTask> queue;
    QStringList foreignReady;
    QList<int> batches;
    int readyCalls = 0;
    // A provider endpoint's handler that answers busy first when it is to.
    TestHttpServer::Handler BusyFirst(TestHttpServer::Handler handler);

    QMutex busyLock;
    int busyLeft = 0;
    int busyStatus = 0;
    QByteArray busyRetryAfter;
};
