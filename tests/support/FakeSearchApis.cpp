#include "support/FakeSearchApis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <httplib.h>

const QString FakeSearchApis::Key = QStringLiteral("K3y-S3cret/+=42");
const QString FakeSearchApis::IamToken = QStringLiteral("t1.IAM-T0ken-S3cret");
const QString FakeSearchApis::Login = QStringLiteral("seo@example.org");
const QString FakeSearchApis::Password = QStringLiteral("Pa55-w0rd&S3cret");
const QString FakeSearchApis::Folder = QStringLiteral("b1gfolder");

namespace {

const char* const kJson = "application/json";
const char* const kXml = "text/xml; charset=utf-8";

QString Xml(const QString& text) {
    return text.toHtmlEscaped();
}

QByteArray XmlError(int code, const QString& message) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><yandexsearch version=\"1.0\"><response "
                          "date=\"20261213T000000\"><error code=\"%1\">%2</error></response></yandexsearch>")
        .arg(code)
        .arg(Xml(message))
        .toUtf8();
}

// Results [first, first + count) of `phrase` in the Yandex XML answer format; every fifth
// document has a headline instead of passages.
QByteArray XmlResults(const QString& base, const QString& phrase, int first, int count) {
    QString docs;
    for (int n = first + 1; n <= qMin(first + count, FakeSearchApis::Available); ++n) {
        QString doc =
            QStringLiteral(
                "<group><doccount>1</doccount><doc id=\"d%1\"><url>%2</url><domain>127.0.0.1</domain>"
                "<title>Result %1 <hlword>%3</hlword></title>")
                .arg(n)
                .arg(Xml(base + QStringLiteral("/pages/r%1.html").arg(n)), Xml(phrase));
        if (n % 5 == 0)
            doc += QStringLiteral("<headline>Headline %1.</headline>").arg(n);
        else
            doc += QStringLiteral("<passages><passage>First passage %1.</passage><passage>Second "
                                  "<hlword>part</hlword>.</passage></passages>")
                       .arg(n);
        docs += doc + QStringLiteral("<mime-type>text/html</mime-type></doc></group>");
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><yandexsearch version=\"1.0\"><request><query>%1"
               "</query></request><response date=\"20261213T000000\"><found priority=\"all\">%2</found>"
               "<results><grouping><page first=\"%3\">0</page>%4</grouping></results></response>"
               "</yandexsearch>")
        .arg(Xml(phrase))
        .arg(FakeSearchApis::Available)
        .arg(first + 1)
        .arg(docs)
        .toUtf8();
}

void Send(httplib::Response& res, int status, const QByteArray& body, const char* type) {
    res.status = status;
    res.set_content(body.toStdString(), type);
}

void SendJson(httplib::Response& res, int status, const QJsonObject& json) {
    Send(res, status, QJsonDocument(json).toJson(QJsonDocument::Compact), kJson);
}

QString Param(const httplib::Request& req, const char* name) {
    return QString::fromStdString(req.get_param_value(name));
}

} // namespace

FakeSearchApis::FakeSearchApis() {
    for (int n = 1; n <= Available; ++n) {
        server.Serve(
            QStringLiteral("/pages/r%1.html").arg(n).toStdString(),
            QStringLiteral("<html><head><title>Page %1</title></head><body><h1>Page %1</h1><p>Text of page "
                           "%1.</p></body></html>")
                .arg(n)
                .toUtf8());
    }

    const auto cloudSearch = [this](const httplib::Request& req, httplib::Response& res) {
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
        const QJsonObject query = body.value(QStringLiteral("query")).toObject();
        const QString phrase = query.value(QStringLiteral("queryText")).toString();
        const QString auth = QString::fromStdString(req.get_header_value("Authorization"));
        if (phrase == u"badkey" || (auth != u"Api-Key " + Key && auth != u"Bearer " + IamToken))
            return SendJson(res, 401,
                            {{QStringLiteral("code"), 16},
                             {QStringLiteral("message"), QStringLiteral("Unknown api key")}});
        if (phrase == u"denied" || body.value(QStringLiteral("folderId")).toString() != Folder)
            return SendJson(res, 403,
                            {{QStringLiteral("code"), 7},
                             {QStringLiteral("message"),
                              QStringLiteral("Permission to [resource-manager.folder] denied")}});
        if (phrase == u"quota") {
            res.set_header("Retry-After", "0");
            return SendJson(
                res, 429,
                {{QStringLiteral("code"), 8}, {QStringLiteral("message"), QStringLiteral("Quota exceeded")}});
        }
        if (phrase == u"notjson")
            return Send(res, 200, "<html><body>Bad gateway</body></html>", "text/html");
        QByteArray xml;
        if (phrase == u"nothing")
            xml = XmlError(15, QStringLiteral("Sorry, there are no results for this search"));
        else if (phrase == u"oldkey")
            xml = XmlError(43, QStringLiteral("Invalid key version"));
        else if (phrase == u"notxml")
            xml = "this is not xml";
        else {
            const int page = query.value(QStringLiteral("page")).toVariant().toInt();
            const int size = body.value(QStringLiteral("groupSpec"))
                                 .toObject()
                                 .value(QStringLiteral("groupsOnPage"))
                                 .toVariant()
                                 .toInt();
            // A title may name the region asked, so that a test sees where each answer went.
            const QString region = body.value(QStringLiteral("region")).toString();
            const QString titled = titlesNameRegion.load() && !region.isEmpty()
                                       ? phrase + QStringLiteral(" [%1]").arg(region)
                                       : phrase;
            xml = XmlResults(baseUrl(), titled, page * size, size);
        }
        const QString raw =
            phrase == u"badbase64" ? QStringLiteral("%%%not*base64%%%") : QString::fromLatin1(xml.toBase64());
        SendJson(res, 200, {{QStringLiteral("rawData"), raw}});
    };
    server.Post("/v2/web/search", BusyFirst(cloudSearch));

    server.Get(
        "/xml", BusyFirst([this](const httplib::Request& req, httplib::Response& res) {
            const QString phrase = Param(req, "query");
            if (phrase == u"badkey" || Param(req, "key") != Key)
                // Like real providers, it quotes the key it got.
                return Send(res, 200, XmlError(42, QStringLiteral("Invalid key '%1'").arg(Param(req, "key"))),
                            kXml);
            if (phrase == u"oldkey")
                return Send(res, 200, XmlError(43, QStringLiteral("Invalid key version")), kXml);
            if (phrase == u"quota")
                return Send(res, 200, XmlError(32, QStringLiteral("Limit of requests exceeded")), kXml);
            if (phrase == u"nothing")
                return Send(res, 200, XmlError(15, QStringLiteral("No results")), kXml);
            if (phrase == u"notxml")
                return Send(res, 200, "{\"error\": \"this is not xml\"", kXml);
            // The template names the page base in "base" (resellers count from 0 or 1).
            const int page = Param(req, "page").toInt() - Param(req, "base").toInt();
            const int size = Param(req, "num").toInt();
            Send(res, 200, XmlResults(baseUrl(), phrase, page * size, size), kXml);
        }));

    server.Get(
        "/search.json", BusyFirst([this](const httplib::Request& req, httplib::Response& res) {
            const bool yandex = Param(req, "engine") == u"yandex";
            const QString phrase = Param(req, yandex ? "text" : "q");
            if (phrase == u"badkey" || Param(req, "api_key") != Key)
                return SendJson(
                    res, 401,
                    {{QStringLiteral("error"), QStringLiteral("Invalid API key. Your API key should be here: "
                                                              "https://serpapi.com/manage-api-key")}});
            if (phrase == u"quota") {
                res.set_header("Retry-After", "0");
                return SendJson(
                    res, 429,
                    {{QStringLiteral("error"), QStringLiteral("Your account has run out of searches.")}});
            }
            if (phrase == u"notjson")
                return Send(res, 200, "<html><body>Bad gateway</body></html>", "text/html");
            if (phrase == u"nothing")
                return SendJson(res, 200,
                                {{QStringLiteral("search_metadata"),
                                  QJsonObject{{QStringLiteral("status"), QStringLiteral("Success")}}},
                                 {QStringLiteral("error"),
                                  QStringLiteral("Google hasn't returned any results for this query.")}});
            // Google pages by offset, Yandex by page number; ten results a request.
            const int first = yandex ? Param(req, "p").toInt() * 10 : Param(req, "start").toInt();
            QJsonArray organic;
            for (int n = first + 1; n <= qMin(first + 10, Available); ++n)
                organic.append(QJsonObject{{QStringLiteral("position"), n - first},
                                           {QStringLiteral("title"), jsonTitle(phrase, n)},
                                           {QStringLiteral("link"), resultUrl(n)},
                                           {QStringLiteral("snippet"), jsonDescr(n)}});
            SendJson(res, 200,
                     {{QStringLiteral("search_metadata"),
                       QJsonObject{{QStringLiteral("status"), QStringLiteral("Success")}}},
                      {QStringLiteral("organic_results"), organic}});
        }));

    const auto dataForSeo = [this](const httplib::Request& req, httplib::Response& res) {
        const QByteArray basic = "Basic " + QString(Login + u':' + Password).toUtf8().toBase64();
        const QJsonObject task =
            QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).array().at(0).toObject();
        const QString phrase = task.value(QStringLiteral("keyword")).toString();
        if (phrase == u"badkey" || QByteArray::fromStdString(req.get_header_value("Authorization")) != basic)
            return SendJson(res, 401,
                            {{QStringLiteral("status_code"), 40100},
                             {QStringLiteral("status_message"),
                              QStringLiteral("You are not authorized to access this resource.")}});
        if (phrase == u"notjson")
            return Send(res, 200, "<html><body>Bad gateway</body></html>", "text/html");
        if (phrase == u"quota")
            return SendJson(res, 200,
                            {{QStringLiteral("status_code"), 40200},
                             {QStringLiteral("status_message"), QStringLiteral("Payment Required.")}});
        QJsonObject result{{QStringLiteral("keyword"), phrase}, {QStringLiteral("items"), QJsonValue()}};
        if (phrase != u"nothing") {
            // Paid results and other kinds mixed in: only "organic" ones are results.
            QJsonArray items{QJsonObject{{QStringLiteral("type"), QStringLiteral("paid")},
                                         {QStringLiteral("url"), QStringLiteral("http://ad.example/")},
                                         {QStringLiteral("title"), QStringLiteral("Ad")}}};
            const int depth = task.value(QStringLiteral("depth")).toInt();
            for (int n = 1; n <= qMin(depth, Available); ++n) {
                items.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("organic")},
                                         {QStringLiteral("rank_group"), n},
                                         {QStringLiteral("url"), resultUrl(n)},
                                         {QStringLiteral("title"), jsonTitle(phrase, n)},
                                         {QStringLiteral("description"), jsonDescr(n)}});
                if (n == 3)
                    items.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("people_also_ask")}});
            }
            result.insert(QStringLiteral("items"), items);
        }
        QJsonObject taskAnswer{{QStringLiteral("status_code"), 20000},
                               {QStringLiteral("status_message"), QStringLiteral("Ok.")},
                               {QStringLiteral("result"), QJsonArray{result}}};
        SendJson(res, 200,
                 {{QStringLiteral("status_code"), 20000},
                  {QStringLiteral("status_message"), QStringLiteral("Ok.")},
                  {QStringLiteral("tasks"), QJsonArray{taskAnswer}}});
    };
    server.Post("/v3/serp/google/organic/live/regular", BusyFirst(dataForSeo));
    server.Post("/v3/serp/yandex/organic/live/regular", BusyFirst(dataForSeo));

    // Deferred Yandex: the synchronous answer is worked out at submission and kept in the
    // operation; a refusal comes back at once, as the real API refuses before queueing.
    server.Post("/v2/web/searchAsync", [this, cloudSearch](const httplib::Request& req,
                                                           httplib::Response& res) {
        cloudSearch(req, res);
        if (res.status != 200)
            return;
        const QString phrase = QJsonDocument::fromJson(QByteArray::fromStdString(req.body))
                                   .object()
                                   .value(QStringLiteral("query"))
                                   .toObject()
                                   .value(QStringLiteral("queryText"))
                                   .toString();
        QString id;
        {
            QMutexLocker locker(&deferredLock);
            id = QStringLiteral("fbv%1").arg(operations.size() + 1);
            operations.insert(id, {0, phrase, QByteArray::fromStdString(res.body)});
        }
        if (phrase == u"dotid" || phrase == u"dotdotid") {
            // An operation id that a path would read as a folder: no operation has it.
            SendJson(res, 200,
                     {{QStringLiteral("id"), phrase == u"dotid" ? QStringLiteral(".") : QStringLiteral("..")},
                      {QStringLiteral("done"), false}});
            return;
        }
        server.Get("/operations/" + id.toStdString(), [this, id](const httplib::Request& get,
                                                                 httplib::Response& out) {
            const QString auth = QString::fromStdString(get.get_header_value("Authorization"));
            if (auth != u"Api-Key " + Key && auth != u"Bearer " + IamToken)
                return SendJson(out, 401,
                                {{QStringLiteral("code"), 16},
                                 {QStringLiteral("message"), QStringLiteral("Unknown api key")}});
            QMutexLocker locker(&deferredLock);
            Operation& op = operations[id];
            QJsonObject json{{QStringLiteral("id"), id},
                             {QStringLiteral("description"), QStringLiteral("WEB search async")},
                             {QStringLiteral("createdAt"), QStringLiteral("2026-12-13T10:00:00Z")},
                             {QStringLiteral("done"), false}};
            const bool done = op.phrase != u"neverdone" && ++op.reads > operationPolls;
            if (done) {
                json.insert(QStringLiteral("done"), true);
                if (op.phrase == u"opfail")
                    json.insert(QStringLiteral("error"),
                                QJsonObject{{QStringLiteral("code"), 3},
                                            {QStringLiteral("message"), QStringLiteral("Invalid query text")},
                                            {QStringLiteral("details"), QJsonArray()}});
                else
                    json.insert(QStringLiteral("response"), QJsonDocument::fromJson(op.answer).object());
            }
            SendJson(out, 200, json);
        });
        SendJson(res, 200,
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("description"), QStringLiteral("WEB search async")},
                  {QStringLiteral("createdAt"), QStringLiteral("2026-12-13T10:00:00Z")},
                  {QStringLiteral("done"), false}});
    });
    AddDeferredHandlers();
}

QList<TestHttpServer::Request> FakeSearchApis::requests(const QByteArray& prefix) const {
    QList<TestHttpServer::Request> out;
    for (const TestHttpServer::Request& r : server.requests())
        if (r.target.startsWith(prefix))
            out.append(r);
    return out;
}

void FakeSearchApis::setTitlesNameRegion(bool on) {
    titlesNameRegion.store(on);
}

void FakeSearchApis::setOperationPolls(int polls) {
    QMutexLocker locker(&deferredLock);
    operationPolls = polls;
}

void FakeSearchApis::setForeignReadyTasks(const QStringList& ids) {
    QMutexLocker locker(&deferredLock);
    foreignReady = ids;
}

QList<int> FakeSearchApis::postedBatches() const {
    QMutexLocker locker(&deferredLock);
    return batches;
}

// DataForSEO's standard queue. Each posted task is ready after one or two tasks_ready calls
// (odd tasks first), and tasks_ready lists the ready ones newest first, so that answers come
// in another order than the tasks were posted. A read task leaves the ready list.
void FakeSearchApis::AddDeferredHandlers() {
    const QByteArray basic = "Basic " + QString(Login + u':' + Password).toUtf8().toBase64();
    for (const QString& engine : {QStringLiteral("google"), QStringLiteral("yandex")}) {
        const std::string base = "/v3/serp/" + engine.toStdString() + "/organic/";
        server.Post(base + "task_post", [this, engine, basic, base](const httplib::Request& req,
                                                                    httplib::Response& res) {
            if (QByteArray::fromStdString(req.get_header_value("Authorization")) != basic)
                return SendJson(res, 401,
                                {{QStringLiteral("status_code"), 40100},
                                 {QStringLiteral("status_message"),
                                  QStringLiteral("You are not authorized to access this resource.")}});
            const QJsonArray posted = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).array();
            if (posted.size() > 100)
                return SendJson(res, 200,
                                {{QStringLiteral("status_code"), 40000},
                                 {QStringLiteral("status_message"),
                                  QStringLiteral("You can set only 100 tasks per request.")}});
            QJsonArray tasks;
            QMutexLocker locker(&deferredLock);
            batches.append(int(posted.size()));
            for (const QJsonValue& value : posted) {
                const QJsonObject task = value.toObject();
                QueuedTask queued;
                queued.id =
                    QStringLiteral("12131000-1535-0066-0000-%1").arg(queue.size() + 1, 12, 10, QChar(u'0'));
                queued.engine = engine;
                queued.task = task;
                queued.readyAfter = readyCalls + (queue.size() % 2 == 0 ? 2 : 1);
                queue.append(queued);
                const std::string get = base + "task_get/regular/" + queued.id.toStdString();
                server.Get(get, [this, id = queued.id, basic](const httplib::Request& r,
                                                              httplib::Response& out) {
                    if (QByteArray::fromStdString(r.get_header_value("Authorization")) != basic)
                        return SendJson(out, 401, {{QStringLiteral("status_code"), 40100}});
                    QJsonObject task;
                    bool ready = false;
                    {
                        QMutexLocker l(&deferredLock);
                        for (QueuedTask& q : queue)
                            if (q.id == id) {
                                ready = q.readyAfter <= readyCalls;
                                q.collected = q.collected || ready;
                                task = q.task;
                            }
                    }
                    // A task read before it is done answers as DataForSEO's do.
                    if (!ready)
                        return SendJson(
                            out, 200,
                            {{QStringLiteral("status_code"), 20000},
                             {QStringLiteral("tasks"),
                              QJsonArray{QJsonObject{
                                  {QStringLiteral("id"), id},
                                  {QStringLiteral("status_code"), 40602},
                                  {QStringLiteral("status_message"), QStringLiteral("Task In Queue.")},
                                  {QStringLiteral("result"), QJsonValue()}}}}});
                    const QString phrase = task.value(QStringLiteral("keyword")).toString();
                    const int depth = task.value(QStringLiteral("depth")).toInt();
                    QJsonArray items;
                    for (int n = 1; n <= qMin(depth, Available); ++n)
                        items.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("organic")},
                                                 {QStringLiteral("url"), resultUrl(n)},
                                                 {QStringLiteral("title"), jsonTitle(phrase, n)},
                                                 {QStringLiteral("description"), jsonDescr(n)}});
                    const QJsonObject result{{QStringLiteral("keyword"), phrase},
                                             {QStringLiteral("items"), items}};
                    SendJson(
                        out, 200,
                        {{QStringLiteral("status_code"), 20000},
                         {QStringLiteral("status_message"), QStringLiteral("Ok.")},
                         {QStringLiteral("tasks"),
                          QJsonArray{QJsonObject{{QStringLiteral("id"), id},
                                                 {QStringLiteral("status_code"), 20000},
                                                 {QStringLiteral("status_message"), QStringLiteral("Ok.")},
                                                 {QStringLiteral("data"), task},
                                                 {QStringLiteral("result"), QJsonArray{result}}}}}});
                });
                tasks.append(QJsonObject{{QStringLiteral("id"), queued.id},
                                         {QStringLiteral("status_code"), 20100},
                                         {QStringLiteral("status_message"), QStringLiteral("Task Created.")},
                                         {QStringLiteral("data"), task},
                                         {QStringLiteral("result"), QJsonValue()}});
            }
            SendJson(res, 200,
                     {{QStringLiteral("status_code"), 20000},
                      {QStringLiteral("status_message"), QStringLiteral("Ok.")},
                      {QStringLiteral("tasks_count"), tasks.size()},
                      {QStringLiteral("tasks"), tasks}});
        });
        server.Get(base + "tasks_ready", [this, engine, basic](const httplib::Request& req,
                                                               httplib::Response& res) {
            if (QByteArray::fromStdString(req.get_header_value("Authorization")) != basic)
                return SendJson(res, 401, {{QStringLiteral("status_code"), 40100}});
            QMutexLocker locker(&deferredLock);
            ++readyCalls;
            QJsonArray ready;
            const auto entry = [&](const QString& id) {
                ready.append(
                    QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("se"), engine},
                                {QStringLiteral("se_type"), QStringLiteral("organic")},
                                {QStringLiteral("date_posted"), QStringLiteral("2026-12-13 10:00:00 +00:00")},
                                {QStringLiteral("endpoint_regular"),
                                 QStringLiteral("/v3/serp/%1/organic/task_get/regular/%2").arg(engine, id)}});
            };
            for (const QString& id : foreignReady)
                entry(id);
            for (qsizetype i = queue.size() - 1; i >= 0; --i)
                if (queue[i].engine == engine && !queue[i].collected && queue[i].readyAfter <= readyCalls)
                    entry(queue[i].id);
            SendJson(res, 200,
                     {{QStringLiteral("status_code"), 20000},
                      {QStringLiteral("status_message"), QStringLiteral("Ok.")},
                      {QStringLiteral("tasks"),
                       QJsonArray{QJsonObject{{QStringLiteral("status_code"), 20000},
                                              {QStringLiteral("result_count"), ready.size()},
                                              {QStringLiteral("result"), ready}}}}});
        });
    }
}

QByteArray FakeSearchApis::section(const QString& engine, const QString& source) const {
    const bool yandex = engine == u"Yandex";
    QString s = QStringLiteral("[%1]\nSource=%2\n").arg(engine, source);
    if (source == u"yandex-cloud") {
        s += QStringLiteral("ApiUrl=%1/v2/web/search\nApiKey=%2\nFolderId=%3\n").arg(baseUrl(), Key, Folder);
    } else if (source == u"xml") {
        // Google's reseller pages count from 1, Yandex's from 0.
        const int base = yandex ? 0 : 1;
        s += QStringLiteral(
                 "ApiUrl=%1/xml?user=u1&key={key}&query={query}&page={page}&num={num}&lr={region}&base=%2\n"
                 "ApiKey=%3\nFirstPage=%2\n")
                 .arg(baseUrl())
                 .arg(base)
                 .arg(Key);
    } else if (source == u"serpapi") {
        s +=
            yandex
                ? QStringLiteral(
                      "ApiUrl=%1/search.json?engine=yandex&text={query}&lr={region}&p={page}&api_key={key}\n")
                      .arg(baseUrl())
                : QStringLiteral(
                      "ApiUrl=%1/search.json?engine=google&q={query}&start={start}&api_key={key}\n")
                      .arg(baseUrl());
        s += QStringLiteral("ApiKey=%1\n").arg(Key);
    } else if (source == u"dataforseo") {
        s += QStringLiteral("ApiUrl=%1/v3/serp/%2/organic/live/regular\nApiLogin=%3\nApiPassword=%4\n"
                            "ApiLocation=2643\nApiLanguage=ru\n")
                 .arg(baseUrl(), yandex ? QStringLiteral("yandex") : QStringLiteral("google"), Login,
                      Password);
    }
    return s.toUtf8();
}

QString FakeSearchApis::resultUrl(int n) const {
    return baseUrl() + QStringLiteral("/pages/r%1.html").arg(n);
}

QString FakeSearchApis::xmlTitle(const QString& phrase, int n) {
    return QStringLiteral("Result %1 %2").arg(n).arg(phrase);
}

QString FakeSearchApis::xmlDescr(int n) {
    return n % 5 == 0 ? QStringLiteral("Headline %1.").arg(n)
                      : QStringLiteral("First passage %1. Second part.").arg(n);
}

QString FakeSearchApis::jsonTitle(const QString& phrase, int n) {
    const QString title = QStringLiteral("Result %1 — %2").arg(n).arg(phrase);
    return phrase == u"nultitle" ? title + QChar(0) + QStringLiteral(" after a NUL") : title;
}

QString FakeSearchApis::jsonDescr(int n) {
    return QStringLiteral("Snippet of result %1.").arg(n);
}

QList<TestHttpServer::Request> FakeSearchApis::providerRequests() const {
    QList<TestHttpServer::Request> out;
    for (const TestHttpServer::Request& r : server.requests())
        if (!r.target.startsWith("/pages/"))
            out.append(r);
    return out;
}

void FakeSearchApis::answerBusy(int count, int status, const QByteArray& retryAfter) {
    QMutexLocker locker(&busyLock);
    busyLeft = count;
    busyStatus = status;
    busyRetryAfter = retryAfter;
}

TestHttpServer::Handler FakeSearchApis::BusyFirst(TestHttpServer::Handler handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
        {
            QMutexLocker locker(&busyLock);
            if (busyLeft > 0) {
                --busyLeft;
                if (!busyRetryAfter.isEmpty())
                    res.set_header("Retry-After", busyRetryAfter.toStdString());
                return Send(res, busyStatus, "busy, try again later", "text/plain");
            }
        }
        handler(req, res);
    };
}
