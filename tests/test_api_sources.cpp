// The search API sources against local fake providers: results and paging, nothing found,
// refused keys, spent quotas and unreadable answers, and whole runs whose log never shows a
// secret.

#include "collect/GoogleParser.h"
#include "collect/RequestProfiles.h"
#include "collect/YandexParser.h"
#include "collect/sources/SourceError.h"
#include "collect/sources/SourceFactory.h"
#include "control/RunController.h"
#include "platform/threads/StopFlag.h"
#include "settings/TOptions.h"
#include "support/FakeSearchApis.h"
#include "support/FaultServer.h"
#include "support/LogCollector.h"
#include "support/RunWait.h"
#include "support/TempConfig.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>

#include <httplib.h>

namespace {

// Engine name used both as the config section QueryFor reads and as the switch for TEngine;
// QueryFor maps only kYandex to Yandex, so any other name, this one included, yields Google.
const QString kGoogle = QStringLiteral("Google");
// One organic result in DataForSEO's answer.
const std::string kDataForSeoAnswer =
    R"({"status_code":20000,"tasks":[{"status_code":20000,"result":[{"items":[)"
    R"({"type":"organic","url":"http://example.org/","title":"T","description":"D"}]}]}]})";
// Compared by value in QueryFor and the tests, so its text must match the [Yandex] section name
// the fake providers write.
const QString kYandex = QStringLiteral("Yandex");

// The source settings of `engine` as config.ini gives them to the parser.
TSourceQuery QueryFor(const TempConfig& config, const FakeSearchApis& apis, const QString& engine,
                      const QString& source, const QString& phrase, int numResults) {
    // The fake providers' section for this engine and source has to be written before
    // LoadSourceParams below reads it, or the query would carry whatever the config held before.
    config.write(apis.section(engine, source));
    TSourceQuery query;
    query.phrase = phrase;
    query.numResults = numResults;
    // Any engine string other than kYandex falls through to Google, so "yandex-cloud for Google"
    // in failures_data really runs with a Google query.
    query.engine = engine == kYandex ? TEngine::Yandex : TEngine::Google;
    // Only Yandex queries get a region; Google's stays empty, which is why the xml template in
    // requestDetails ends with an empty "lr=".
    query.region = query.engine == TEngine::Yandex ? QStringLiteral("213") : QString();
    // Params come from the config written above; tests that change Device, ApiKey or ApiUrl
    // afterwards override only the loaded copy.
    query.params = LoadSourceParams(engine);
    return query;
}

// "url|title|descr" of every result.
QStringList Collect(const TSourceQuery& query) {
    // Collects each item the source reports, in the order the callback receives them.
    QStringList out;
    // The source comes from the Source key of the loaded params, and CollectFromApi both calls the
    // callback per item and returns its own count; an ESourceError thrown inside leaves this
    // function, and the tests catch it.
    const int count = CollectFromApi(*MakeApiSource(query.params.Source), query, [&](const TSerpItem& item) {
        out << item.url + u'|' + item.title + u'|' + item.descr;
    });
    // A count that disagrees with the callback calls adds a marker instead of failing here, so the
    // caller's QCOMPARE prints both lists and shows the mismatch.
    if (count != out.size())
        out << QStringLiteral("count differs");
    return out;
}

// An engine section's credential lines, with the fake providers' test values.
QString CredentialLines() {
    // Each credential line ends in a newline, so callers can concatenate further keys such as
    // ApiUrl right after it.
    return QStringLiteral("ApiKey=") + FakeSearchApis::Key + QStringLiteral("\nApiLogin=") +
           FakeSearchApis::Login + QStringLiteral("\nApiPassword=") + FakeSearchApis::Password + u'\n';
}

// The forms a secret can take on the wire: raw key, IAM token, password, the Basic credential and
// the percent-encoded key; every test that sees error or log text checks that none of them
// appears.
QStringList Secrets() {
    // Base64 of "login:password", the value a Basic Authorization header carries.
    const QString basic = QString::fromLatin1(
        QString(FakeSearchApis::Login + u':' + FakeSearchApis::Password).toUtf8().toBase64());
    return {FakeSearchApis::Key, FakeSearchApis::IamToken, FakeSearchApis::Password, basic,
            QString::fromLatin1(QUrl::toPercentEncoding(FakeSearchApis::Key))};
}

} // namespace

// Data-driven QtTest: each slot ending in _data fills a table of rows, and its partner slot runs
// once per row, reading the columns with QFETCH.
class TestApiSources : public QObject {
    Q_OBJECT
private slots:
    void results_data();
    void results();
    void requestDetails();
    void deviceInRequests_data();
    void deviceInRequests();
    void failures_data();
    void failures();
    void savedXmlAnswers_data();
    void savedXmlAnswers();
    void unreachableProviderNamesNoSecret();
    void wholeRun_data();
    void wholeRun();
    void credentialsStayOnOrigin_data();
    void credentialsStayOnOrigin();
    void drippingProviderTimesOut();
    void echoedSecretsMasked_data();
    void echoedSecretsMasked();
    void endlessProviderStops();
};

// One row per engine, source and size, together with how many API calls that size should take.
void TestApiSources::results_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("numResults");
    QTest::addColumn<int>("requests");

    for (const QString& engine : {kGoogle, kYandex}) {
        for (const QString& source : {QStringLiteral("yandex-cloud"), QStringLiteral("xml"),
                                      QStringLiteral("serpapi"), QStringLiteral("dataforseo")}) {
            // yandex-cloud serves Yandex only (failures_data expects an error for Google), so it
            // has no Google rows.
            if (source == u"yandex-cloud" && engine == kGoogle)
                continue;
            // Every source but dataforseo fetches page by page; dataforseo asks for the whole
            // depth in one task, hence one request even for 20 results.
            const bool paged = source != u"dataforseo";
            // Paged sources give ten per page, as requestDetails shows, so 20 results take 2
            // requests and dataforseo 1.
            QTest::addRow("%s %s, 20 results", qPrintable(engine), qPrintable(source))
                << engine << source << 20 << (paged ? 2 : 1);
            QTest::addRow("%s %s, 7 results", qPrintable(engine), qPrintable(source))
                << engine << source << 7 << 1;
            // The provider runs out after 25: the third page is short, a fourth is not asked for.
            if (paged)
                QTest::addRow("%s %s, 50 results", qPrintable(engine), qPrintable(source))
                    << engine << source << 50 << 4;
        }
    }
}

// Builds the expected results from the fake providers' deterministic titles and descriptions and
// compares them in order with what Collect returned.
void TestApiSources::results() {
    QFETCH(QString, engine);
    QFETCH(QString, source);
    QFETCH(int, numResults);
    QFETCH(int, requests);

    TempConfig config;
    FakeSearchApis apis;
    // Cyrillic, an ampersand and a space, so a source that fails to encode the phrase loses
    // results or gets the wrong titles.
    const QString phrase = QStringLiteral("слон & co");
    const QStringList got = Collect(QueryFor(config, apis, engine, source, phrase, numResults));

    // The two XML-format sources report titles and descriptions through the XML helpers, the JSON
    // sources through the JSON ones.
    const bool xml = source == u"yandex-cloud" || source == u"xml";
    QStringList expected;
    // Asking for more than FakeSearchApis::Available yields only what the provider has, so the
    // expected list is capped at the smaller of the two.
    for (int n = 1; n <= qMin(numResults, FakeSearchApis::Available); ++n)
        expected << apis.resultUrl(n) + u'|' +
                        (xml ? FakeSearchApis::xmlTitle(phrase, n) : FakeSearchApis::jsonTitle(phrase, n)) +
                        u'|' + (xml ? FakeSearchApis::xmlDescr(n) : FakeSearchApis::jsonDescr(n));
    QCOMPARE(got, expected);
    int asked = 0;
    // Targets under /pages/ are left out, so only calls to the API endpoints themselves are
    // counted.
    for (const TestHttpServer::Request& r : apis.requests())
        asked += r.target.startsWith("/pages/") ? 0 : 1;
    QCOMPARE(asked, requests);
}

// Checks the exact requests each source sends: headers, JSON bodies and URL templates;
// apis.requests() keeps every request since the fake started, so later sections slice past earlier
// ones.
void TestApiSources::requestDetails() {
    TempConfig config;
    FakeSearchApis apis;
    const QString phrase = QStringLiteral("a&b c");

    // Yandex Cloud: the key as Api-Key, else the IAM token as Bearer; the documented body.
    TSourceQuery cloud = QueryFor(config, apis, kYandex, QStringLiteral("yandex-cloud"), phrase, 20);
    // 20 results at ten a page: two POSTs, recorded as sent[0] and sent[1].
    QCOMPARE(Collect(cloud).size(), 20);
    // With ApiKey emptied the source has to fall back to the IAM token, which produces the Bearer
    // header on sent[2].
    cloud.params.ApiKey.clear();
    cloud.params.IamToken = FakeSearchApis::IamToken;
    QCOMPARE(Collect(cloud).size(), 20);
    QList<TestHttpServer::Request> sent = apis.requests();
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Api-Key " + FakeSearchApis::Key.toUtf8()));
    QCOMPARE(sent[2].header("Authorization"), QByteArray("Bearer " + FakeSearchApis::IamToken.toUtf8()));
    QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
    // sent[1] is the first run's second page, so the page value of 1 checked below means cloud
    // pages are counted from 0.
    const QJsonObject body = QJsonDocument::fromJson(sent[1].body).object();
    const QJsonObject query = body.value(QStringLiteral("query")).toObject();
    QCOMPARE(query.value(QStringLiteral("searchType")).toString(), QStringLiteral("SEARCH_TYPE_RU"));
    QCOMPARE(query.value(QStringLiteral("queryText")).toString(), phrase);
    // toVariant().toInt() accepts the page as a JSON number or as a numeric string.
    QCOMPARE(query.value(QStringLiteral("page")).toVariant().toInt(), 1);
    const QJsonObject groups = body.value(QStringLiteral("groupSpec")).toObject();
    QCOMPARE(groups.value(QStringLiteral("groupMode")).toString(), QStringLiteral("GROUP_MODE_FLAT"));
    QCOMPARE(groups.value(QStringLiteral("groupsOnPage")).toVariant().toInt(), 10);
    QCOMPARE(groups.value(QStringLiteral("docsInGroup")).toVariant().toInt(), 1);
    QCOMPARE(body.value(QStringLiteral("folderId")).toString(), FakeSearchApis::Folder);
    QCOMPARE(body.value(QStringLiteral("region")).toString(), QStringLiteral("213"));
    QCOMPARE(body.value(QStringLiteral("responseFormat")).toString(), QStringLiteral("FORMAT_XML"));

    // A reseller's template: the phrase as one encoded component, pages counted from FirstPage.
    Collect(QueryFor(config, apis, kGoogle, QStringLiteral("xml"), phrase, 20));
    // Skips the four cloud requests made above.
    sent = apis.requests().mid(4);
    QCOMPARE(sent.size(), 2);
    // The key is percent-encoded as one component, so it cannot break the query string.
    const QByteArray key = QUrl::toPercentEncoding(FakeSearchApis::Key);
    // "a&b c" becomes "a%26b%20c": the ampersand is encoded so it does not split the query, and
    // the two pages go out as page=1 and page=2.
    QCOMPARE(sent[0].target, "/xml?user=u1&key=" + key + "&query=a%26b%20c&page=1&num=10&lr=&base=1");
    QCOMPARE(sent[1].target, "/xml?user=u1&key=" + key + "&query=a%26b%20c&page=2&num=10&lr=&base=1");

    // DataForSEO: one task with the depth, location and language; Basic authentication.
    Collect(QueryFor(config, apis, kYandex, QStringLiteral("dataforseo"), phrase, 30));
    // Skips the four cloud and two xml requests made earlier.
    sent = apis.requests().mid(6);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].target, QByteArray("/v3/serp/yandex/organic/live/regular"));
    // The DataForSEO body is a JSON array of tasks; the single request holds one task.
    const QJsonObject task = QJsonDocument::fromJson(sent[0].body).array().at(0).toObject();
    QCOMPARE(task.value(QStringLiteral("keyword")).toString(), phrase);
    // The depth is the requested count (30) sent once, not split into pages.
    QCOMPARE(task.value(QStringLiteral("depth")).toInt(), 30);
    QCOMPARE(task.value(QStringLiteral("location_code")).toInt(), 2643);
    QCOMPARE(task.value(QStringLiteral("language_code")).toString(), QStringLiteral("ru"));
}

// Each row states the device asked for and what the captured request should show, so both sending
// and leaving out the device are checked.
void TestApiSources::deviceInRequests_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("templated"); // the URL template places {device} itself
    // The device the provider was asked for: SerpApi's "device" parameter, DataForSEO's field,
    // "mobile" for the Yandex Search API's phone userAgent; "" where the request names none.
    QTest::addColumn<QString>("seen");

    const QString mobile = QStringLiteral("mobile");
    const QString desktop = QStringLiteral("desktop");
    QTest::addRow("serpapi Google mobile")
        << kGoogle << QStringLiteral("serpapi") << mobile << false << mobile;
    QTest::addRow("serpapi Yandex mobile")
        << kYandex << QStringLiteral("serpapi") << mobile << false << mobile;
    // The provider's default, so the request stays as it was.
    QTest::addRow("serpapi desktop") << kGoogle << QStringLiteral("serpapi") << desktop << false << QString();
    // When the template already has {device}, the source must fill it in and add no second device
    // parameter, even for desktop.
    QTest::addRow("serpapi template with {device}")
        << kGoogle << QStringLiteral("serpapi") << mobile << true << mobile;
    QTest::addRow("serpapi template with {device}, desktop")
        << kGoogle << QStringLiteral("serpapi") << desktop << true << desktop;
    QTest::addRow("dataforseo mobile")
        << kYandex << QStringLiteral("dataforseo") << mobile << false << mobile;
    // dataforseo names the device in its task whichever it is, desktop included.
    QTest::addRow("dataforseo desktop")
        << kGoogle << QStringLiteral("dataforseo") << desktop << false << desktop;
    QTest::addRow("yandex-cloud mobile")
        << kYandex << QStringLiteral("yandex-cloud") << mobile << false << mobile;
    // The cloud request gets a userAgent only for mobile; desktop sends none, so nothing is seen.
    QTest::addRow("yandex-cloud desktop")
        << kYandex << QStringLiteral("yandex-cloud") << desktop << false << QString();
}

// Sends one five-result request and reads the device back from where that source puts it: URL,
// task field or userAgent.
void TestApiSources::deviceInRequests() {
    QFETCH(QString, engine);
    QFETCH(QString, source);
    QFETCH(QString, device);
    QFETCH(bool, templated);
    QFETCH(QString, seen);

    TempConfig config;
    FakeSearchApis apis;
    TSourceQuery query = QueryFor(config, apis, engine, source, QStringLiteral("слон"), 5);
    // Set after QueryFor loaded the config, so it overrides whatever Device the section held.
    query.params.Device = device;
    // Adds a {device} placeholder to the URL template, the case where the source must not append
    // its own device parameter.
    if (templated)
        query.params.ApiUrl += QStringLiteral("&device={device}");
    // Five results fit on one page for every source, so exactly one request is expected.
    QCOMPARE(Collect(query).size(), 5);
    const QList<TestHttpServer::Request> sent = apis.requests();
    QCOMPARE(sent.size(), 1);
    QString asked;
    if (source == u"serpapi") {
        const QList<QPair<QString, QString>> items =
            QUrlQuery(QUrl(QString::fromLatin1(sent[0].target)).query()).queryItems();
        for (const auto& [name, value] : items) {
            if (name == u"device") {
                // A second "device" item fails here, which catches a source that appends device
                // even though the template already holds one.
                QVERIFY2(asked.isEmpty(), sent[0].target.constData()); // named once
                asked = value;
            }
        }
    } else if (source == u"dataforseo") {
        const QJsonObject task = QJsonDocument::fromJson(sent[0].body).array().at(0).toObject();
        asked = task.value(QStringLiteral("device")).toString();
    } else {
        const QJsonObject body = QJsonDocument::fromJson(sent[0].body).object();
        // An absent userAgent leaves asked empty; a non-mobile agent becomes "other", which
        // matches no row and so fails.
        if (body.contains(QStringLiteral("userAgent")))
            asked = body.value(QStringLiteral("userAgent")).toString() == QLatin1String(MobileUserAgent)
                        ? QStringLiteral("mobile")
                        : QStringLiteral("other");
    }
    QCOMPARE(asked, seen);
}

// The phrase picks which answer the fake providers give (badkey, quota, notjson and so on), and
// reason lists the parts the error text must contain.
void TestApiSources::failures_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("phrase");
    // Empty: nothing found, which is zero results and no failure.
    QTest::addColumn<QStringList>("reason");

    const QString cloud = QStringLiteral("yandex-cloud");
    const QString xml = QStringLiteral("xml");
    const QString serp = QStringLiteral("serpapi");
    const QString dfs = QStringLiteral("dataforseo");
    const QString nothing = QStringLiteral("nothing");
    // Nothing found rows: every source must return zero results without throwing.
    QTest::addRow("yandex-cloud nothing found") << kYandex << cloud << nothing << QStringList();
    QTest::addRow("xml nothing found") << kGoogle << xml << nothing << QStringList();
    QTest::addRow("serpapi nothing found") << kGoogle << serp << nothing << QStringList();
    QTest::addRow("dataforseo nothing found") << kYandex << dfs << nothing << QStringList();

    QTest::addRow("yandex-cloud for Google")
        << kGoogle << cloud << QStringLiteral("alpha")
        << QStringList{QStringLiteral("yandex-cloud: this source serves Yandex results only")};
    QTest::addRow("yandex-cloud bad key")
        << kYandex << cloud << QStringLiteral("badkey")
        << QStringList{QStringLiteral("yandex-cloud, HTTP 401"), QStringLiteral("Unknown api key")};
    QTest::addRow("yandex-cloud folder denied")
        << kYandex << cloud << QStringLiteral("denied")
        << QStringList{QStringLiteral("yandex-cloud, HTTP 403"), QStringLiteral("folder] denied")};
    QTest::addRow("yandex-cloud quota")
        << kYandex << cloud << QStringLiteral("quota")
        << QStringList{QStringLiteral("yandex-cloud, HTTP 429"), QStringLiteral("Quota exceeded")};
    QTest::addRow("yandex-cloud error 43")
        << kYandex << cloud << QStringLiteral("oldkey")
        << QStringList{QStringLiteral("yandex-cloud: error 43"), QStringLiteral("Invalid key version")};
    QTest::addRow("yandex-cloud not JSON")
        << kYandex << cloud << QStringLiteral("notjson")
        << QStringList{QStringLiteral("yandex-cloud: the answer is not JSON"), QStringLiteral("Bad gateway")};
    // The cloud answer carries the XML base64-encoded in rawData (as savedXmlAnswers wraps it), so
    // broken base64 and unreadable XML inside it fail separately.
    QTest::addRow("yandex-cloud broken base64")
        << kYandex << cloud << QStringLiteral("badbase64") << QStringList{QStringLiteral("not valid base64")};
    QTest::addRow("yandex-cloud not XML")
        << kYandex << cloud << QStringLiteral("notxml") << QStringList{QStringLiteral("not readable XML")};

    QTest::addRow("xml error 42") << kGoogle << xml << QStringLiteral("badkey")
                                  << QStringList{QStringLiteral("xml: error 42"),
                                                 QStringLiteral("Invalid key")};
    QTest::addRow("xml error 43") << kYandex << xml << QStringLiteral("oldkey")
                                  << QStringList{QStringLiteral("xml: error 43")};
    QTest::addRow("xml error 32") << kYandex << xml << QStringLiteral("quota")
                                  << QStringList{QStringLiteral("xml: error 32"),
                                                 QStringLiteral("daily limit")};
    QTest::addRow("xml not XML") << kGoogle << xml << QStringLiteral("notxml")
                                 << QStringList{QStringLiteral("xml: the answer is not readable XML")};

    QTest::addRow("serpapi bad key") << kGoogle << serp << QStringLiteral("badkey")
                                     << QStringList{QStringLiteral("serpapi, HTTP 401"),
                                                    QStringLiteral("Invalid API key")};
    QTest::addRow("serpapi quota") << kYandex << serp << QStringLiteral("quota")
                                   << QStringList{QStringLiteral("serpapi, HTTP 429"),
                                                  QStringLiteral("run out of searches")};
    QTest::addRow("serpapi not JSON") << kGoogle << serp << QStringLiteral("notjson")
                                      << QStringList{QStringLiteral("serpapi: the answer is not JSON")};

    QTest::addRow("dataforseo bad login") << kGoogle << dfs << QStringLiteral("badkey")
                                          << QStringList{QStringLiteral("dataforseo, HTTP 401"),
                                                         QStringLiteral("40100 You are not authorized")};
    QTest::addRow("dataforseo payment") << kGoogle << dfs << QStringLiteral("quota")
                                        << QStringList{QStringLiteral("dataforseo: 40200 Payment Required.")};
    QTest::addRow("dataforseo not JSON") << kYandex << dfs << QStringLiteral("notjson")
                                         << QStringList{QStringLiteral("dataforseo: the answer is not JSON")};
}

// Either no exception, an empty result and an empty reason, or an ESourceError whose text contains
// every reason part and none of the secrets.
void TestApiSources::failures() {
    QFETCH(QString, engine);
    QFETCH(QString, source);
    QFETCH(QString, phrase);
    QFETCH(QStringList, reason);

    TempConfig config;
    FakeSearchApis apis;
    const TSourceQuery query = QueryFor(config, apis, engine, source, phrase, 20);
    try {
        const QStringList got = Collect(query);
        // A success is only right when no reason was expected; on failure the results are printed.
        QVERIFY2(reason.isEmpty(), qPrintable(got.join(u'\n')));
        QVERIFY(got.isEmpty());
    } catch (const ESourceError& e) {
        const QString text = QString::fromUtf8(e.what());
        // A throw where no reason was expected fails, printing the error.
        QVERIFY2(!reason.isEmpty(), qPrintable(text));
        for (const QString& part : reason)
            QVERIFY2(text.contains(part), qPrintable(text));
        // Even an error that quotes the provider's reply must not carry a credential in any of its
        // forms.
        for (const QString& secret : Secrets())
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }
}

// Each saved answer is served both raw, as the xml source reads it, and wrapped for yandex-cloud;
// expected holds the first result and a "N results" count, or the whole error text for a failure.
void TestApiSources::savedXmlAnswers_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected"); // results, or the reason of the failure
    for (const QString& source : {QStringLiteral("xml"), QStringLiteral("yandex-cloud")}) {
        QTest::addRow("%s, seven results", qPrintable(source))
            << source << QStringLiteral("yandex-xml-2017-success.xml")
            << QStringList{
                   QStringLiteral("http://fluquid.com/|Acquire, Extract, Analyze Web Data | About Fluquid|"
                                  "Copyright © 2017 Fluquid Ltd. All Rights Reserved."),
                   QStringLiteral("7 results")};
        QTest::addRow("%s, error 15", qPrintable(source))
            << source << QStringLiteral("yandex-xml-2017-error-15.xml")
            << QStringList{QStringLiteral("0 results")};
        QTest::addRow("%s, error 43", qPrintable(source))
            << source << QStringLiteral("yandex-xml-2017-error-43.xml")
            << QStringList{source +
                           QStringLiteral(": error 43 (the key was refused): Invalid key version 'asdf'")};
    }
}

void TestApiSources::savedXmlAnswers() {
    QFETCH(QString, source);
    QFETCH(QString, file);
    QFETCH(QStringList, expected);

    // PK_FIXTURES_DIR is a string macro joined at compile time to the folder name.
    QFile f(QStringLiteral(PK_FIXTURES_DIR "/serp-modern/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // The answer as the reseller sends it, and wrapped as the Yandex Cloud API does.
    TestHttpServer server;
    server.Serve("/xml", xml, "text/xml");
    // Serves the same XML wrapped the way the cloud API sends it: base64 text in the rawData field
    // of a JSON object.
    server.Post("/cloud", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            QJsonDocument(QJsonObject{{QStringLiteral("rawData"), QString::fromLatin1(xml.toBase64())}})
                .toJson()
                .toStdString(),
            "application/json");
    });
    TempConfig config;
    const QString key = QStringLiteral("test-key");
    // arg(source, url, key) fills %1, %2 and %3 in that order, so ApiKey gets the key and ApiUrl
    // the server URL although %3 comes first in the text.
    config.write(QStringLiteral("[Yandex]\nSource=%1\nApiKey=%3\nFolderId=b1g\nApiUrl=%2\n")
                     .arg(source,
                          server.url(source == u"xml" ? QStringLiteral("/xml?q={query}&key={key}")
                                                      : QStringLiteral("/cloud")),
                          key)
                     .toUtf8());
    TSourceQuery query;
    query.phrase = QStringLiteral("\"Fluquid Ltd\"");
    query.numResults = 7;
    query.engine = TEngine::Yandex;
    query.params = LoadSourceParams(kYandex);
    try {
        const QStringList got = Collect(query);
        // Only the first result is compared and the rest are counted; an empty result, as in error
        // 15, passes this check and is then judged by the count.
        QVERIFY2(got.isEmpty() || got.first() == expected.first(), qPrintable(got.value(0)));
        QCOMPARE(QStringLiteral("%1 results").arg(got.size()), expected.last());
    } catch (const ESourceError& e) {
        // Any exception must match the expected text exactly, its first element.
        QCOMPARE(QString::fromUtf8(e.what()), expected.first());
    }
}

// Connects to a port held closed; the failure text must name the source and URL but show the
// api_key only as ***.
void TestApiSources::unreachableProviderNamesNoSecret() {
    const TestClosedPort closed;
    TempConfig config;
    config.write(
        QStringLiteral(
            "[Google]\nSource=serpapi\nApiKey=%1\nApiUrl=http://127.0.0.1:%2/s?q={query}&api_key={key}\n")
            .arg(FakeSearchApis::Key)
            .arg(closed.port())
            .toUtf8());
    TSourceQuery query;
    query.phrase = QStringLiteral("p");
    query.params = LoadSourceParams(kGoogle);
    try {
        Collect(query);
        QFAIL("no failure");
    } catch (const ESourceError& e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.startsWith(QStringLiteral("serpapi: request to http://127.0.0.1:")), qPrintable(text));
        // The masked key is followed by the transport's failure reason.
        QVERIFY2(text.contains(QStringLiteral("api_key=*** failed: ")), qPrintable(text));
        for (const QString& secret : Secrets())
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }
}

// The two pairings together cover all four sources, each on one engine.
void TestApiSources::wholeRun_data() {
    QTest::addColumn<QString>("googleSource");
    QTest::addColumn<QString>("yandexSource");
    QTest::addRow("serpapi and yandex-cloud") << QStringLiteral("serpapi") << QStringLiteral("yandex-cloud");
    QTest::addRow("dataforseo and xml") << QStringLiteral("dataforseo") << QStringLiteral("xml");
}

// A full run through the controller with three phrases on both engines, checking result rows, log
// messages and that no log row holds a secret.
void TestApiSources::wholeRun() {
    QFETCH(QString, googleSource);
    QFETCH(QString, yandexSource);

    FakeSearchApis apis;
    TempConfig config;
    // Both engines' sections follow [General] in one config; NumResults=20 sets each engine's
    // count.
    config.write("[General]\nFreqRequests=0\nNumResults=20\n" + apis.section(kGoogle, googleSource) +
                 apis.section(kYandex, yandexSource));
    // The controller gets one factory per engine parser and creates them with its own host.
    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    // alpha gives 20 results, badkey is refused, nothing finds none; only alpha can add rows.
    const QStringList phrases{QStringLiteral("alpha"), QStringLiteral("badkey"), QStringLiteral("nothing")};
    QVERIFY(controller.Start(phrases));
    QVERIFY(WaitForRunEnd(controller));

    // Twenty results per engine for the ordinary phrase, each page measured.
    TMemTable& main = controller.MainTable();
    // 40 = 20 per engine for alpha; badkey and nothing add no rows.
    QCOMPARE(main.RecordCount(), 40);
    QSet<QString> positions;
    for (int r = 0; r < main.RecordCount(); ++r) {
        const int num = main.IntValue(r, main.FieldByName(QStringLiteral("num")));
        const QString url = main.TextValue(r, main.FieldByName(QStringLiteral("url")));
        QCOMPARE(url, apis.resultUrl(num));
        // A title of "Page n" can only come from fetching the result URL, so every result page was
        // fetched.
        QCOMPARE(main.TextValue(r, main.FieldByName(QStringLiteral("SiteTitle"))),
                 QStringLiteral("Page %1").arg(num));
        // Engine plus position; 40 distinct keys below means no position repeats within an engine.
        positions << main.TextValue(r, main.FieldByName(QStringLiteral("engine"))) + QString::number(num);
    }
    QCOMPARE(positions.size(), 40);

    TMemTable& log = controller.LogTable();
    QStringList info;
    QStringList errors;
    for (int r = 0; r < log.RecordCount(); ++r) {
        const QString msg = log.TextValue(r, log.FieldByName(QStringLiteral("Message")));
        const QString except = log.TextValue(r, log.FieldByName(QStringLiteral("Exception")));
        // Both Message and Exception of every row are checked, info rows included.
        for (const QString& secret : Secrets())
            QVERIFY2(!msg.contains(secret) && !except.contains(secret), qPrintable(msg + u' ' + except));
        // Error rows are kept as "message|exception", so the filter below can anchor on the
        // message's end with "|".
        if (log.IntValue(r, log.FieldByName(QStringLiteral("type"))) == lmtError)
            errors << msg + u'|' + except;
        else
            info << msg;
    }
    // The names as the log writes them, Cyrillic for Yandex.
    for (const QString& engine : {QStringLiteral("Google"), QStringLiteral("Яндекс")}) {
        for (const QString& phrase : phrases)
            QVERIFY(info.contains(QStringLiteral("Сбор выдачи ") + engine +
                                  QStringLiteral(". Ключевое слово: ") + phrase));
        // Exactly one count of 20 (alpha) and one of 0 (nothing) per engine; badkey logs no count
        // line.
        QCOMPARE(info.count(engine + QStringLiteral(". Результаты выдачи получены. Количество: 20")), 1);
        QCOMPARE(info.count(engine + QStringLiteral(". Результаты выдачи получены. Количество: 0")), 1);
        const QStringList refused = errors.filter(
            engine + QStringLiteral(". Ошибка при получении результатов выдачи по ключевому слову badkey|"));
        QCOMPARE(refused.size(), 1);
    }
    // Two errors, one per engine, both from badkey.
    QCOMPARE(errors.size(), 2);
    // The Google source's 401 text appears exactly once; the Yandex source's error names its own
    // source.
    QVERIFY2(errors.filter(googleSource + QStringLiteral(", HTTP 401")).size() == 1,
             qPrintable(errors.join(u'\n')));
}

// A provider that redirects a request carrying its credentials (Basic, Api-Key) elsewhere:
// the request follows only within its origin, so the credentials reach no other port, host
// or scheme, and the phrase fails naming the redirect.
void TestApiSources::credentialsStayOnOrigin_data() {
    // sameOrigin rows redirect to a relative path on the provider; the others to another port on
    // the same address.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("sameOrigin");
    QTest::addRow("dataforseo to another port") << QStringLiteral("dataforseo") << false;
    QTest::addRow("yandex-cloud to another port") << QStringLiteral("yandex-cloud") << false;
    QTest::addRow("dataforseo on its own origin") << QStringLiteral("dataforseo") << true;
}

// The provider answers /api with a 307, and the test checks where the credential-bearing request
// ends up.
void TestApiSources::credentialsStayOnOrigin() {
    QFETCH(QString, source);
    QFETCH(bool, sameOrigin);
    // Both servers answer /moved with the one-result DataForSEO body, so a followed redirect would
    // succeed either way, and only the checks below can tell.
    const auto answer = [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kDataForSeoAnswer, "application/json");
    };
    TestHttpServer other;
    other.Post("/moved", answer);
    TestHttpServer provider;
    provider.Post("/moved", answer);
    // The same host by address, on the other server's port: another origin.
    const std::string target =
        sameOrigin ? "/moved" : "http://127.0.0.1:" + std::to_string(other.port()) + "/moved";
    provider.Post("/api", [target](const httplib::Request&, httplib::Response& res) {
        // 307 keeps the method and body, so the POST with its credentials would be repeated at the
        // target.
        res.status = 307;
        res.set_header("Location", target);
    });
    TempConfig config;
    // The credential lines follow ApiUrl, which ends in a newline, so each lands on its own line.
    config.write((QStringLiteral("[Yandex]\nSource=%1\nFolderId=b1g\nApiUrl=%2\n")
                      .arg(source, provider.url(QStringLiteral("/api"))) +
                  CredentialLines())
                     .toUtf8());
    TSourceQuery query;
    query.phrase = QStringLiteral("p");
    query.engine = TEngine::Yandex;
    query.params = LoadSourceParams(kYandex);
    if (sameOrigin) {
        // The result from kDataForSeoAnswer after following the redirect within the origin.
        QCOMPARE(Collect(query), QStringList{QStringLiteral("http://example.org/|T|D")});
        // /api and then /moved, and the second request still carries the Basic header.
        QCOMPARE(provider.requests().size(), 2);
        QVERIFY(provider.requests()[1].header("Authorization").startsWith("Basic "));
        return;
    }
    try {
        Collect(query);
        QFAIL("the redirect was followed");
    } catch (const ESourceError& e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.contains(u"Redirect") && text.contains(u"another origin"), qPrintable(text));
    }
    // Checked after the throw: the other server must never have been reached.
    QCOMPARE(other.requests().size(), 0);
}

// A provider that sends its answer a byte at a time, each within the read time-out, is cut
// off at PageTimeout.
void TestApiSources::drippingProviderTimesOut() {
    // Sent a byte at a time after the headers, so reading it takes longer than the one-second
    // PageTimeout.
    const QByteArray body = R"({"organic_results":[{"link":"http://example.org/","title":"late"}]})";
    // Reads the request head, promises the full body through Content-Length, then drips it, so the
    // connection never looks finished early.
    TestFaultServer server([&](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n");
        c.Drip(body, 100);
    });
    TempConfig config;
    // PageTimeout=1 goes in [General]; the error must quote the same one second.
    config.write("[General]\nPageTimeout=1\n[Google]\nSource=serpapi\n" + CredentialLines().toUtf8() +
                 "ApiUrl=" + server.url(QStringLiteral("/s?q={query}&api_key={key}")).toUtf8() + "\n");
    TSourceQuery query;
    query.phrase = QStringLiteral("p");
    query.params = LoadSourceParams(kGoogle);
    try {
        Collect(query);
        QFAIL("the dripping answer was waited for");
    } catch (const ESourceError& e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.contains(u"time-out of 1 s"), qPrintable(text));
    }
}

// A provider whose error body echoes what it was sent: the key as the request carried it
// (percent-encoded in the URL), the key re-encoded as a form value, the Authorization header
// (Basic login:password in base64, or the key as is). None of these forms reaches the phrase's
// error text or any log row.
void TestApiSources::echoedSecretsMasked_data() {
    // One row per way a source carries credentials: URL query, Basic header, Api-Key header.
    QTest::addColumn<QString>("source");
    QTest::addRow("serpapi: key in the URL") << QStringLiteral("serpapi");
    QTest::addRow("dataforseo: Basic header") << QStringLiteral("dataforseo");
    QTest::addRow("yandex-cloud: Api-Key header") << QStringLiteral("yandex-cloud");
}

void TestApiSources::echoedSecretsMasked() {
    QFETCH(QString, source);
    // Space, plus, slash and equals in the key, and plus and ampersand in the password, each force
    // a different encoding, so every form below differs from the raw value.
    const QString key = QStringLiteral("test key+/=42");
    const QString login = QStringLiteral("seo@example.org");
    const QString password = QStringLiteral("test pass+&");
    // Every form in which the program sends these, worked out by hand.
    const QStringList forms{key,
                            QStringLiteral("test%20key%2B%2F%3D42"),
                            QStringLiteral("test+key%2B%2F%3D42"),
                            QStringLiteral("test%20key%2b%2f%3d42"),
                            password,
                            QStringLiteral("test%20pass%2B%26"),
                            QStringLiteral("test+pass%2B%26"),
                            QStringLiteral("c2VvQGV4YW1wbGUub3JnOnRlc3QgcGFzcysm")};
    TestHttpServer provider;
    // Answers 401 and quotes the request target, a form-encoded key and the Authorization header,
    // so every form the program sent comes back in the error body.
    const auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.status = 401;
        res.set_content("denied " + req.target + " as form test+key%2B%2F%3D42 with " +
                            req.get_header_value("Authorization"),
                        "text/plain");
    };
    // Registered for GET and POST, since serpapi requests differ in method from the other two
    // sources.
    provider.Get("/api", echo);
    provider.Post("/api", echo);
    TempConfig config;
    // Same arg rule: source, key, login, password and URL fill %1 to %5 in order; only serpapi
    // gets a template with {key}.
    config.write(QStringLiteral("[Yandex]\nSource=%1\nApiKey=%2\nFolderId=b1g\nApiLogin=%3\n"
                                "ApiPassword=%4\nApiUrl=%5\n")
                     .arg(source, key, login, password,
                          provider.url(source == u"serpapi" ? QStringLiteral("/api?q={query}&key={key}")
                                                            : QStringLiteral("/api")))
                     .toUtf8());
    // Captures the rows that go through SendToLog, so their masked text can be read back.
    LogCollector log;
    // The engine parser learns its section's secrets as it loads them, as a run does.
    TYParser parser(nullptr);
    TSourceQuery query;
    query.phrase = QStringLiteral("p");
    query.engine = TEngine::Yandex;
    query.params = LoadSourceParams(kYandex);
    QString reason;
    try {
        Collect(query);
        QFAIL("no failure");
    } catch (const ESourceError& e) {
        reason = QString::fromUtf8(e.what());
    }
    // Masking replaces only the secrets: the status and the provider's "denied" must survive.
    QVERIFY2(reason.contains(u"HTTP 401") && reason.contains(u"denied"), qPrintable(reason));
    for (const QString& form : forms)
        QVERIFY2(!reason.contains(form), qPrintable(form + u' ' + reason));
    // Any text on its way to the log, not only the sources' own errors.
    for (const QString& form : forms)
        SendToLog(lmtError, QStringLiteral("echo ") + form, QStringLiteral("echo ") + form);
    // One row per form, each message and exception reduced to "echo ***".
    QCOMPARE(log.rows().size(), forms.size());
    for (const LogCollector::Row& row : log.rows()) {
        QCOMPARE(row.msg, QStringLiteral("echo ***"));
        QCOMPARE(row.except, QStringLiteral("echo ***"));
    }
}

// A provider that has one more result on every page, for ever, with NumResults set far past
// what the Options dialog offers: each engine stops at the dialog's maximum of 50.
void TestApiSources::endlessProviderStops() {
    // Each page holds one new result, so only the cap on results can end the run.
    TestHttpServer provider;
    // The result pages' port stays closed for the whole run: a port merely unused when the test
    // began may be taken by another program's server meanwhile (a busy machine runs many), whose
    // silence would hold every page fetch for its time-out and the run past its deadline.
    const TestClosedPort closed;
    const int deadPort = closed.port();
    // The start parameter gives every result a distinct path on the closed port, so no position
    // repeats and each page fetch fails at once.
    provider.Get("/s", [deadPort](const httplib::Request& req, httplib::Response& res) {
        res.set_content(R"({"organic_results":[{"link":"http://127.0.0.1:)" + std::to_string(deadPort) +
                            "/r" + req.get_param_value("start") + R"(","title":"t"}]})",
                        "application/json");
    });
    TempConfig config;
    // PageSize=1 makes every API request yield one result, so the cap is reached only after 50
    // requests per engine.
    const QByteArray section = "Source=serpapi\n" + CredentialLines().toUtf8() + "PageSize=1\nApiUrl=" +
                               provider.url(QStringLiteral("/s?q={query}&start={start}&key={key}")).toUtf8() +
                               "\n";
    // NumResults=1000000 in [General], far past 50; both engines get the same section.
    config.write("[General]\nFreqRequests=0\nNumResults=1000000\n[Google]\n" + section + "[Yandex]\n" +
                 section);
    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    QVERIFY(controller.Start({QStringLiteral("endless")}));
    // Polls every 20 ms for up to 60 s, so a run that never stops fails here instead of hanging
    // the suite.
    QDeadlineTimer deadline(60000);
    while (controller.Running() && !deadline.hasExpired())
        QTest::qWait(20);
    QVERIFY(!controller.Running());
    // 100 = 2 engines × 50 requests of one result each; one more request would mean the cap was
    // missed.
    QCOMPARE(provider.requests().size(), 100);
    QCOMPARE(controller.MainTable().RecordCount(), 100);
}

// Builds main with a QCoreApplication and no GUI, enough for the servers and timers above.
QTEST_GUILESS_MAIN(TestApiSources)
#include "test_api_sources.moc"
