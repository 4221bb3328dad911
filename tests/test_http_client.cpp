/*
 * Exercises the page fetcher's GET and form-POST calls against local test servers, checking the
 * returned status, body and final URL, the error rows written to the log, and the exact requests
 * the server received. Each test writes any settings it needs into the shared temporary config,
 * keeps a LogCollector in scope, starts a server, calls RunGetPage or RunPostForm with a profile
 * name, and then checks both the THttpResult and the requests the server recorded. In the tested
 * failure cases the result carries status -1 or the server's error status, with an empty body and
 * one error row. Meta-refresh parsing and read-timeout resolution are also checked directly
 * through FindRefreshTarget and ReadTimeoutSeconds. Charset handling is checked by comparing
 * decoded pages with a UTF-8 reference.
 */
#include "collect/BodyDecoding.h"
#include "collect/MetaRefresh.h"
#include "collect/RequestProfiles.h"
#include "platform/html/HtmlDocument.h"
#include "platform/threads/StopFlag.h"
#include "settings/FetchSettings.h"
#include "support/LogCollector.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QStringEncoder>
#include <QtTest>

#include <thread>

namespace {

// Message prefix that a failed GET logs under the profile name these tests pass, followed by the
// requested URL; tests compare whole log messages against prefix plus URL.
const QString ErrorPrefix = QStringLiteral("Google. Ошибка выполнения запроса ");

// Reads a fixture from the corpus under PK_FIXTURES_DIR and returns an empty array when the file
// cannot be opened, which charsetDecoding catches with its non-empty check.
QByteArray CorpusFile(const QString& relative) {
    QFile f(QStringLiteral(PK_FIXTURES_DIR "/corpus/") + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Encodes text as KOI8-R bytes, used to build a body whose bytes disagree with the charset its own
// meta declares.
QByteArray Koi8(const QString& text) {
    QStringEncoder encoder("KOI8-R");
    return encoder.encode(text);
}

// A page's title and visible text, as the page analysis will take them.
QPair<QString, QString> TitleAndText(const QString& html) {
    THtmlDocument doc;
    doc.write(html);
    // When there is no body element, the text part is empty.
    return {doc.title(), doc.body() ? doc.body()->innerText() : QString()};
}

// A parser with no engine behind it, to reach the profiles through TParser.
class TProbeParser final : public TParser {
public:
    // Passing nullptr leaves the parser with no engine; the name set here becomes the prefix of
    // the log messages its GetPage and PostForm write, as parserProfilesUseName checks.
    TProbeParser() : TParser(nullptr) { SetName(QStringLiteral("Яндекс")); }
    // The overrides do nothing so the class can be constructed; only the inherited request
    // profiles are exercised.
    void GetDataFromEngine(const QString&) override {}
    void LoadParam() override {}
    void SaveParam() override {}
};

} // namespace

// QtTest runs each private slot as a test; a slot named X_data supplies the rows for X, which
// reads them with QFETCH.
class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void init();
    void notFoundIsOneErrorRow();
    void unreachablePortFailsQuickly();
    void silentServerTimesOut();
    void readTimeoutSetting_data();
    void readTimeoutSetting();
    void stopAbortsTransfer();
    void redirectLimit_data();
    void redirectLimit();
    void metaRefreshFollowedOnce();
    void refreshWithoutUrlIsNotFollowed();
    void refreshWithoutEqualsFails();
    void refreshTargetWithBareAmpersand();
    void refreshTargetParsing_data();
    void refreshTargetParsing();
    void charsetDecoding_data();
    void charsetDecoding();
    void getSendsExactHeaders();
    void postFormSendsEncodedBody();
    void postFormFailureLogsErrorText();
    void httpsCertificateChecked();
    void tls13OnlyServerReached();
    void parserProfilesUseName();

private:
    // Settings file read by the code under test; init writes a bare [General] section before each
    // test, and tests that need a setting write their own.
    TempConfig config;
};

// QtTest calls init before every test, so a setting such as InsecureTLS=1 or ReadTimeout=1 written
// by one test does not carry into the next.
void TestHttpClient::init() {
    config.write("[General]\r\n");
}

// A 404 reply keeps its status in the result but drops the body, and logs exactly one error row
// whose message is the prefix plus the URL and whose exception text is the HTTP status line.
void TestHttpClient::notFoundIsOneErrorRow() {
    LogCollector log;
    TestHttpServer server;
    server.Serve("/missing.html", "<p>not here</p>", "text/html", 404);
    const THttpResult r = RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/missing.html")));
    QCOMPARE(r.status, 404);
    QVERIFY(r.body.isEmpty());
    const QList<LogCollector::Row> rows = log.rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].type, lmtError);
    QCOMPARE(rows[0].msg, ErrorPrefix + server.url(QStringLiteral("/missing.html")));
    QCOMPARE(rows[0].except, QStringLiteral("HTTP/1.1 404 Not Found"));
}

// Connecting to a port with no listener must fail within 3 s with status -1; the exception text is
// only checked to be non-empty.
void TestHttpClient::unreachablePortFailsQuickly() {
    LogCollector log;
    const TestClosedPort closed;
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(closed.port());
    QElapsedTimer timer;
    timer.start();
    const THttpResult r = RunGetPage(QStringLiteral("Google"), url);
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(r.status, -1);
    QVERIFY(r.body.isEmpty());
    QCOMPARE(log.rows().size(), 1);
    QCOMPARE(log.rows()[0].msg, ErrorPrefix + url);
    QVERIFY(!log.rows()[0].except.isEmpty());
}

// A server that sends nothing fails the fetch after [General] ReadTimeout seconds, however
// long PageTimeout allows; the failure names the setting.
void TestHttpClient::silentServerTimesOut() {
    config.write("[General]\r\nPageTimeout=60\r\nReadTimeout=1\r\n");
    LogCollector log;
    TestSilentServer silent;
    QElapsedTimer timer;
    timer.start();
    const THttpResult r =
        RunGetPage(QStringLiteral("Google"), QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()));
    // The lower bound shows the fetch waited the full ReadTimeout; the upper bound, far under
    // PageTimeout=60, shows PageTimeout did not govern the wait.
    QVERIFY2(timer.elapsed() >= 1000 && timer.elapsed() < 9000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(r.status, -1);
    QVERIFY(r.body.isEmpty());
    QCOMPARE(log.errors().size(), 1);
    const QString reason = QStringLiteral("Read timed out: nothing came for 1 s ([General] ReadTimeout)");
    QCOMPARE(log.errors()[0].except, reason);
    // The result carries the reason too, for the failed row.
    QCOMPARE(r.error, reason);
}

// Rows for how ReadTimeoutSeconds resolves the setting: missing or below 1 gives 10, a set value
// is used as is, and the result is capped by PageTimeout, e.g. ReadTimeout=90 with PageTimeout=30
// gives 30, and the default 10 with PageTimeout=5 gives 5.
void TestHttpClient::readTimeoutSetting_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("seconds");
    QTest::addRow("default") << QByteArray() << 10;
    QTest::addRow("set") << QByteArray("ReadTimeout=4\r\n") << 4;
    QTest::addRow("below 1 is the default") << QByteArray("ReadTimeout=0\r\n") << 10;
    QTest::addRow("at most PageTimeout") << QByteArray("ReadTimeout=90\r\nPageTimeout=30\r\n") << 30;
    QTest::addRow("default beyond a short PageTimeout") << QByteArray("PageTimeout=5\r\n") << 5;
}

void TestHttpClient::readTimeoutSetting() {
    QFETCH(QByteArray, lines);
    QFETCH(int, seconds);
    // The row's lines go under the [General] header; an empty row leaves only the header, which
    // yields the default.
    config.write("[General]\r\n" + lines);
    QCOMPARE(ReadTimeoutSeconds(), seconds);
}

// Sets the stop flag from a second thread after 300 ms while the silent server sends nothing; the
// fetch must return within 2500 ms, well under the default 10 s read timeout, so only the stop can
// have ended it.
void TestHttpClient::stopAbortsTransfer() {
    LogCollector log;
    TestSilentServer silent;
    TStopFlag stop{false};
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.store(true);
    });
    QElapsedTimer timer;
    timer.start();
    const THttpResult r = RunGetPage(QStringLiteral("Google"),
                                     QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()), &stop);
    const qint64 elapsed = timer.elapsed();
    // Joined before any check, because a failing QVERIFY returns from the function and destroying
    // a still-joinable std::thread calls std::terminate.
    stopper.join();
    QVERIFY2(elapsed < 2500, qPrintable(QString::number(elapsed)));
    QCOMPARE(r.status, -1);
}

// Each row sets how many redirects the server chains before answering "end", and what the fetch
// must return and log for that chain.
void TestHttpClient::redirectLimit_data() {
    QTest::addColumn<int>("hops");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("errors");
    QTest::addRow("14 redirects are followed") << 14 << 200 << QStringLiteral("end") << 0;
    // The fifteenth redirect response, which still points on, ends the fetch without a page.
    QTest::addRow("the 15th redirect fails the fetch") << 15 << -1 << QString() << 1;
}

void TestHttpClient::redirectLimit() {
    QFETCH(int, hops);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(int, errors);
    LogCollector log;
    TestHttpServer server;
    // While n is below hops the handler answers 302 to /r?n=n+1, otherwise "end". With hops 14,
    // requests n=0..14 are made and n=14 returns the page; with hops 15, n=0..14 all redirect and
    // the client stops after the fifteenth, so both rows see 15 requests.
    server.Get("/r", [hops](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.get_param_value("n"));
        if (n < hops) {
            res.status = 302;
            res.set_header("Location", "/r?n=" + std::to_string(n + 1));
            res.set_content("redirect " + std::to_string(n), "text/plain");
        } else {
            res.set_content("end", "text/plain");
        }
    });
    const THttpResult r = RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/r?n=0")));
    QCOMPARE(r.status, status);
    QCOMPARE(r.body, body);
    QCOMPARE(server.requests().size(), 15);
    QCOMPARE(log.errors().size(), errors);
}

// The first page's refresh is followed even with a delay of 5, but the second page's refresh is
// not, so the result is /next.html after exactly two requests and no log rows.
void TestHttpClient::metaRefreshFollowedOnce() {
    LogCollector log;
    TestHttpServer server;
    server.Serve("/start.html", "<html><head><META HTTP-EQUIV='REFRESH' CONTENT='5; url=/next.html'></head>"
                                "<body>start</body></html>");
    server.Serve("/next.html", "<html><head><meta http-equiv='refresh' content='0; url=/third.html'></head>"
                               "<body>next</body></html>");
    server.Serve("/third.html", "third");
    const THttpResult r = RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/start.html")));
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.contains(QLatin1String("next")));
    QCOMPARE(r.finalUrl, server.url(QStringLiteral("/next.html")));
    const QList<TestHttpServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].target, QByteArray("/next.html"));
    QCOMPARE(log.rows().size(), 0);
}

// A refresh with only a delay and no url= keeps the first page as the result, with a single
// request.
void TestHttpClient::refreshWithoutUrlIsNotFollowed() {
    TestHttpServer server;
    server.Serve("/start.html", "<meta http-equiv='Refresh' content='30'><p>stay</p>");
    const THttpResult r = RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/start.html")));
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.contains(QLatin1String("stay")));
    QCOMPARE(server.requests().size(), 1);
}

// Unlike a bare delay, a delay followed by a target without url= makes the fetch fail with one
// error row, and /next.html is never requested.
void TestHttpClient::refreshWithoutEqualsFails() {
    LogCollector log;
    TestHttpServer server;
    server.Serve("/start.html", "<meta http-equiv='Refresh' content='5; /next.html'><p>first</p>");
    server.Serve("/next.html", "next");
    const THttpResult r = RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/start.html")));
    QVERIFY(r.body.isEmpty());
    QCOMPARE(r.status, -1); // the first page was only the refresh: nothing to measure
    QCOMPARE(log.rows().size(), 1);
    QCOMPARE(log.rows()[0].msg, ErrorPrefix + server.url(QStringLiteral("/start.html")));
    QCOMPARE(server.requests().size(), 1);
}

// In the refresh target &amp; is decoded to & and the bare & characters pass through, so the
// request target becomes /next.html?a=1&b=2&c=3.
void TestHttpClient::refreshTargetWithBareAmpersand() {
    LogCollector log;
    TestHttpServer server;
    server.Serve("/start.html", "<meta http-equiv='refresh' content='0;URL=/next.html?a=1&b=2&amp;c=3'>");
    server.Serve("/next.html", "next");
    const THttpResult r = RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/start.html")));
    QCOMPARE(r.body, QStringLiteral("next"));
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests()[1].target, QByteArray("/next.html?a=1&b=2&c=3"));
    QCOMPARE(log.rows().size(), 0);
}

// Rows feed FindRefreshTarget directly, with no fetch: the target may be quoted, references such
// as &lt; and &#x26; are decoded while the unknown &zz; stays as text, a refresh without a target
// is skipped for the next one, and refreshes in comments, scripts or other http-equiv values are
// ignored.
void TestHttpClient::refreshTargetParsing_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("follows");
    QTest::addColumn<QString>("target");
    QTest::addRow("usual") << QStringLiteral("<meta http-equiv=refresh content='0; url=http://x/'>") << true
                           << QStringLiteral("http://x/");
    QTest::addRow("quoted target") << QStringLiteral("<meta http-equiv=refresh content=\"1;url='/a b'\">")
                                   << true << QStringLiteral("/a b");
    QTest::addRow("blank after semicolon")
        << QStringLiteral("<meta http-equiv=refresh content='5;  '>") << false << QString();
    QTest::addRow("references decoded")
        << QStringLiteral("<meta http-equiv=refresh content='0;url=/?a=&lt;&gt;&quot;&#38;&#x26;&zz;'>")
        << true << QStringLiteral("/?a=<>\"&&&zz;");
    QTest::addRow("first refresh with a target wins")
        << QStringLiteral("<meta http-equiv=refresh content='9'><meta http-equiv=refresh content='0;url=/b'>"
                          "<meta http-equiv=refresh content='0;url=/c'>")
        << true << QStringLiteral("/b");
    QTest::addRow("commented out") << QStringLiteral("<!-- <meta http-equiv=refresh content='0;url=/x'> -->")
                                   << false << QString();
    QTest::addRow("inside a script") << QStringLiteral(
                                            "<script>w('<meta http-equiv=refresh content=\"0;url=/x\">')"
                                            "</script>")
                                     << false << QString();
    QTest::addRow("other http-equiv")
        << QStringLiteral("<meta http-equiv=expires content='0; url=/x'>") << false << QString();
}

void TestHttpClient::refreshTargetParsing() {
    QFETCH(QString, html);
    QFETCH(bool, follows);
    QFETCH(QString, target);
    // An empty optional means the page has no refresh to follow; the target is compared only when
    // one is expected.
    const std::optional<QString> found = FindRefreshTarget(html);
    QCOMPARE(found.has_value(), follows);
    if (follows)
        QCOMPARE(*found, target);
}

// Each row is a body, its Content-Type header and the HTML it should decode to; the first four
// rows share one reference page stored as UTF-8, so the windows-1251, KOI8-R and undeclared
// windows-1251 forms must all decode to the same title and text.
void TestHttpClient::charsetDecoding_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expectedHtml");

    const QByteArray utf8Page = CorpusFile(QStringLiteral("pages-derived/lexbor-25-zone-anime.utf-8.html"));
    const QString reference = QString::fromUtf8(utf8Page);
    QTest::addRow("windows-1251 declared in a meta")
        << CorpusFile(QStringLiteral("pages/lexbor-25-zone-anime.html")) << QByteArray("text/html")
        << reference;
    QTest::addRow("koi8-r declared in a meta")
        << CorpusFile(QStringLiteral("pages-derived/lexbor-25-zone-anime.koi8-r.html"))
        << QByteArray("text/html") << reference;
    QTest::addRow("windows-1251 declared nowhere")
        << CorpusFile(QStringLiteral("pages-derived/lexbor-25-zone-anime.cp1251-nometa.html"))
        << QByteArray("text/html") << reference;
    QTest::addRow("UTF-8 declared in a meta") << utf8Page << QByteArray("text/html") << reference;

    const QString small = QStringLiteral("<meta charset=windows-1251><title>Привет, мир</title><p>Текст</p>");
    // The body is KOI8-R bytes while its meta claims windows-1251, so it only matches the expected
    // text when the header's quoted charset is the one used.
    QTest::addRow("Content-Type wins over the meta")
        << Koi8(small) << QByteArray("text/html; charset=\"KOI8-R\"") << small;
    const QString plain = QStringLiteral("<title>Привет, мир</title><p>Текст</p>");
    // An unrecognised header charset must not spoil decoding: these UTF-8 bytes still come out as
    // the original text.
    QTest::addRow("unknown charset falls back")
        << plain.toUtf8() << QByteArray("text/html; charset=x-nonsense") << plain;
}

void TestHttpClient::charsetDecoding() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expectedHtml);
    QVERIFY(!body.isEmpty());
    LogCollector log;
    TestHttpServer server;
    server.Serve("/page.html", body, contentType.toStdString());
    const THttpResult r = RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/page.html")));
    QCOMPARE(r.status, 200);
    QCOMPARE(log.rows().size(), 0);
    // Only title and visible text are compared, so differences in markup between the decoded body
    // and the reference do not count.
    const auto [title, text] = TitleAndText(r.body);
    const auto [expectedTitle, expectedText] = TitleAndText(expectedHtml);
    // Requiring Cyrillic letters in the title keeps two empty titles from passing the equality
    // check below.
    QVERIFY(title.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))));
    QCOMPARE(title, expectedTitle);
    QCOMPARE(text, expectedText);
}

void TestHttpClient::getSendsExactHeaders() {
    TestHttpServer server;
    server.Serve("/search", "ok");
    // The URL holds Cyrillic letters and a raw space, which the client must percent-encode as
    // UTF-8 with %20 for the space, as the expected target shows.
    const THttpResult r =
        RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/search?q=купить слона&num=10")));
    QCOMPARE(r.body, QStringLiteral("ok"));
    QCOMPARE(server.requests().size(), 1);
    const TestHttpServer::Request req = server.requests()[0];
    QCOMPARE(req.method, QByteArray("GET"));
    QCOMPARE(req.target,
             QByteArray("/search?q=%D0%BA%D1%83%D0%BF%D0%B8%D1%82%D1%8C%20%D1%81%D0%BB%D0%BE%D0%BD%D0%B0"
                        "&num=10"));
    // Header values are compared byte for byte; Content-Type is sent even on this body-less GET,
    // while Expect and Cookie must be absent.
    QCOMPARE(req.header("Connection"), QByteArray("Keep-Alive"));
    QCOMPARE(req.header("User-Agent"), QByteArray(GetPageUserAgent));
    // The literal pins the value of GetPageUserAgent, so changing the constant fails this check as
    // well.
    QCOMPARE(req.header("User-Agent"),
             QByteArray("Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/57.0.2987.133 Safari/537.36"));
    QCOMPARE(req.header("Accept"), QByteArray("text/html, application/xhtml+xml, */*"));
    QCOMPARE(req.header("Accept-Language"), QByteArray("ru-RU"));
    QCOMPARE(req.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(req.header("Expect").isEmpty());
    QVERIFY(req.header("Cookie").isEmpty());
}

void TestHttpClient::postFormSendsEncodedBody() {
    LogCollector log;
    TestHttpServer server;
    // Answers the POST with 303 to /result.html, which the client must follow with a GET, as
    // requests[1] shows.
    server.Post("/analyze.php", [](const httplib::Request&, httplib::Response& res) {
        res.status = 303;
        res.set_header("Location", "/result.html");
    });
    // The reply is read as UTF-8 whatever it declares.
    server.Serve("/result.html", QStringLiteral("<td>Слова</td>").toUtf8(),
                 "text/html; charset=windows-1251");
    // The form value mixes Cyrillic, CR LF, '=', '&' and a space, then 5000 'x' characters to make
    // a large body.
    const QString text = QStringLiteral("Купить слона\r\na=b&c d") + QString(5000, u'x');
    const THttpResult r =
        RunPostForm(QStringLiteral("Semantic analysis"), server.url(QStringLiteral("/analyze.php")),
                    {QStringLiteral("group_fold=1"), QStringLiteral("query=") + text},
                    QStringLiteral("Ошибка при анализе текста"));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QStringLiteral("<td>Слова</td>"));
    const QList<TestHttpServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    // Form encoding differs from the GET target: a space becomes +, CR LF becomes %0D%0A, =
    // becomes %3D and & becomes %26, while the fields are joined with a literal &; the 5000 x
    // characters pass unchanged.
    QCOMPARE(requests[0].body, QByteArray("group_fold=1&query=%D0%9A%D1%83%D0%BF%D0%B8%D1%82%D1%8C+"
                                          "%D1%81%D0%BB%D0%BE%D0%BD%D0%B0%0D%0Aa%3Db%26c+d") +
                                   QByteArray(5000, 'x'));
    QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(requests[0].header("User-Agent"),
             QByteArray("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; "
                        "Trident/6.0)"));
    QCOMPARE(requests[0].header("Connection"), QByteArray("Keep-Alive"));
    QCOMPARE(requests[0].header("Accept-Language"), QByteArray("ru-RU"));
    // Even with a body of over 5000 bytes, no Expect header is sent.
    QVERIFY(requests[0].header("Expect").isEmpty());
    QCOMPARE(requests[1].method, QByteArray("GET"));
    QCOMPARE(log.rows().size(), 0);
}

// A 500 reply to a POST drops its body and logs one row whose message is the profile name plus the
// caller's error text, not the URL, with the status line as exception text.
void TestHttpClient::postFormFailureLogsErrorText() {
    LogCollector log;
    TestHttpServer server;
    server.Post("/analyze.php", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("partial reply", "text/html");
    });
    const THttpResult r =
        RunPostForm(QStringLiteral("Semantic analysis"), server.url(QStringLiteral("/analyze.php")),
                    {QStringLiteral("query=x")}, QStringLiteral("Ошибка при анализе текста"));
    QCOMPARE(r.status, 500);
    QVERIFY(r.body.isEmpty());
    QCOMPARE(log.rows().size(), 1);
    QCOMPARE(log.rows()[0].type, lmtError);
    QCOMPARE(log.rows()[0].msg, QStringLiteral("Semantic analysis. Ошибка при анализе текста"));
    QCOMPARE(log.rows()[0].except, QStringLiteral("HTTP/1.1 500 Internal Server Error"));
}

// Without InsecureTLS the fetch fails with a certificate error; with it the page loads, and the
// final count of one request shows the first attempt never reached the handler. The server records
// localhost as the requested server name.
void TestHttpClient::httpsCertificateChecked() {
    TestHttpServer server(TestHttpServer::Scheme::Https);
    server.Serve("/secure.html", "<p>secure</p>");
    const QString url = server.url(QStringLiteral("/secure.html"));
    {
        LogCollector log;
        const THttpResult r = RunGetPage(QStringLiteral("Google"), url);
        QCOMPARE(r.status, -1);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(log.rows().size(), 1);
        QCOMPARE(log.rows()[0].msg, ErrorPrefix + url);
        QVERIFY2(log.rows()[0].except.contains(QLatin1String("certificate"), Qt::CaseInsensitive),
                 qPrintable(log.rows()[0].except));
    }
    config.write("[General]\r\nInsecureTLS=1\r\n");
    LogCollector log;
    const THttpResult r = RunGetPage(QStringLiteral("Google"), url);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QStringLiteral("<p>secure</p>"));
    QCOMPARE(log.rows().size(), 0);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests()[0].serverName, QByteArray("localhost"));
}

void TestHttpClient::tls13OnlyServerReached() {
    // A server that refuses every version before TLS 1.3 answers as any other.
    TestHttpServer server(TestHttpServer::Scheme::HttpsTls13Only);
    server.Serve("/new.html", "<p>only 1.3</p>");
    config.write("[General]\r\nInsecureTLS=1\r\n");
    LogCollector log;
    const THttpResult r = RunGetPage(QStringLiteral("Google"), server.url(QStringLiteral("/new.html")));
    // The first row is indexed only when one exists, so a failure prints its exception text
    // instead of reading past an empty list.
    QVERIFY2(log.rows().isEmpty(), log.rows().isEmpty() ? "" : qPrintable(log.rows()[0].except));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QStringLiteral("<p>only 1.3</p>"));
    QCOMPARE(server.requests().size(), 1);
}

// The parser's GetPage and PostForm pass its name as the profile: the GET of /gone.html returns
// the 410 set by Serve and the POST gets 404, each logging one row, the GET row with the URL and
// the POST row with its error text "E".
void TestHttpClient::parserProfilesUseName() {
    LogCollector log;
    TestHttpServer server;
    server.Serve("/gone.html", "", "text/html", 410);
    TProbeParser parser;
    QCOMPARE(parser.GetPage(server.url(QStringLiteral("/gone.html"))).status, 410);
    QCOMPARE(parser.PostForm(server.url(QStringLiteral("/gone.html")), {}, QStringLiteral("E")).status, 404);
    QCOMPARE(log.rows().size(), 2);
    QCOMPARE(log.rows()[0].msg,
             QStringLiteral("Яндекс. Ошибка выполнения запроса ") + server.url(QStringLiteral("/gone.html")));
    QCOMPARE(log.rows()[1].msg, QStringLiteral("Яндекс. E"));
}

// Runs the tests with a non-GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
