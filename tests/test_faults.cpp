// The page analysis against servers that misbehave the way the web does. Whatever the server
// does, the record is delivered once (RecordLock given back), the outcome is logged as the
// fetch's rules say, and nothing of the response stays behind in memory.

#include "collect/PageRenderer.h"
#include "collect/Parser.h"
#include "platform/net/HttpClient.h"
#include "platform/threads/Semaphore.h"
#include "settings/TOptions.h"
#include "support/FaultServer.h"
#include "support/LogCollector.h"
#include "support/TempConfig.h"

#include <QElapsedTimer>
#include <QStringEncoder>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

const QString kName = QStringLiteral("Google");

QString Started(const QString& url) {
    return kName + QStringLiteral(". Начинаем парсить сайт ") + url;
}
QString Finished(const QString& url) {
    return kName + QStringLiteral(". Парсинг сайта завершен: ") + url;
}
QString MeasuredInPart(const QString& url) {
    return kName +
           QStringLiteral(". Разметка страницы выходит за пределы разбора, измерено то, что в них "
                          "укладывается: ") +
           url;
}
QString FetchFailed(const QString& url) {
    return kName + QStringLiteral(". Ошибка выполнения запроса ") + url;
}

// The run's side of a page analysis: takes the delivered record and gives RecordLock back, as
// the main window does.
class TRecordSink final : public IParserHost {
public:
    ThreadPool& Pool() override { return pool; }
    TOptions& Options() override { return options; }
    const TStopFlag& StopFlag() const override { return stop; }
    void ProgressStep() override {}
    TOnePermitLock& RecordLock() override { return lock; }
    void SendRecord(TSiteInfo* record) override {
        delivered.emplace_back(record);
        lock.Release();
    }

    std::vector<std::unique_ptr<TSiteInfo>> delivered;
    TOnePermitLock lock;

private:
    ThreadPool pool;
    TOptions options{nullptr};
    TStopFlag stop{false};
};

class TPageParser final : public TParser {
public:
    explicit TPageParser(IParserHost* host) : TParser(host) { SetName(kName); }
    void GetDataFromEngine(const QString&) override {}
    void LoadParam() override {}
    void SaveParam() override {}
};

// One page analysis of `url`, on this thread, with its outcome.
struct TOutcome {
    std::unique_ptr<TSiteInfo> record;
    int deliveries = 0;
    bool lockReturned = false;
    QList<LogCollector::Row> rows;
    qint64 elapsedMs = 0;
};

TOutcome Analyse(LogCollector& log, const QString& url) {
    log.clear();
    TRecordSink sink;
    TPageParser parser(&sink);
    auto* record = new TSiteInfo;
    record->url = url;
    QElapsedTimer timer;
    timer.start();
    parser.ParseSite(record);
    TOutcome outcome;
    outcome.elapsedMs = timer.elapsed();
    outcome.deliveries = int(sink.delivered.size());
    outcome.lockReturned = sink.lock.Available() == 1;
    if (!sink.delivered.empty())
        outcome.record = std::move(sink.delivered.front());
    outcome.rows = log.rows();
    return outcome;
}

QByteArray Head(const QByteArray& status, const QByteArray& headers) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n";
}

QByteArray Page(const QByteArray& body, const QByteArray& contentType = "text/html; charset=utf-8") {
    return Head("200 OK", "Content-Type: " + contentType +
                              "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n") +
           body;
}

QByteArray Repeated(const QByteArray& piece, qsizetype count) {
    QByteArray out;
    out.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        out += piece;
    return out;
}

// How a failure row's connection ends once its bytes are sent.
enum class TEnding { Close, Reset };

// Heap that a fetch may leave behind without a leak (log rows, caches of the decoders). The
// checks give the server's and the pool's threads a moment to free their buffers, which under a
// loaded machine may still be held when the fetch returns.
constexpr qint64 kHeapSlack = 1024 * 1024;

} // namespace

Q_DECLARE_METATYPE(TEnding)

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failedFetch_data();
    void failedFetch();
    void dripPastReadTimeout();
    void unmeasurablePages_data();
    void unmeasurablePages();
    void decoding_data();
    void decoding();
    void page50MB_data();
    void page50MB();
    void transferEndsAtMaxPageMB();
    void hostileMarkup_data();
    void hostileMarkup();
    void renderedPageBytes();

private:
    // Checks what every delivered record shares and that the heap is back where it was.
    static void CheckDelivered(const TOutcome& outcome);

    TempConfig config;
    LogCollector log;
};

void TestFaults::initTestCase() {
    // The first fetch sets up the TLS library, the charset tables and the log's storage, which
    // stay; the heap checks below measure from after it.
    TestFaultServer server([](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send(Page("<title>warm</title>"));
    });
    const TOutcome outcome = Analyse(log, server.url(QStringLiteral("/")));
    QCOMPARE(outcome.record->sitetitle, QStringLiteral("warm"));
}

void TestFaults::CheckDelivered(const TOutcome& outcome) {
    QCOMPARE(outcome.deliveries, 1);
    QVERIFY(outcome.lockReturned);
    QVERIFY(outcome.record);
}

void TestFaults::failedFetch_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("response");
    // Bytes of body sent after the response, one per dripMs when that is set.
    QTest::addColumn<qint64>("padding");
    QTest::addColumn<int>("dripMs");
    QTest::addColumn<TEnding>("ending");
    // What the log row says arrived before the transfer failed, and why it failed.
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("error");

    const QByteArray general = "[General]\r\n";
    const QString got200 = QStringLiteral("HTTP 200 received, then the transfer failed: ");
    const QByteArray partialBody = Head("200 OK", "Content-Type: text/html\r\nContent-Length: 100000\r\n") +
                                   "<html><body><p>" + QByteArray(5000, 'x');
    QTest::addRow("connection reset mid-body")
        << "http" << general << partialBody << qint64(0) << 0 << TEnding::Reset << got200 << "Recv failure";
    QTest::addRow("truncated chunked body")
        << "http" << general
        << Head("200 OK", "Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n") +
               "10\r\n<p>one chunk</p>\r\n"
        << qint64(0) << 0 << TEnding::Close << got200 << "outstanding read data";
    // Headers that never end: each line is short, all of them together are not.
    QByteArray flood = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; flood.size() <= TCustomIdHTTP::MaxHeaderBytes; ++i)
        flood += "X-Flood-" + QByteArray::number(i) + ": " + QByteArray(100, 'f') + "\r\n";
    QTest::addRow("header flood") << "http" << general << flood << qint64(0) << 0 << TEnding::Close << got200
                                  << "Response headers larger than";
    // A byte every 200 ms never trips the read time-out, only the page time-out.
    QTest::addRow("page time-out mid-body")
        << "http" << QByteArray("[General]\r\nPageTimeout=1\r\n")
        << Head("200 OK", "Content-Type: text/html\r\nContent-Length: 1000\r\n") << qint64(1000) << 200
        << TEnding::Close << got200 << "not received within its time-out of 1 s";
    QTest::addRow("non-HTTP answer") << "http" << general << QByteArray("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n")
                                     << qint64(0) << 0 << TEnding::Close << QString() << "HTTP/0.9";
    QTest::addRow("closes before any status line")
        << "http" << general << QByteArray() << qint64(0) << 0 << TEnding::Close << QString()
        << "Empty reply from server";
    QTest::addRow("closes inside the status line") << "http" << general << QByteArray("HTTP/1.1 20")
                                                   << qint64(0) << 0 << TEnding::Close << QString() << "";
    // A fatal handshake_failure alert in answer to the client hello.
    QTest::addRow("TLS handshake failure")
        << "https" << general << QByteArray::fromHex("15030300020228") << qint64(0) << 0 << TEnding::Close
        << QString() << "alert handshake failure";
}

void TestFaults::failedFetch() {
    QFETCH(QString, scheme);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, response);
    QFETCH(qint64, padding);
    QFETCH(int, dripMs);
    QFETCH(TEnding, ending);
    QFETCH(QString, received);
    QFETCH(QString, error);

    this->config.write(config);
    TestFaultServer server([&](TFaultConnection& c) {
        if (scheme == u"https")
            c.ReadSome();
        else
            c.ReadRequestHead();
        c.Send(response);
        if (dripMs > 0) {
            c.Drip(QByteArray(padding, 'x'), dripMs);
        } else {
            const QByteArray block(1024 * 1024, 'x');
            for (qint64 sent = 0; sent < padding; sent += block.size())
                if (!c.Send(block.left(qsizetype(std::min<qint64>(block.size(), padding - sent)))))
                    break;
        }
        if (ending == TEnding::Reset)
            c.Reset();
    });
    const QString url = server.url(QStringLiteral("/page.html"), scheme);
    const qint64 heap = HeapInUse();
    TOutcome outcome = Analyse(log, url);

    CheckDelivered(outcome);
    // A failed transfer has no status, whatever arrived before it broke off, and no page data.
    QCOMPARE(outcome.record->RespCode, -1);
    QVERIFY(outcome.record->plaintext.isEmpty());
    QVERIFY(outcome.record->sitetitle.isEmpty());
    QCOMPARE(outcome.record->plaintext_chars, 0);
    // No page data but the reason it failed, beside the pairs.
    QCOMPARE(outcome.record->metainfo.size(), 1);
    QCOMPARE(outcome.record->metainfo.first().name, kFailureTagName.toString());
    QVERIFY(!outcome.record->metainfo.first().value.isEmpty());
    // The start, then the fetch's one error row; no completion row.
    QCOMPARE(outcome.rows.size(), 2);
    QCOMPARE(outcome.rows[0].msg, Started(url));
    QCOMPARE(outcome.rows[1].type, lmtError);
    QCOMPARE(outcome.rows[1].msg, FetchFailed(url));
    const QString& except = outcome.rows[1].except;
    QVERIFY2(!except.isEmpty() && except.contains(error, Qt::CaseInsensitive), qPrintable(except));
    if (received.isEmpty())
        QVERIFY2(!except.contains(QStringLiteral("received")), qPrintable(except));
    else
        QVERIFY2(except.startsWith(received), qPrintable(except));
    // No failure waits for the read time-out.
    QVERIFY2(outcome.elapsedMs < 5000, qPrintable(QString::number(outcome.elapsedMs)));
    outcome.record.reset();
    log.clear();
    QTRY_VERIFY_WITH_TIMEOUT(HeapInUse() - heap < kHeapSlack, 3000);
    this->config.write("[General]\r\n");
}

void TestFaults::dripPastReadTimeout() {
    // Each byte restarts the 10 s read time-out, so a body that takes longer than that to
    // arrive, a byte a second, is still taken whole.
    const QByteArray body = "<p>a b c</p>";
    TestFaultServer server([&](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send(Head("200 OK", "Content-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n"));
        c.Drip(body, 1000);
    });
    const QString url = server.url(QStringLiteral("/slow.html"));
    const TOutcome outcome = Analyse(log, url);

    CheckDelivered(outcome);
    QVERIFY2(outcome.elapsedMs > 10000, qPrintable(QString::number(outcome.elapsedMs)));
    QCOMPARE(outcome.record->RespCode, 200);
    QCOMPARE(outcome.record->plaintext, QStringLiteral("a b c"));
    QCOMPARE(outcome.record->plaintext_words, 3);
    QCOMPARE(outcome.rows.size(), 2);
    QCOMPARE(outcome.rows[1].msg, Finished(url));
}

void TestFaults::unmeasurablePages_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("connections"); // requests the fetch makes
    QTest::addColumn<QString>("reason");  // in the error row

    // A page that redirects to itself: 14 redirects are followed, and the fifteenth redirect
    // response, which still points on, ends the fetch without the page.
    const QByteArray moved = "<html><head><title>Moved</title></head><body>Again</body></html>";
    QTest::addRow("redirect chain past the limit")
        << Head("302 Found", "Location: /page.html\r\nContent-Type: text/html\r\nContent-Length: " +
                                 QByteArray::number(moved.size()) + "\r\n") +
               moved
        << 15 << "More than 14 redirects";
    // A refresh to an address that is no web page: nothing is followed or measured.
    const auto refresh = [](const QByteArray& target) {
        return Page("<html><head><title>Refresh</title><meta http-equiv=\"refresh\" content=\"0; url=" +
                    target + "\"></head><body>Text of the refresh page</body></html>");
    };
    QTest::addRow("meta refresh to javascript:")
        << refresh("javascript:alert(document.cookie)") << 1 << "Meta refresh to a javascript: address";
    QTest::addRow("meta refresh to JavaScript: with character references")
        << refresh("&#x4A;ava&#83;cript:void(0)") << 1 << "Meta refresh to a javascript: address";
    QTest::addRow("meta refresh to data:")
        << refresh("data:text/html,<p>x</p>") << 1 << "Meta refresh to a data: address";
    QTest::addRow("meta refresh to no address") << refresh("") << 1 << "Meta refresh without a target URL";
    QTest::addRow("meta refresh to ftp:")
        << refresh("ftp://127.0.0.1/page.html") << 1 << "Meta refresh to a ftp: address";
    // Compressed bytes sent without their Content-Encoding: a gzip header, then deflate data.
    const QByteArray text = Repeated("<p>Some text of a page, compressed. </p>", 2000);
    const QByteArray deflated = qCompress(text).mid(4 + 2).chopped(4);
    const QByteArray gzip = QByteArray::fromHex("1f8b0800000000000003") + deflated + QByteArray(8, '\0');
    QTest::addRow("gzip bytes without Content-Encoding")
        << Page(gzip, "text/html; charset=utf-8") << 1 << "The body is not text";
    QByteArray binary(64 * 1024, '\0');
    quint32 seed = 12345;
    for (qsizetype i = 0; i < binary.size(); i += 3) {
        seed = seed * 1103515245u + 12345u;
        binary[i] = char(seed >> 24);
    }
    QTest::addRow("binary with NULs")
        << Page(binary, "application/octet-stream") << 1 << "The body is not text";
    QTest::addRow("binary behind an HTML head")
        << Page("<html><head><title>x</title></head><body>" + binary, "text/html") << 1
        << "The body is not text";
}

void TestFaults::unmeasurablePages() {
    QFETCH(QByteArray, response);
    QFETCH(int, connections);
    QFETCH(QString, reason);

    TestFaultServer server([&](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send(response);
    });
    const QString url = server.url(QStringLiteral("/page.html"));
    const qint64 heap = HeapInUse();
    TOutcome outcome = Analyse(log, url);

    // A failed page: no status, nothing measured, an error row that says why, no completion.
    CheckDelivered(outcome);
    QCOMPARE(server.connections(), connections);
    QCOMPARE(outcome.record->RespCode, -1);
    QVERIFY(outcome.record->sitetitle.isEmpty());
    QVERIFY(outcome.record->plaintext.isEmpty());
    QCOMPARE(outcome.record->plaintext_chars, 0);
    QCOMPARE(outcome.record->plaintext_words, 0);
    // No page data but the reason it failed, beside the pairs.
    QCOMPARE(outcome.record->metainfo.size(), 1);
    QCOMPARE(outcome.record->metainfo.first().name, kFailureTagName.toString());
    QVERIFY(!outcome.record->metainfo.first().value.isEmpty());
    QCOMPARE(outcome.rows.size(), 2);
    QCOMPARE(outcome.rows[0].msg, Started(url));
    QCOMPARE(outcome.rows[1].type, lmtError);
    QCOMPARE(outcome.rows[1].msg, FetchFailed(url));
    QVERIFY2(outcome.rows[1].except.contains(reason), qPrintable(outcome.rows[1].except));
    outcome.record.reset();
    log.clear();
    QTRY_VERIFY_WITH_TIMEOUT(HeapInUse() - heap < kHeapSlack, 3000);
}

void TestFaults::decoding_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");

    const QString privet = QStringLiteral("Привет");
    const QByteArray utf8 = "<title>" + privet.toUtf8() + "</title><p>x</p>";
    QStringEncoder toCp1251("windows-1251");
    const QByteArray cp1251 = "<title>" + QByteArray(toCp1251.encode(privet)) + "</title><p>x</p>";
    // An unknown charset name is passed over: the page's own bytes decide.
    QTest::addRow("bogus charset, UTF-8 bytes")
        << QByteArray("text/html; charset=x-no-such-charset") << utf8 << privet;
    QTest::addRow("bogus charset, windows-1251 bytes")
        << QByteArray("text/html; charset=x-no-such-charset") << cp1251 << privet;
    QTest::addRow("bogus charset in header and meta")
        << QByteArray("text/html; charset=\"\x01\xff\"") << "<meta charset=\"utf-\x7f\">" + utf8 << privet;
    // Bytes that are not UTF-8 under a UTF-8 label become replacement characters, one each.
    QTest::addRow("invalid UTF-8 declared") << QByteArray("text/html; charset=utf-8")
                                            << QByteArray("<title>a\xff\xfe"
                                                          "b\xc3</title><p>x</p>")
                                            << QStringLiteral("a\uFFFD\uFFFDb\uFFFD");
    QTest::addRow("overlong and surrogate encodings")
        << QByteArray("text/html; charset=utf-8") << QByteArray("<title>\xc0\xaf|\xed\xa0\x80|ok</title>")
        << QStringLiteral("\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|ok");
    // Undeclared bytes that are not UTF-8 are read as windows-1251.
    QTest::addRow("invalid UTF-8 undeclared") << QByteArray("text/html")
                                              << QByteArray("<title>a\xff\xfe"
                                                            "b</title>")
                                              << QStringLiteral("aяюb");
    // A stray control character is no reason to take a page for binary data (the parser reads
    // it as a replacement character), nor is UTF-16, whose ASCII letters come with NUL bytes.
    QTest::addRow("stray control characters in a text")
        << QByteArray("text/html; charset=utf-8")
        << "<title>a\x01"
           "b</title><p>" +
               Repeated("text ", 100) + QByteArray("\x02\x00</p>", 6)
        << QStringLiteral("a\uFFFDb");
    QTest::addRow("UTF-16 with its byte-order mark")
        << QByteArray("text/html")
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(u"<title>Привет</title><p>x</p>"), 29 * 2)
        << privet;
}

void TestFaults::decoding() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);

    TestFaultServer server([&](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send(Page(body, contentType));
    });
    const QString url = server.url(QStringLiteral("/charset.html"));
    const TOutcome outcome = Analyse(log, url);

    CheckDelivered(outcome);
    QCOMPARE(outcome.record->RespCode, 200);
    QCOMPARE(outcome.record->sitetitle, title);
    QCOMPARE(outcome.record->sitetitle_chars, qint32(title.size()));
    QCOMPARE(outcome.rows.size(), 2);
    QCOMPARE(outcome.rows[1].msg, Finished(url));
}

void TestFaults::page50MB_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<qsizetype>("keptBytes"); // of the page as sent
    QTest::addRow("cut at MaxPageMB's default") << QByteArray("[General]\r\n") << qsizetype(16 * 1024 * 1024);
    QTest::addRow("whole under MaxPageMB=64") << QByteArray("[General]\r\nMaxPageMB=64\r\n") << qsizetype(-1);
}

void TestFaults::page50MB() {
    QFETCH(QByteArray, config);
    QFETCH(qsizetype, keptBytes);
    // Ten million words in one paragraph: 50 MB of markup, fetched, parsed and measured up to
    // the page size limit, the text kept only up to its cap; once the record is freed, none of
    // it stays behind.
    this->config.write(config);
    constexpr int kWords = 10 * 1024 * 1024;
    const QByteArray start = "<html><head><title>Big</title></head><body><p>";
    QByteArray body = start;
    body.reserve(kWords * 5 + 64);
    for (int i = 0; i < kWords; ++i)
        body += "word ";
    body += "</p></body></html>";
    QVERIFY(body.size() >= 50 * 1024 * 1024);
    // The paragraph's text as far as the page is read: whole words, and a cut one at the end.
    const QByteArray text = keptBytes < 0 ? QByteArray("word ").repeated(kWords)
                                          : body.mid(start.size(), keptBytes - start.size());
    const int words = int(text.count("word ") + (text.endsWith(' ') ? 0 : 1));
    const int chars = int(text.trimmed().size());
    const QByteArray response = Page(body, "text/html");
    body.clear();
    TestFaultServer server([&](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send(response);
    });
    const QString url = server.url(QStringLiteral("/big.html"));
    const qint64 heap = HeapInUse();
    TOutcome outcome = Analyse(log, url);

    CheckDelivered(outcome);
    QCOMPARE(outcome.record->RespCode, 200);
    QCOMPARE(outcome.record->sitetitle, QStringLiteral("Big"));
    QCOMPARE(outcome.record->plaintext_words, words);
    QCOMPARE(outcome.record->plaintext_chars, chars);
    // Only the first MaxTextChars characters stay for the views and the analysis.
    QCOMPARE(outcome.record->plaintext.size(), qsizetype(SettingsKeys::MaxTextChars.defaultValue));
    QVERIFY(outcome.record->plaintext.startsWith(QStringLiteral("word word ")));
    // A cut page says so in a warning row before it is measured.
    QCOMPARE(outcome.rows.size(), keptBytes < 0 ? 2 : 3);
    if (keptBytes >= 0) {
        QCOMPARE(outcome.rows[1].type, lmtWarning);
        QCOMPARE(outcome.rows[1].msg, MeasuredInPart(url));
        QVERIFY2(outcome.rows[1].except.contains(QStringLiteral("beyond the first 16.0 MiB")),
                 qPrintable(outcome.rows[1].except));
    }
    QCOMPARE(outcome.rows.last().msg, Finished(url));
    outcome.record.reset();
    log.clear();
    QTRY_VERIFY2_WITH_TIMEOUT(HeapInUse() - heap < kHeapSlack,
                              qPrintable(QString::number(HeapInUse() - heap)), 3000);
    this->config.write("[General]\r\n");
}

// A page far larger than [General] MaxPageMB is not downloaded whole: its transfer ends once
// the limit is passed, and what came is measured as a cut page is, with a warning row that says
// so. A fetch without such a limit (an API's answer) still fails past the client's 64 MiB.
void TestFaults::transferEndsAtMaxPageMB() {
    this->config.write("[General]\r\nMaxPageMB=1\r\n");
    // Past the client's own cap of 64 MiB, for the fetch without a limit at the end.
    constexpr qint64 kPageBytes = qint64(66) << 20;
    const QByteArray block = QByteArray("word ").repeated(200 * 1024);
    std::atomic<qint64> sent{0};
    std::atomic<bool> done{false};
    TestFaultServer server([&](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send(Head("200 OK", "Content-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(kPageBytes + 16) + "\r\n") +
               "<title>Big</title><p>");
        while (sent < kPageBytes && c.Send(block))
            sent += block.size();
        done = true;
    });
    const QString url = server.url(QStringLiteral("/big.html"));
    TOutcome outcome = Analyse(log, url);

    CheckDelivered(outcome);
    QCOMPARE(outcome.record->RespCode, 200);
    QCOMPARE(outcome.record->sitetitle, QStringLiteral("Big"));
    // The first MiB of the page: about 200,000 words.
    QVERIFY2(outcome.record->plaintext_words > 200000 && outcome.record->plaintext_words < 215000,
             qPrintable(QString::number(outcome.record->plaintext_words)));
    QCOMPARE(outcome.rows.size(), 3);
    QCOMPARE(outcome.rows[1].type, lmtWarning);
    QCOMPARE(outcome.rows[1].msg, MeasuredInPart(url));
    QVERIFY2(outcome.rows[1].except.contains(QStringLiteral("beyond the first 1.0 MiB")) &&
                 outcome.rows[1].except.contains(QStringLiteral("not read")),
             qPrintable(outcome.rows[1].except));
    QCOMPARE(outcome.rows.last().msg, Finished(url));
    // The server could send no more than the sockets' buffers hold beyond the limit.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 30000);
    QVERIFY2(sent < kPageBytes / 3, qPrintable(QString::number(sent.load())));

    // The same page to a client without a body limit fails at the client's cap.
    sent = 0;
    done = false;
    TCustomIdHTTP client(QByteArrayLiteral("pk-test"), TRequestOptions{});
    const THttpResponse whole = client.Get(url);
    QVERIFY(whole.failed);
    QVERIFY2(whole.errorText.contains(QStringLiteral("Response body larger than")),
             qPrintable(whole.errorText));
    this->config.write("[General]\r\n");
}

void TestFaults::hostileMarkup_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("reason");

    // Each page is `count` times the piece (made in the test, not kept; %1 numbers it), then
    // tail. Each once crashed the program or held a worker for minutes.
    QTest::addRow("300,000 nested unclosed span")
        << QByteArray("<span>") << qsizetype(300000) << QByteArray("deep text") << "nested deeper than 400";
    QTest::addRow("100,000 nested div")
        << QByteArray("<div>") << qsizetype(100000) << QByteArray("deep text") << "nested deeper than 400";
    QTest::addRow("1,000,000 nested div")
        << QByteArray("<div>") << qsizetype(1000000) << QByteArray("deep text") << "nested deeper than 400";
    QTest::addRow("15 MB of nested div") << QByteArray("<div>") << qsizetype(15 * 1000 * 1000 / 5)
                                         << QByteArray("deep text") << "nested deeper than 400";
    QTest::addRow("1,000,000 attributes") << QByteArray("a%1=1 ") << qsizetype(1000000)
                                          << QByteArray(">deep text") << "more than 400 attributes";
    QTest::addRow("reopened formatting elements")
        << QByteArray("<b id=%1>") << qsizetype(10000)
        << QByteArray("</p>") + Repeated("<p>deep text</p>", 1000) << "formatting elements";
}

void TestFaults::hostileMarkup() {
    QFETCH(QByteArray, head);
    QFETCH(qsizetype, count);
    QFETCH(QByteArray, tail);
    QFETCH(QString, reason);

    // Attributes go into one div; the other pieces stand in the body as they are.
    const bool numbered = head.contains("%1");
    QByteArray body = head.startsWith("a%1") ? QByteArray("<p><div ") : QByteArray("<p>");
    if (numbered) {
        const qsizetype at = head.indexOf("%1");
        for (qsizetype i = 0; i < count; ++i)
            body += head.left(at) + QByteArray::number(i) + head.mid(at + 2);
    } else {
        body += Repeated(head, count);
    }
    body += tail;
    const QByteArray response = Page(body, "text/html; charset=utf-8");
    body.clear();
    TestFaultServer server([&](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send(response);
    });
    const QString url = server.url(QStringLiteral("/hostile.html"));
    TOutcome outcome = Analyse(log, url);

    // Measured on what stands within the limits: the text is there, and a row says so.
    CheckDelivered(outcome);
    QCOMPARE(outcome.record->RespCode, 200);
    QVERIFY(outcome.record->plaintext.contains(QStringLiteral("deep text")));
    QVERIFY(outcome.record->plaintext_words >= 2);
    QCOMPARE(outcome.rows.size(), 3);
    QCOMPARE(outcome.rows[1].type, lmtWarning);
    QCOMPARE(outcome.rows[1].msg, MeasuredInPart(url));
    QVERIFY2(outcome.rows[1].except.contains(reason), qPrintable(outcome.rows[1].except));
    QCOMPARE(outcome.rows[2].msg, Finished(url));
}

// A rendered page has no byte count of its own: its size is its HTML's in UTF-8, counted as
// QString::toUtf8 counts it, a lone surrogate (a script can leave one in the DOM) included.
void TestFaults::renderedPageBytes() {
    class TFixedRenderer final : public IPageRenderer {
    public:
        TRenderedPage Render(const QString& url, int, const TStopFlag&) override {
            return {200, url, html, true, QString()};
        }
        TBlockOutcome SolveBlock(const QString&, TRenderedPage&, const TResultPageTest&,
                                 const TStopFlag&) override {
            return TBlockOutcome::Unavailable;
        }
        QString html;
    } renderer;
    renderer.html = QStringLiteral("<title>Ж</title><p>a\u00E9\u20AC\U0001F600 ") + QChar(0xD800) +
                    QChar(0xD800) + QChar(0xDC00) + QStringLiteral("b") + QChar(0xDC00) +
                    QStringLiteral("</p>") + QChar(0xD83D);
    this->config.write("[Pages]\r\nRender=browser\r\n");
    SetPageRenderer(&renderer);
    const TOutcome outcome = Analyse(log, QStringLiteral("http://127.0.0.1:1/rendered.html"));
    SetPageRenderer(nullptr);
    this->config.write("[General]\r\n");

    CheckDelivered(outcome);
    QCOMPARE(outcome.record->sitetitle, QStringLiteral("Ж"));
    QCOMPARE(outcome.record->html_bytes, int(renderer.html.toUtf8().size()));
}

QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
