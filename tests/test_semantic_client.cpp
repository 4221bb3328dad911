#include "app/AnalyzeMode.h"
#include "platform/threads/ThreadPool.h"
#include "semantic/SemanticClient.h"
#include "semantic/SemanticReplyReader.h"
#include "semantic/SemanticSettings.h"
#include "semantic/TSemantic.h"
#include "support/FaultServer.h"
#include "support/LogCollector.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kPrefix = QStringLiteral("k3Y_");
const QString kSuffix = QStringLiteral("s3cr3t.Suffix");

QString md5Hex(const QString& ascii) {
    return QString::fromLatin1(QCryptographicHash::hash(ascii.toLatin1(), QCryptographicHash::Md5).toHex());
}

// Written out here rather than taken from the code under test.
QString expectedApiCrc(const QDate& date) {
    return md5Hex(md5Hex(kPrefix + date.toString(QStringLiteral("dd.MM.yyyy")) + kSuffix));
}

class CapturingReceiver final : public ISemanticReceiver {
public:
    void WMAnalyze(TSemantic* data) override {
        result.reset(data);
        ++deliveries;
    }
    std::unique_ptr<TSemantic> result;
    int deliveries = 0;
};

// A private config.ini that sends the client to `server`, and a log to look at.
struct ClientFixture {
    explicit ClientFixture(const TestHttpServer& server) {
        config.write("[Semantic]\r\nURL=" + server.url(SemanticServicePath()).toUtf8() +
                     "\r\nCrcPrefix=" + kPrefix.toUtf8() + "\r\nCrcSuffix=" + kSuffix.toUtf8() + "\r\n");
    }

    // Runs one analysis on a worker, as the window does, serving hand-overs meanwhile.
    bool analyse(const QString& text) {
        auto client = std::make_shared<TSParser>(text);
        client->SemForm = &receiver;
        const TTaskHandle task = ThreadPool::DefaultPool().Run([client] { client->GetDataFromEngine(); });
        const bool done = QTest::qWaitFor([&] { return task->IsCompleted(); }, 30000);
        return done && !task->Failed();
    }

    bool logged(const QString& message) const {
        for (const LogCollector::Row& row : log.rows()) {
            if (row.msg == message)
                return true;
        }
        return false;
    }

    TempConfig config;
    LogCollector log;
    CapturingReceiver receiver;
};

QStringList withHeader(const QString& header, const QStringList& rows) {
    return QStringList{header} + rows;
}

const QString kWordsHeader = QStringLiteral("Num\tword\tWordCount\trelevance\tPercentCore\tPercentText");
const QString kSpeechHeader = QStringLiteral("name\tCount\tPercent");
const QString kDictHeader = QStringLiteral("name");

void serveReply(TestHttpServer& server, int status, const QByteArray& body) {
    const std::string content = body.toStdString();
    server.Post(SemanticServicePath().toStdString(),
                [status, content](const httplib::Request&, httplib::Response& res) {
                    res.status = status;
                    res.set_content(content, "text/html; charset=utf-8");
                });
}

QByteArray page(const QByteArray& tables) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n" + tables + "\n</body></html>";
}

} // namespace

class TestSemanticClient : public QObject {
    Q_OBJECT
private slots:
    void newResultHoldsOnlyHeaders();
    void apiCrc_data();
    void apiCrc();
    void requestCarriesTheThreeFields();
    void digestIsMadeForTheUtcDay_data();
    void digestIsMadeForTheUtcDay();
    void postRedirects_data();
    void postRedirects();
    void nonAsciiPiecesSendNothing();
    void drippingServiceTimesOut();
    void replies_data();
    void replies();
    void dictionarySplit_data();
    void dictionarySplit();
    void collectionRunEntryIsAnError();
    void analyzeModeStatus_data();
    void analyzeModeStatus();
};

void TestSemanticClient::newResultHoldsOnlyHeaders() {
    const TSemantic s;
    QVERIFY(s.General.isEmpty());
    QCOMPARE(s.NonStopWords, QStringList{kWordsHeader});
    QCOMPARE(s.StopWords, QStringList{kWordsHeader});
    QCOMPARE(s.Speech, QStringList{kSpeechHeader});
    QCOMPARE(s.Dict, QStringList{kDictHeader});
}

void TestSemanticClient::apiCrc_data() {
    QTest::addColumn<QDate>("date");
    QTest::addRow("day and month padded") << QDate(2024, 3, 5);
    QTest::addRow("two-digit day and month") << QDate(2023, 12, 31);
    QTest::addRow("leap day") << QDate(2028, 2, 29);
}

void TestSemanticClient::apiCrc() {
    QFETCH(QDate, date);
    const QString crc = SemanticApiCrc({kPrefix, kSuffix}, date);
    QCOMPARE(crc, expectedApiCrc(date));
    // The digest is bound to the day: the next one differs.
    QVERIFY(SemanticApiCrc({kPrefix, kSuffix}, date.addDays(1)) != crc);
}

void TestSemanticClient::requestCarriesTheThreeFields() {
    TestHttpServer server;
    serveReply(server, 200, QByteArray());
    ClientFixture fixture(server);
    // Line break, "=", "&", spaces and Cyrillic letters all stay inside the one query field.
    QVERIFY(fixture.analyse(QStringLiteral("a b\r\nc=d&e Яж")));
    QVERIFY(fixture.analyse(QString()));

    const QList<TestHttpServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].target, SemanticServicePath().toUtf8());
    QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    const QByteArray crc = expectedApiCrc(QDateTime::currentDateTimeUtc().date()).toLatin1();
    QCOMPARE(requests[0].body, "group_fold=1&api_crc=" + crc + "&query=a+b%0D%0Ac%3Dd%26e+%D0%AF%D0%B6");
    // Two analyses on one day send the same digest; an empty text still sends its field.
    QCOMPARE(requests[1].body, "group_fold=1&api_crc=" + crc + "&query=");
}

void TestSemanticClient::digestIsMadeForTheUtcDay_data() {
    // At every hour of the day, the local day of one of these two differs from the UTC day.
    QTest::addColumn<QByteArray>("zone");
    // POSIX zone strings (the sign is the other way round), so that no zone database is needed.
    QTest::addRow("UTC+14") << QByteArrayLiteral("<+14>-14");
    QTest::addRow("UTC-11") << QByteArrayLiteral("<-11>11");
}

void TestSemanticClient::digestIsMadeForTheUtcDay() {
    QFETCH(QByteArray, zone);
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    TestHttpServer server;
    serveReply(server, 200, QByteArray());
    ClientFixture fixture(server);
    const bool analysed = fixture.analyse(QStringLiteral("x"));
    if (hadZone)
        qputenv("TZ", savedZone);
    else
        qunsetenv("TZ");
    tzset();
    QVERIFY(analysed);
    QCOMPARE(server.requests().size(), 1);
    const QByteArray crc = expectedApiCrc(QDateTime::currentDateTimeUtc().date()).toLatin1();
    QVERIFY2(server.requests()[0].body.contains(QByteArray("&api_crc=" + crc + "&")),
             server.requests()[0].body.constData());
}

void TestSemanticClient::postRedirects_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("followed");
    // The form holds the text and its digest: it goes to no origin (scheme, host and port) it
    // was not posted to.
    QTest::addRow("307 to another host") << 307 << QStringLiteral("host") << false;
    QTest::addRow("308 to another host") << 308 << QStringLiteral("host") << false;
    QTest::addRow("302 to another host") << 302 << QStringLiteral("host") << false;
    QTest::addRow("307 to another port of the same host") << 307 << QStringLiteral("port") << false;
    QTest::addRow("307 on the same origin") << 307 << QStringLiteral("same") << true;
}

void TestSemanticClient::postRedirects() {
    QFETCH(int, status);
    QFETCH(QString, where);
    QFETCH(bool, followed);
    const auto serveAt = [](TestHttpServer& server, const std::string& path, const QByteArray& word) {
        const std::string content =
            page("<table id=\"slovar\"><tr><td>" + word + "</td></tr></table>").toStdString();
        server.Post(path, [content](const httplib::Request&, httplib::Response& res) {
            res.set_content(content, "text/html; charset=utf-8");
        });
    };
    TestHttpServer other;
    serveAt(other, "/moved", "elsewhere");
    TestHttpServer server;
    serveAt(server, "/moved", "moved");
    // "localhost" is this machine too, but by another name; 127.0.0.1 on the other server's
    // port is the same host, but another origin.
    const std::string port = std::to_string(other.port());
    const std::string target = where == u"same"   ? "/moved"
                               : where == u"host" ? "http://localhost:" + port + "/moved"
                                                  : "http://127.0.0.1:" + port + "/moved";
    server.Post(SemanticServicePath().toStdString(),
                [status, target](const httplib::Request&, httplib::Response& res) {
                    res.status = status;
                    res.set_header("Location", target);
                });
    ClientFixture fixture(server);
    QVERIFY(fixture.analyse(QStringLiteral("секрет")));

    QCOMPARE(other.requests().size(), 0);
    if (followed) {
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[1].method, QByteArray("POST"));
        QCOMPARE(server.requests()[1].body, server.requests()[0].body);
        QCOMPARE(fixture.receiver.result->Dict, withHeader(kDictHeader, {QStringLiteral("moved")}));
        QVERIFY(fixture.log.errors().isEmpty());
    } else {
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(fixture.receiver.result->Dict, QStringList{kDictHeader});
        QCOMPARE(fixture.log.errors().size(), 1);
        QCOMPARE(fixture.log.errors().first().msg,
                 QStringLiteral("Semantic analysis. Ошибка при анализе текста"));
        const QString reason = fixture.log.errors().first().except;
        QVERIFY2(reason.contains(u"Redirect") && reason.contains(u"another origin"), qPrintable(reason));
    }
}

// A service that sends its reply a byte at a time, each within the read time-out, must not
// hold the analysis: the whole exchange has its own limit.
void TestSemanticClient::drippingServiceTimesOut() {
    const QByteArray body = page("<table id=\"slovar\"><tr><td>late</td></tr></table>");
    TestFaultServer server([&](TFaultConnection& c) {
        c.ReadRequestHead();
        c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n");
        c.Drip(body, 100);
    });
    TempConfig config;
    config.write("[Semantic]\r\nURL=" + server.url(SemanticServicePath()).toUtf8() +
                 "\r\nCrcPrefix=" + kPrefix.toUtf8() + "\r\nCrcSuffix=" + kSuffix.toUtf8() + "\r\n");
    LogCollector log;
    CapturingReceiver receiver;
    auto client = std::make_shared<TSParser>(QStringLiteral("текст"));
    client->SemForm = &receiver;
    client->SetTimeout(std::chrono::seconds(1));
    const TTaskHandle task = ThreadPool::DefaultPool().Run([client] { client->GetDataFromEngine(); });
    QVERIFY(QTest::qWaitFor([&] { return task->IsCompleted(); }, 60000));
    QTRY_COMPARE(receiver.deliveries, 1);
    QCOMPARE(receiver.result->Dict, QStringList{kDictHeader});
    QCOMPARE(log.errors().size(), 1);
    QCOMPARE(log.errors().first().msg, QStringLiteral("Semantic analysis. Ошибка при анализе текста"));
    QVERIFY2(log.errors().first().except.contains(u"time-out"), qPrintable(log.errors().first().except));
}

void TestSemanticClient::nonAsciiPiecesSendNothing() {
    TestHttpServer server;
    serveReply(server, 200, page("<table id=\"slovar\"><tr><td>word</td></tr></table>"));
    ClientFixture fixture(server);
    fixture.config.write("[Semantic]\r\nURL=" + server.url(SemanticServicePath()).toUtf8() +
                         "\r\nCrcPrefix=ключ\r\nCrcSuffix=" + kSuffix.toUtf8() + "\r\n");
    QVERIFY(fixture.analyse(QStringLiteral("текст")));
    QCOMPARE(server.requests().size(), 0);
    // The window still gets its (empty) tables, and the log says why.
    QCOMPARE(fixture.receiver.deliveries, 1);
    QCOMPARE(fixture.receiver.result->Dict, QStringList{kDictHeader});
    QCOMPARE(fixture.log.errors().size(), 1);
    const LogCollector::Row error = fixture.log.errors().first();
    QCOMPARE(error.msg, QStringLiteral("Semantic analysis. Ошибка при анализе текста"));
    QVERIFY2(error.except.contains(u"CrcPrefix") && error.except.contains(u"ASCII"),
             qPrintable(error.except));
    QVERIFY(!error.except.contains(u"ключ") && !error.except.contains(kSuffix));
}

void TestSemanticClient::replies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<QStringList>("nonStop");
    QTest::addColumn<QStringList>("stop");
    QTest::addColumn<QStringList>("speech");
    QTest::addColumn<QStringList>("dict");
    QTest::addColumn<bool>("completed"); // "Анализ текста завершен" logged
    QTest::addColumn<int>("errors");

    QTest::addRow("general rows: hint, no parenthesis, ')' before '(', value lines")
        << 200
        << page("<table id=\"obshiy_analiz\"><tbody>"
                "<tr><td>Слов (всего слов)</td><td>12</td></tr>"
                "<tr><td>Без подсказки</td><td>7</td></tr>"
                "<tr><td>a) b (c)</td><td>1</td></tr>"
                "<tr><td>x (open only</td><td>5</td></tr>"
                "<tr><td>Ядро (частые) tail</td><td>one<br>two</td></tr>"
                "</tbody></table>")
        << QStringList{QStringLiteral("Слов \tвсего слов\t12"), QStringLiteral("Без подсказки\t\t7"),
                       QStringLiteral("a) b \t\t1"), QStringLiteral("x \t\t5"),
                       QStringLiteral("Ядро \tчастые\tone;two")}
        << QStringList() << QStringList() << QStringList() << QStringList() << true << 0;

    // One row of every table in one page: each row lands whole in its list only if the walk
    // steps 2, 6, 6, 3 and 1 cells for them.
    QTest::addRow("cell steps per table")
        << 200
        << page("<table id=\"obshiy_analiz\"><tr><td>A (h)</td><td>1</td></tr></table>"
                "<table "
                "id=\"no_stop_slova\"><tr><td>1</td><td>кот</td><td>3</td><td>1</td><td>50</td><td>30,5</"
                "td></tr>"
                "<tr><td>2</td><td>пёс</td><td>2</td><td>0.667</td><td></td><td>20</td></tr></table>"
                "<table "
                "id=\"so_stop_slovami\"><tr><td>1</td><td>и</td><td>4</td><td>0</td><td>-</td><td>40</td></"
                "tr></table>"
                "<table id=\"chasti_rechi\"><tr><td>Союз</td><td>4</td><td>40</td></tr>"
                "<tr><td>Существительное</td><td>5</td><td>50</td></tr></table>"
                "<table id=\"slovar\"><tr><td>кот<br>пёс<br>кот</td></tr></table>"
                "<table id=\"obshiy_analiz\"><tr><td>B</td><td>2</td></tr></table>")
        << QStringList{QStringLiteral("A \th\t1"), QStringLiteral("B\t\t2")}
        << QStringList{QStringLiteral("1\tкот\t3\t1\t50\t30,5"), QStringLiteral("2\tпёс\t2\t0.667\t\t20")}
        << QStringList{QStringLiteral("1\tи\t4\t0\t-\t40")}
        << QStringList{QStringLiteral("Союз\t4\t40"), QStringLiteral("Существительное\t5\t50")}
        << QStringList{QStringLiteral("кот"), QStringLiteral("пёс"), QStringLiteral("кот")} << true << 0;

    // A speech row of four cells: the walk takes three, and the fourth opens the next row.
    QTest::addRow("a longer row shifts the next one")
        << 200
        << page("<table id=\"chasti_rechi\"><tbody><tr><td>A</td><td>B</td><td>C</td><td>D</td></tr>"
                "<tr><td>E</td><td>F</td><td>G</td></tr></tbody></table>")
        << QStringList() << QStringList() << QStringList()
        << QStringList{QStringLiteral("A\tB\tC"), QStringLiteral("D\tE\tF")} << QStringList() << true << 0;

    QTest::addRow("head and foot cells and other tables ignored")
        << 200
        << page("<table id=\"no_stop_slova\"><thead><tr><td>#</td><td>Слово</td><td>Кол-во</td><td>Рел</td>"
                "<td>%</td><td>%</td></tr></thead>"
                "<tbody><tr><td>1</td><td>дом</td><td>2</td><td>1</td><td>10</td><td>5</td></tr></tbody>"
                "<tfoot><tr><td>f</td><td>f</td><td>f</td><td>f</td><td>f</td><td>f</td></tr></tfoot></table>"
                "<table "
                "id=\"other\"><tr><td>1</td><td>x</td><td>1</td><td>1</td><td>1</td><td>1</td></tr></table>"
                "<table><tr><td>no id</td></tr></table>"
                "<table id=\"SLOVAR\"><tr><td>wrong case</td></tr></table>")
        << QStringList() << QStringList{QStringLiteral("1\tдом\t2\t1\t10\t5")} << QStringList()
        << QStringList() << QStringList() << true << 0;

    QTest::addRow("dictionary with a blank line")
        << 200 << page("<table id=\"slovar\"><tr><td>alpha<br><br>beta</td></tr></table>") << QStringList()
        << QStringList() << QStringList() << QStringList()
        << QStringList{QStringLiteral("alpha"), QStringLiteral("beta")} << true << 0;

    QTest::addRow("empty reply") << 200 << QByteArray() << QStringList() << QStringList() << QStringList()
                                 << QStringList() << QStringList() << false << 0;
    QTest::addRow("HTTP error") << 500 << QByteArray("<p>broken</p>") << QStringList() << QStringList()
                                << QStringList() << QStringList() << QStringList() << false << 1;
    QTest::addRow("page without the tables")
        << 200 << page("<p>Сервис временно недоступен</p>") << QStringList() << QStringList() << QStringList()
        << QStringList() << QStringList() << true << 0;

    QTest::addRow("short last row stops the walk")
        << 200
        << page(
               "<table "
               "id=\"no_stop_slova\"><tr><td>1</td><td>дом</td><td>2</td><td>1</td><td>10</td><td>5</td></tr>"
               "<tr><td>2</td><td>сад</td><td>1</td><td>0.5</td></tr></table>")
        << QStringList() << QStringList{QStringLiteral("1\tдом\t2\t1\t10\t5")} << QStringList()
        << QStringList() << QStringList() << true << 0;
}

void TestSemanticClient::replies() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, general);
    QFETCH(QStringList, nonStop);
    QFETCH(QStringList, stop);
    QFETCH(QStringList, speech);
    QFETCH(QStringList, dict);
    QFETCH(bool, completed);
    QFETCH(int, errors);

    TestHttpServer server;
    serveReply(server, status, body);
    ClientFixture fixture(server);
    QVERIFY(fixture.analyse(QStringLiteral("текст")));

    QCOMPARE(fixture.receiver.deliveries, 1);
    const TSemantic& got = *fixture.receiver.result;
    QCOMPARE(got.General, general);
    QCOMPARE(got.NonStopWords, withHeader(kWordsHeader, nonStop));
    QCOMPARE(got.StopWords, withHeader(kWordsHeader, stop));
    QCOMPARE(got.Speech, withHeader(kSpeechHeader, speech));
    QCOMPARE(got.Dict, withHeader(kDictHeader, dict));

    const QList<LogCollector::Row> rows = fixture.log.rows();
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.first().msg, QStringLiteral("Начинаем анализировать текст"));
    QCOMPARE(fixture.logged(QStringLiteral("Анализ текста завершен")), completed);
    QCOMPARE(fixture.log.errors().size(), errors);
    if (errors > 0)
        QCOMPARE(fixture.log.errors().first().msg,
                 QStringLiteral("Semantic analysis. Ошибка при анализе текста"));
    // The shared secret never reaches the log.
    for (const LogCollector::Row& row : rows)
        QVERIFY(!row.msg.contains(kSuffix) && !row.except.contains(kSuffix));
}

void TestSemanticClient::dictionarySplit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::addRow("blank lines skipped")
        << QStringLiteral("a\r\n\r\n\r\nb\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::addRow("indents dropped, trailing blanks kept")
        << QStringLiteral("  a\r\n   b  \r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b  ")};
    QTest::addRow("apostrophe takes the lines up to the next one")
        << QStringLiteral("it's\r\nnext\r\nend's\r\nlast")
        << QStringList{QStringLiteral("it's\r\nnext\r\nend's"), QStringLiteral("last")};
    QTest::addRow("unclosed quote runs to the end")
        << QStringLiteral("a\r\n\"b\r\nc") << QStringList{QStringLiteral("a"), QStringLiteral("\"b\r\nc")};
    QTest::addRow("the other quote does not close")
        << QStringLiteral("'a\"b\r\nc'\r\nd")
        << QStringList{QStringLiteral("'a\"b\r\nc'"), QStringLiteral("d")};
    QTest::addRow("vertical tab and form feed end words")
        << QStringLiteral("a\vb\fc")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::addRow("tab is part of a word")
        << QStringLiteral("\ta b\n") << QStringList{QStringLiteral("\ta b")};
    QTest::addRow("same word twice") << QStringLiteral("a\na")
                                     << QStringList{QStringLiteral("a"), QStringLiteral("a")};
    QTest::addRow("empty") << QString() << QStringList();
}

void TestSemanticClient::dictionarySplit() {
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(SplitDictionary(text), words);
}

void TestSemanticClient::collectionRunEntryIsAnError() {
    TSParser client(QStringLiteral("x"));
    QCOMPARE(client.Name(), QStringLiteral("Semantic analysis"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, client.GetDataFromEngine(QStringLiteral("phrase")));
}

void TestSemanticClient::analyzeModeStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("exitCode");
    QTest::addRow("a reply with tables")
        << 200 << page("<table id=\"obshiy_analiz\"><tr><td>A (h)</td><td>1</td></tr></table>") << 0;
    QTest::addRow("empty reply with 200") << 200 << QByteArray() << 1;
    QTest::addRow("server error") << 500 << page("<p>down</p>") << 1;
}

// --analyze: an empty reply is no analysis, whatever its status says.
void TestSemanticClient::analyzeModeStatus() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, exitCode);
    TestHttpServer server;
    serveReply(server, status, body);
    const ClientFixture fixture(server);
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Купить слона.\n");
    file.close();
    QCOMPARE(RunAnalyzeMode(text), exitCode);
}

QTEST_GUILESS_MAIN(TestSemanticClient)
#include "test_semantic_client.moc"
