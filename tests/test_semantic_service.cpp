/*
 * Exercises the semantic text-analysis service end to end: the tokenizer and part-of-speech tagger
 * on single words, AnalyseText on two fixed texts, the HTML reply and its reader, and a
 * TSemanticServer started on a local port and sent both proper and hostile HTTP requests. Helpers
 * in the anonymous namespace build form bodies whose digest comes from kSecret, raw request heads
 * and chunked bodies. RawClient opens plain sockets from chosen 127.x addresses, so one test can
 * play several slow or misbehaving clients. Config tests use TempConfig to check how digest pieces
 * are made, stored and refused, and a child process checks that the service binary refuses to
 * start on a bad config.
 */
#include "platform/files/IniFile.h"
#include "platform/threads/ThreadPool.h"
#include "semantic/SemanticAnalysis.h"
#include "semantic/SemanticClient.h"
#include "semantic/SemanticPosAccuracy.h"
#include "semantic/SemanticReply.h"
#include "semantic/SemanticReplyReader.h"
#include "semantic/SemanticServer.h"
#include "semantic/SemanticService.h"
#include "semantic/SemanticSettings.h"
#include "semantic/SemanticTagger.h"
#include "semantic/SemanticTokenizer.h"
#include "semantic/TSemantic.h"
#include "support/LogCollector.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Sample text behind knownTexts, wordTablesAndDictionary and builtInServiceAnswersTheClient; their
// expected counts (14 words, 4 stop words, кошка used three times) come from this exact string, so
// any edit to it changes all of them.
const QString kRussian =
    QStringLiteral("Кошка сидит на окне. Кошки любят солнце, а эта кошка любит рыбу и молоко.");
// The newline and the apostrophe in "don't" are part of what the English rows count (16 words, 7
// of them stop words).
const QString kEnglish =
    QStringLiteral("The cat sat on the mat.\nThe cats don't chase dogs, and a dog likes cats.");

// Turns word-table rows into "word uses" strings, so a failing QCOMPARE prints the whole table;
// for example a row {кошка, 3} becomes "кошка 3".
QStringList rowsOf(const std::vector<TSemanticWordRow>& rows) {
    QStringList out;
    for (const TSemanticWordRow& r : rows)
        out.append(QStringLiteral("%1 %2").arg(r.word).arg(r.uses));
    return out;
}

// Renders each part-of-speech group as "name count" in the order a.speech yields them, so the
// expected list in knownTexts_data must follow that same order.
QStringList speechOf(const TSemanticAnalysis& a) {
    QStringList out;
    for (const auto& [group, count] : a.speech)
        out.append(QStringLiteral("%1 %2").arg(PosGroupName(group)).arg(count));
    return out;
}

// The Result is falsy when no answer came at all, which is why every caller checks QVERIFY(reply)
// before reading its status.
httplib::Result post(int port, const QByteArray& body) {
    httplib::Client client("127.0.0.1", port);
    return client.Post(SemanticServicePath().toStdString(), body.toStdString(),
                       "application/x-www-form-urlencoded");
}

// Builds the body the client sends: group_fold=1, the digest as Latin-1, and the query
// percent-encoded so that Cyrillic letters or an '&' in the text cannot split the form into extra
// fields.
QByteArray form(const QString& crc, const QString& query) {
    return "group_fold=1&api_crc=" + crc.toLatin1() + "&query=" + QUrl::toPercentEncoding(query);
}

// Takes ownership of the TSemantic the parser hands to WMAnalyze, so the test can inspect it after
// the task ends; a second call would replace and delete the first result.
class CapturingReceiver final : public ISemanticReceiver {
public:
    void WMAnalyze(TSemantic* data) override { result.reset(data); }
    std::unique_ptr<TSemantic> result;
};

// Fixed digest pieces handed to every test server, so validForm can compute a digest the server
// accepts without any config file; a 4-character prefix and 12-character suffix, the same lengths
// digestPiecesAreMadeOnce expects of generated pieces.
const TCrcPieces kSecret{QStringLiteral("AbC1"), QStringLiteral("0123456789ab")};

// A complete, accepted body: today's digest day from SemanticDigestDate, kSecret, and kRussian
// unless another text is given.
QByteArray validForm(const QString& query = kRussian) {
    return form(SemanticApiCrc(kSecret, SemanticDigestDate()), query);
}

// A TCP connection to the service on 127.0.0.1 from `source` (any 127.x.y.z address is this
// machine, so that tests can play several clients), as a client that may misbehave.
class RawClient {
public:
    // Binding to `source` before connecting makes the service see that address as the peer, which
    // the per-address limits key on; `connected` records whether connect succeeded and callers
    // must check it before sending.
    RawClient(int port, const char* source = "127.0.0.1") {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    // Copying is deleted so that two objects never close the same descriptor.
    ~RawClient() { ::close(fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected = false;

    // False once the service has closed the connection.
    bool send(const QByteArray& bytes) {
        // Loops because send may write fewer bytes than asked; MSG_NOSIGNAL makes a write to a
        // closed peer return an error instead of raising SIGPIPE, which would end the whole test
        // process.
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    // Half-closes the socket: the service sees end of input, while this side can still read the
    // answer.
    void endSending() { ::shutdown(fd, SHUT_WR); }

    // Whether the service has answered or closed (without waiting).
    bool ended() const {
        // A zero timeout makes this a check, not a wait; the socket is readable both when answer
        // bytes arrived and when the service closed its side.
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

    // The status of the answer; 0 when the connection ended without one, -1 when nothing came
    // within `timeoutMs`.
    int status(int timeoutMs) {
        QByteArray head;
        QElapsedTimer timer;
        timer.start();
        while (!head.contains("\r\n")) {
            pollfd p{fd, POLLIN, 0};
            // Each poll waits only for what is left of timeoutMs, clamped at zero, so several
            // partial reads still share one deadline.
            if (::poll(&p, 1, int(std::max<qint64>(0, timeoutMs - timer.elapsed()))) <= 0)
                return -1;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return 0;
            head.append(buffer, n);
        }
        return head.startsWith("HTTP/1.1 ") ? head.mid(9, 3).toInt() : 0;
    }

private:
    // -1 until the constructor stores the socket; it is closed only by the destructor.
    int fd = -1;
};

// Sends a request head and its body while reading the answer, as a client that keeps on
// sending after the service has answered does. The status, or 0 / -1 as RawClient::status.
int exchange(int port, const QByteArray& head, const QByteArray& body, bool endSending = false,
             const char* source = "127.0.0.1") {
    // -2 means the connection itself failed, apart from the 0 and -1 that status returns.
    RawClient client(port, source);
    if (!client.connected)
        return -2;
    // Sending runs on its own thread so the status can be read while a large body is still being
    // written; on one thread, a body larger than the socket buffers would block before the answer
    // was ever read.
    std::thread sender([&] {
        if (client.send(head) && client.send(body) && endSending)
            client.endSending();
    });
    const int status = client.status(20000);
    // Shutting the write side makes a send still blocked in the sender thread fail, so join
    // returns even when the service stopped reading the body.
    client.endSending();
    sender.join();
    return status;
}

// Request line plus fixed headers, then extraHeaders and the blank line that ends the head; each
// extra header must end in CRLF, as lengthHeader's does, and the body is sent separately.
QByteArray requestHead(const QByteArray& extraHeaders) {
    return "POST " + SemanticServicePath().toUtf8() +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           extraHeaders + "\r\n";
}

QByteArray lengthHeader(qsizetype length) {
    return "Content-Length: " + QByteArray::number(length) + "\r\n";
}

// HTTP chunked encoding: each piece is preceded by its size in hex and CRLF; a 20-byte body with
// chunk 7 gives pieces of sizes 7, 7 and 6, then the closing "0\r\n\r\n".
QByteArray chunked(const QByteArray& body, qsizetype chunk) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunk) {
        const QByteArray part = body.mid(at, chunk);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Small limits, so that the hostile inputs stay quick.
THttpGuardLimits testLimits() {
    THttpGuardLimits limits;
    // 256 KiB; the 1 MiB bodies of hostileBodies_data are four times this, so they must be refused
    // with 413.
    limits.maxBodyBytes = 256 * 1024;
    // With 1.5 s per deadline, slowClients can expect a dripping client to be cut off within its 3
    // s bound.
    limits.headDeadline = std::chrono::milliseconds(1500);
    limits.bodyDeadline = std::chrono::milliseconds(1500);
    return limits;
}

// Stat's mode bits of a file.
int fileMode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Sets the time zone of this process for the life of the object (Qt reads TZ anew).
class TimeZoneOverride {
public:
    // Remembers whether TZ was set at all, so the destructor can restore the exact earlier state,
    // unset included; tzset makes the C library read the new value at once.
    explicit TimeZoneOverride(const QByteArray& zone)
        : saved(qgetenv("TZ")), had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneOverride() {
        if (had)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray saved;
    bool had;
};

} // namespace

// Each private slot is a Qt Test function, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestSemanticService : public QObject {
    Q_OBJECT
private slots:
    void tokenizer_data();
    void tokenizer();
    void tagger_data();
    void tagger();
    void knownTexts_data();
    void knownTexts();
    void wordTablesAndDictionary();
    void emptyText();
    void digestIsChecked_data();
    void digestIsChecked();
    void digestDayIsTheUtcDay();
    void longTextIsAnswered();
    void hostileBodies_data();
    void hostileBodies();
    void slowClients_data();
    void slowClients();
    void slowClientsLeaveRoomForOthers();
    void slowHeadsFromTwoAddressesLeaveAWorker();
    void slowBodiesFromTwoAddressesLeaveWorkers();
    void bodyUnderTheRateFloorEnds();
    void replyTablesAreCapped();
    void digestPiecesAreMadeOnce();
    void createdConfigIsPrivate();
    void digestPiecesSurviveAnUnwritableConfig();
    void nonAsciiPiecesAreRefused_data();
    void nonAsciiPiecesAreRefused();
    void unusablePiecesAnswer500();
    void serviceRefusesToStart_data();
    void serviceRefusesToStart();
    void builtInServiceAnswersTheClient();
    void posAccuracyOnGoldSample_data();
    void posAccuracyOnGoldSample();
};

// Each row pairs an input with the exact forms Tokenize must return, in order; numbers standing
// alone such as "2024" and "3.14" yield no token at all.
void TestSemanticService::tokenizer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("forms");
    QTest::addRow("inner hyphens, ё kept")
        << QStringLiteral("Кто-то пришёл по‑русски")
        << QStringList{QStringLiteral("кто-то"), QStringLiteral("пришёл"), QStringLiteral("по-русски")};
    QTest::addRow("apostrophes become ’")
        << QStringLiteral("rock'n'roll don’t 'quoted'")
        << QStringList{QStringLiteral("rock’n’roll"), QStringLiteral("don’t"), QStringLiteral("quoted")};
    QTest::addRow("digits inside words, numbers alone are no words")
        << QStringLiteral("covid-19 mp3 2024 5-й 3.14")
        << QStringList{QStringLiteral("covid-19"), QStringLiteral("mp3"), QStringLiteral("5-й")};
    QTest::addRow("stress marks and soft hyphens dropped")
        << QStringLiteral("соба\u0301ка hy\u00ADphen")
        << QStringList{QStringLiteral("собака"), QStringLiteral("hyphen")};
    QTest::addRow("hyphens at the edges split") << QStringLiteral("end- of -line -- x")
                                                << QStringList{QStringLiteral("end"), QStringLiteral("of"),
                                                               QStringLiteral("line"), QStringLiteral("x")};
}

// Only the forms are compared; the capitalisation and sentence-start flags are exercised through
// the tagger test.
void TestSemanticService::tokenizer() {
    QFETCH(QString, text);
    QFETCH(QStringList, forms);
    QStringList got;
    for (const TToken& t : Tokenize(text))
        got.append(t.form);
    QCOMPARE(got, forms);
}

// `index` picks which token's tag is checked, so rows test context: in "to run" the first token is
// a Particle and the second a Verb, while in "to the house" the same "to" is a Preposition.
void TestSemanticService::tagger_data() {
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("index");
    QTest::addColumn<TPos>("expected");
    QTest::addRow("ru adjective") << QStringLiteral("красивая") << 0 << TPos::Adjective;
    QTest::addRow("ru infinitive") << QStringLiteral("бегать") << 0 << TPos::Verb;
    QTest::addRow("ru -ость noun, not a verb") << QStringLiteral("радость") << 0 << TPos::Noun;
    QTest::addRow("ru adverb") << QStringLiteral("медленно") << 0 << TPos::Adverb;
    QTest::addRow("ru participle") << QStringLiteral("читающий") << 0 << TPos::Participle;
    QTest::addRow("ru reflexive participle") << QStringLiteral("улыбающаяся") << 0 << TPos::Participle;
    QTest::addRow("ru gerund") << QStringLiteral("улыбаясь") << 0 << TPos::Gerund;
    QTest::addRow("ru preposition, ё read as е") << QStringLiteral("насчёт") << 0 << TPos::Preposition;
    QTest::addRow("ru after не") << QStringLiteral("не знаю") << 1 << TPos::Verb;
    QTest::addRow("proper noun inside a sentence")
        << QStringLiteral("живу в Москве") << 2 << TPos::ProperNoun;
    QTest::addRow("capital at the start is no proper noun") << QStringLiteral("Дом") << 0 << TPos::Noun;
    QTest::addRow("en article") << QStringLiteral("the") << 0 << TPos::Article;
    QTest::addRow("en infinitive to") << QStringLiteral("to run") << 0 << TPos::Particle;
    QTest::addRow("en verb after to") << QStringLiteral("to run") << 1 << TPos::Verb;
    QTest::addRow("en preposition to") << QStringLiteral("to the house") << 0 << TPos::Preposition;
    QTest::addRow("en -ing after the") << QStringLiteral("the building") << 1 << TPos::Noun;
    QTest::addRow("en adverb") << QStringLiteral("quickly") << 0 << TPos::Adverb;
    QTest::addRow("en verb after they") << QStringLiteral("they walk") << 1 << TPos::Verb;
}

// Replays TagWord from the first token up to `index`, passing the previous word, the previous tag
// and the next word, so the tag checked depends on the tags chosen before it.
void TestSemanticService::tagger() {
    QFETCH(QString, sentence);
    QFETCH(int, index);
    QFETCH(TPos, expected);
    const std::vector<TToken> tokens = Tokenize(sentence);
    std::vector<TWordClass> classes;
    for (const TToken& t : tokens)
        classes.push_back(ClassifyWord(t.form));
    // The uses hold pointers into `classes`, so they are built only after every push_back; a later
    // push_back could reallocate the vector and leave those pointers dangling.
    std::vector<TWordUse> uses(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i)
        uses[i] = {&classes[i], tokens[i].capitalized, tokens[i].allCaps, tokens[i].sentenceStart};
    TPos tag = TPos::None;
    for (int i = 0; i <= index; ++i) {
        tag = TagWord(uses[size_t(i)], i > 0 ? &uses[size_t(i - 1)] : nullptr, tag,
                      size_t(i + 1) < uses.size() ? &uses[size_t(i + 1)] : nullptr);
    }
    QCOMPARE(tag, expected);
}

// Water is the share of stop words, so for Russian it is 4 of 14 words, about 28.57%, the same
// value the built-in service shows; an empty speech list leaves that check out for the English
// row.
void TestSemanticService::knownTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("chars"); // with and without spaces
    QTest::addColumn<QList<int>>("counts");   // words, unique, significant, stop
    QTest::addColumn<double>("water");
    QTest::addColumn<double>("academic");
    QTest::addColumn<QStringList>("core");
    QTest::addColumn<QStringList>("speech");

    // 14 words: 4 stop words (на, а, эта, и); кошка/кошки/кошка and любят/любит are one word each.
    QTest::addRow("Russian") << kRussian << QList<qint64>{73, 60} << QList<int>{14, 11, 10, 4}
                             << 100.0 * 4 / 14 << 100.0 * 5 / 14
                             << QStringList{QStringLiteral("кошка"), QStringLiteral("любят")}
                             << QStringList{QStringLiteral("Существительное 7"), QStringLiteral("Глагол 3"),
                                            QStringLiteral("Местоимение 1"), QStringLiteral("Предлог 1"),
                                            QStringLiteral("Союз 2")};
    // 16 words: 7 stop words (the ×3, on, don't, and, a); cat/cats and dog/dogs group.
    QTest::addRow("English") << kEnglish << QList<qint64>{71, 57} << QList<int>{16, 11, 9, 7}
                             << 100.0 * 7 / 16 << 100.0 * 5 / 16
                             << QStringList{QStringLiteral("cats"), QStringLiteral("dogs")} << QStringList();
}

// The sum over the speech groups must equal the word count, so every word gets exactly one part of
// speech.
void TestSemanticService::knownTexts() {
    QFETCH(QString, text);
    QFETCH(QList<qint64>, chars);
    QFETCH(QList<int>, counts);
    QFETCH(double, water);
    QFETCH(double, academic);
    QFETCH(QStringList, core);
    QFETCH(QStringList, speech);

    const TSemanticAnalysis a = AnalyseText(text);
    QCOMPARE(a.charsWithSpaces, chars[0]);
    QCOMPARE(a.charsWithoutSpaces, chars[1]);
    QCOMPARE(a.words, counts[0]);
    QCOMPARE(a.uniqueWords, counts[1]);
    QCOMPARE(a.significantWords, counts[2]);
    QCOMPARE(a.stopWords, counts[3]);
    QCOMPARE(a.water, water);
    QCOMPARE(a.classicNausea, std::sqrt(3.0)); // the most used word is used three times
    QCOMPARE(a.academicNausea, academic);
    QCOMPARE(a.core, core);
    if (!speech.isEmpty())
        QCOMPARE(speechOf(a), speech);
    int tagged = 0;
    for (const auto& part : a.speech)
        tagged += part.second;
    QCOMPARE(tagged, a.words);
}

// With grouping, кошка stands for кошка, кошки and кошка again, giving "кошка 3"; the dictionary
// lists each distinct lower-cased form once, sorted, with stop words left out.
void TestSemanticService::wordTablesAndDictionary() {
    const TSemanticAnalysis ru = AnalyseText(kRussian);
    QCOMPARE(rowsOf(ru.significant),
             (QStringList{QStringLiteral("кошка 3"), QStringLiteral("любят 2"), QStringLiteral("сидит 1"),
                          QStringLiteral("окне 1"), QStringLiteral("солнце 1"), QStringLiteral("рыбу 1"),
                          QStringLiteral("молоко 1")}));
    QCOMPARE(ru.dictionary,
             (QStringList{QStringLiteral("кошка"), QStringLiteral("кошки"), QStringLiteral("любит"),
                          QStringLiteral("любят"), QStringLiteral("молоко"), QStringLiteral("окне"),
                          QStringLiteral("рыбу"), QStringLiteral("сидит"), QStringLiteral("солнце")}));

    // Equal counts keep the order of first appearance, so "the" comes before "cats".
    const TSemanticAnalysis en = AnalyseText(kEnglish);
    QCOMPARE(rowsOf(en.all).mid(0, 5),
             (QStringList{QStringLiteral("the 3"), QStringLiteral("cats 3"), QStringLiteral("dogs 2"),
                          QStringLiteral("sat 1"), QStringLiteral("on 1")}));
    QCOMPARE(en.all[0].relevance, 0.0); // a stop word tells nothing of the content
    // Relevance is the word's uses over the largest count among significant words, so cats with 3
    // of 3 gives 1.0, as любят with 2 of 3 gives 0.667 in the built-in service test.
    QCOMPARE(en.all[1].relevance, 1.0);
    QCOMPARE(en.dictionary,
             (QStringList{QStringLiteral("cat"), QStringLiteral("cats"), QStringLiteral("chase"),
                          QStringLiteral("dog"), QStringLiteral("dogs"), QStringLiteral("likes"),
                          QStringLiteral("mat"), QStringLiteral("sat")}));

    // Without grouping every form counts on its own.
    const TSemanticAnalysis forms = AnalyseText(kRussian, false);
    // With grouping off, кошки counts on its own, so кошка drops from 3 to 2.
    QCOMPARE(rowsOf(forms.significant).mid(0, 2),
             (QStringList{QStringLiteral("кошка 2"), QStringLiteral("сидит 1")}));
}

void TestSemanticService::emptyText() {
    // Only whitespace and a lone number, which is no word, so the counts are zero and water is 0
    // instead of a division by zero.
    const TSemanticAnalysis a = AnalyseText(QStringLiteral(" \r\n 42 "));
    QCOMPARE(a.words, 0);
    QCOMPARE(a.water, 0.0);
    QVERIFY(a.significant.empty() && a.speech.empty() && a.dictionary.isEmpty() && a.core.isEmpty());
    // The page still carries all five tables.
    const QString html = BuildSemanticReply(a);
    // The ids of the five tables; the reply must carry each of them even with no rows to show.
    const QStringList ids{QStringLiteral("obshiy_analiz"), QStringLiteral("no_stop_slova"),
                          QStringLiteral("so_stop_slovami"), QStringLiteral("chasti_rechi"),
                          QStringLiteral("slovar")};
    for (const QString& id : ids)
        QVERIFY2(html.contains(u"id=\"" + id + u'"'), qPrintable(id));
}

void TestSemanticService::digestIsChecked_data() {
    QTest::addColumn<int>("dayOffset"); // digest of the UTC day + offset; 99 = a made-up digest
    QTest::addColumn<bool>("withQuery");
    QTest::addColumn<int>("status");
    QTest::addRow("today's digest") << 0 << true << 200;
    // Clocks a little apart, and requests in flight at midnight.
    QTest::addRow("yesterday's digest") << -1 << true << 200;
    QTest::addRow("tomorrow's digest") << 1 << true << 200;
    QTest::addRow("two days ago") << -2 << true << 403;
    QTest::addRow("two days ahead") << 2 << true << 403;
    QTest::addRow("made-up digest") << 99 << true << 403;
    QTest::addRow("no query field") << 0 << false << 400;
}

// Starting on port 0 and reading Port() afterwards lets each row get its own free port.
void TestSemanticService::digestIsChecked() {
    QFETCH(int, dayOffset);
    QFETCH(bool, withQuery);
    QFETCH(int, status);
    TSemanticServer server([] { return kSecret; });
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    const QDate utcToday = QDateTime::currentDateTimeUtc().date();
    // The row marked 99 sends a made-up digest instead of one computed for some day.
    const QString crc =
        dayOffset == 99 ? QString(32, u'0') : SemanticApiCrc(kSecret, utcToday.addDays(dayOffset));
    const QByteArray body = withQuery ? form(crc, kRussian) : "group_fold=1&api_crc=" + crc.toLatin1();
    const httplib::Result reply = post(server.Port(), body);
    QVERIFY(reply);
    QCOMPARE(reply->status, status);
    // Only an accepted request yields the analysis page, so the table id must appear exactly when
    // the status is 200.
    QCOMPARE(QString::fromStdString(reply->body).contains(u"obshiy_analiz"), status == 200);
}

void TestSemanticService::digestDayIsTheUtcDay() {
    // At any hour, the local days of UTC+14 and UTC-11 differ (by one or two days), so a digest made
    // from the local day would never match between them.
    const QDate utcToday = QDateTime::currentDateTimeUtc().date();
    QDate localDays[2];
    int i = 0;
    // In POSIX TZ strings the sign of the offset is inverted, so "<+14>-14" is fourteen hours
    // ahead of UTC and "<-11>11" eleven hours behind.
    for (const QByteArray& zone : {QByteArrayLiteral("<+14>-14"), QByteArrayLiteral("<-11>11")}) {
        const TimeZoneOverride tz(zone);
        localDays[i++] = QDate::currentDate();
        QCOMPARE(SemanticDigestDate(), utcToday);
    }
    // The two zones are 25 hours apart, so the first local date is always later, which shows the
    // TZ change took hold.
    QVERIFY(localDays[0] > localDays[1]); // the zones took effect
}

void TestSemanticService::longTextIsAnswered() {
    // Far beyond the 8 KB that HTTP libraries like to allow a form body.
    TSemanticServer server([] { return kSecret; });
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    // 3000 copies of a 14-word text give 42000 words, the value looked for in the reply's table
    // cell.
    const QString text = kRussian.repeated(3000);
    const httplib::Result reply = post(server.Port(), validForm(text));
    QVERIFY(reply);
    QCOMPARE(reply->status, 200);
    QVERIFY(QString::fromStdString(reply->body).contains(QStringLiteral("<td>42000</td>"))); // the word count
}

// Every row needs a specific answer: 413 for bodies over the limit, 415 for a compressed content
// encoding, 400 for malformed or truncated input, and 200 where the request is acceptable after
// all.
void TestSemanticService::hostileBodies_data() {
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("endSending"); // the client closes its side after the body
    QTest::addColumn<int>("status");

    // The test service takes bodies of up to 256 KiB.
    const QByteArray big = "group_fold=1&api_crc=wrong&query=" + QByteArray(1024 * 1024, 'a');
    const QByteArray te = "Transfer-Encoding: chunked\r\n";
    QTest::addRow("chunked body beyond the limit") << te << chunked(big, 16 * 1024) << false << 413;
    QTest::addRow("chunked body within the limit") << te << chunked(validForm(), 7) << false << 200;
    // Declares 2^40 bytes, so the service can refuse it from the head alone, before reading the
    // body.
    QTest::addRow("declared length beyond the limit") << lengthHeader(1LL << 40) << big << false << 413;
    QTest::addRow("no length, read to the end beyond the limit") << QByteArray() << big << true << 413;
    // A few bytes sent as the body only so that the Content-Encoding header has something to apply
    // to.
    const QByteArray compressed = "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03";
    QTest::addRow("gzip body") << "Content-Encoding: gzip\r\n" + lengthHeader(compressed.size()) << compressed
                               << false << 415;
    QTest::addRow("deflate body, chunked")
        << "Content-Encoding: deflate\r\n" + te << chunked(compressed, 4) << false << 415;
    QTest::addRow("identity encoding is no encoding")
        << "Content-Encoding: identity\r\n" + lengthHeader(validForm().size()) << validForm() << false << 200;
    const QByteArray fields = validForm() + QByteArray(100000, '&');
    // 100000 extra '&' separators after a valid form, far more fields than the service will split.
    QTest::addRow("too many fields") << lengthHeader(fields.size()) << fields << false << 400;
    // Declares 1000 bytes, sends 12 and half-closes, so the body ends short of its declared
    // length.
    QTest::addRow("body cut short") << lengthHeader(1000) << QByteArray("group_fold=1") << true << 400;
    QTest::addRow("broken chunk size") << te << QByteArray("zz\r\nabc\r\n0\r\n\r\n") << false << 400;
    QTest::addRow("head beyond its limit") << QByteArray("X-Filler: ").append(100 * 1024, 'x') + "\r\n"
                                           << QByteArray() << false << 400;
}

// After each hostile exchange a normal post must still get 200, showing that the worker and the
// server survived it.
void TestSemanticService::hostileBodies() {
    QFETCH(QByteArray, headers);
    QFETCH(QByteArray, body);
    QFETCH(bool, endSending);
    QFETCH(int, status);
    TSemanticServer server([] { return kSecret; }, testLimits());
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    QCOMPARE(exchange(server.Port(), requestHead(headers), body, endSending), status);
    // The service is none the worse for it.
    const httplib::Result reply = post(server.Port(), validForm());
    QVERIFY(reply);
    QCOMPARE(reply->status, 200);
}

void TestSemanticService::slowClients_data() {
    QTest::addColumn<bool>("headDone"); // the drip comes after a whole head
    // A head dripped a line at a time never completes, so it ends with 400; a complete head
    // followed by a dripped body ends with 408.
    QTest::addColumn<int>("status");    // what the service answers when the time is up
    QTest::addRow("head one line at a time") << false << 400;
    QTest::addRow("body one byte at a time") << true << 408;
}

void TestSemanticService::slowClients() {
    QFETCH(bool, headDone);
    QFETCH(int, status);
    TSemanticServer server([] { return kSecret; }, testLimits()); // 1.5 s for the head, 1.5 s for the body
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    RawClient client(server.Port());
    QVERIFY(client.connected);
    QVERIFY(client.send(headDone ? requestHead(lengthHeader(1000))
                                 : "POST " + SemanticServicePath().toUtf8() + " HTTP/1.1\r\n"));
    // The client would go on for 10 s; the service ends it when its time is up.
    QElapsedTimer timer;
    timer.start();
    // At most 100 rounds of 100 ms, so a service that never cuts the client off still ends the
    // loop after about 10 s.
    for (int i = 0; i < 100 && !client.ended(); ++i) {
        client.send(headDone ? QByteArray("a") : "X-Slow-" + QByteArray::number(i) + ": 1\r\n");
        QTest::qSleep(100);
    }
    const qint64 endedAfter = timer.elapsed();
    // The 1.5 s deadline plus slack; a reading near 10 s would mean the client ran out on its own.
    QVERIFY2(endedAfter < 3000, qPrintable(QString::number(endedAfter)));
    QCOMPARE(client.status(1000), status);
}

void TestSemanticService::slowClientsLeaveRoomForOthers() {
    // Eight slow clients from one address would take every worker of the service; four is all
    // one address gets, the rest are answered 503 at once.
    TSemanticServer server([] { return kSecret; }, testLimits());
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    std::atomic<int> refused{0};
    std::atomic<int> cutOff{0};
    std::vector<std::thread> slow;
    for (int c = 0; c < 8; ++c) {
        slow.emplace_back([&, port = server.Port()] {
            RawClient client(port, "127.0.0.2");
            client.send("POST " + SemanticServicePath().toUtf8() + " HTTP/1.1\r\n");
            for (int i = 0; i < 50 && !client.ended(); ++i) {
                client.send("X-Slow-" + QByteArray::number(i) + ": 1\r\n");
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (client.ended())
                ++(client.status(1000) == 503 ? refused : cutOff);
        });
    }
    // Gives the slow clients time to connect before the prompt client arrives from 127.0.0.1.
    QTest::qSleep(300);
    QElapsedTimer timer;
    timer.start();
    const QByteArray body = validForm();
    QCOMPARE(exchange(server.Port(), requestHead(lengthHeader(body.size())), body), 200);
    const qint64 waited = timer.elapsed();
    for (std::thread& t : slow)
        t.join();
    QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
    // Exactly four must be refused at once and four cut off by the deadline; a client that never
    // saw the connection end counts as neither.
    QCOMPARE(refused.load(), 4);
    QCOMPARE(cutOff.load(), 4); // by the head's deadline, well before their 5 s of dripping
}

void TestSemanticService::slowHeadsFromTwoAddressesLeaveAWorker() {
    // Four clients from each of two addresses, as many as the service has workers, each sending
    // a header line every 300 ms and coming back as soon as it is cut off. The head's deadline
    // (5 s) alone would keep a prompt client waiting for it; the last worker is kept for new
    // clients, so it is answered at once.
    THttpGuardLimits limits = testLimits();
    // Restores the default head deadline, so the reserved worker, not the deadline, must be what
    // lets the prompt client in.
    limits.headDeadline = THttpGuardLimits().headDeadline;
    // This layout only fills every worker when the defaults give twice the per-client limit as
    // workers.
    QCOMPARE(limits.connectionsPerClient * 2, limits.workers);
    TSemanticServer server([] { return kSecret; }, limits);
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    std::atomic<bool> done{false};
    std::atomic<int> connections{0};
    std::vector<std::thread> slow;
    for (int c = 0; c < limits.workers; ++c) {
        slow.emplace_back([&, port = server.Port(), source = c % 2 ? "127.0.0.2" : "127.0.0.1"] {
            while (!done) {
                RawClient client(port, source);
                ++connections;
                client.send("POST " + SemanticServicePath().toUtf8() + " HTTP/1.1\r\n");
                for (int i = 0; !done && !client.ended(); ++i) {
                    client.send("X-Slow-" + QByteArray::number(i) + ": 1\r\n");
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // Waits until each thread has connected at least once; the sleep that follows lets those
    // connections reach the workers.
    QTRY_VERIFY(connections >= limits.workers);
    QTest::qSleep(300); // every worker has one by now
    QElapsedTimer timer;
    timer.start();
    const QByteArray body = validForm();
    const int status =
        exchange(server.Port(), requestHead(lengthHeader(body.size())), body, false, "127.0.0.3");
    const qint64 waited = timer.elapsed();
    done = true;
    // The threads are joined before any check, since a failing QCOMPARE returns at once and would
    // leave threads using `done` and `connections` after they were destroyed.
    for (std::thread& t : slow)
        t.join();
    QCOMPARE(status, 200);
    // Well under the head's deadline, which the slow clients would otherwise make it wait.
    QVERIFY2(waited < 2500, qPrintable(QString::number(waited)));
}

void TestSemanticService::slowBodiesFromTwoAddressesLeaveWorkers() {
    // Four clients from each of two addresses send whole heads at once and then drip their
    // bodies, a byte every 300 ms, coming back as soon as they are cut off. With the service's
    // own deadlines (60 s for a body) they would hold every worker, the reserved one included;
    // only two bodies per address are read at once, so a prompt client is answered at once.
    const THttpGuardLimits limits;
    // All default limits, so the 60 s body deadline is in force; the bound below holds only if the
    // per-address body limit leaves workers free.
    QCOMPARE(limits.connectionsPerClient * 2, limits.workers);
    TSemanticServer server([] { return kSecret; }, limits);
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    std::atomic<bool> done{false};
    std::atomic<int> heads{0};
    std::vector<std::thread> slow;
    for (int c = 0; c < limits.workers; ++c) {
        slow.emplace_back([&, port = server.Port(), source = c % 2 ? "127.0.0.2" : "127.0.0.1"] {
            while (!done) {
                RawClient client(port, source);
                // A head counts only when it was sent whole; the loop below then drips a byte
                // every 300 ms.
                if (client.send(requestHead(lengthHeader(100000))))
                    ++heads;
                for (int i = 0; !done && !client.ended(); ++i) {
                    client.send("a");
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    QTRY_VERIFY(heads >= limits.workers);
    QTest::qSleep(500); // every worker has had one by now
    QElapsedTimer timer;
    timer.start();
    const QByteArray body = validForm();
    const int status =
        exchange(server.Port(), requestHead(lengthHeader(body.size())), body, false, "127.0.0.3");
    const qint64 waited = timer.elapsed();
    done = true;
    for (std::thread& t : slow)
        t.join();
    QCOMPARE(status, 200);
    QVERIFY2(waited < 1500, qPrintable(QString::number(waited)));
}

void TestSemanticService::bodyUnderTheRateFloorEnds() {
    // A body that comes a byte every 100 ms, well under the floor, is ended once its grace is
    // over, long before the body's deadline of a minute.
    THttpGuardLimits limits = testLimits();
    // Restores the default body deadline of a minute, so only the rate floor, after bodyGrace, can
    // end this body in time.
    limits.bodyDeadline = THttpGuardLimits().bodyDeadline;
    TSemanticServer server([] { return kSecret; }, limits);
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    RawClient client(server.Port());
    QVERIFY(client.connected);
    QVERIFY(client.send(requestHead(lengthHeader(1000))));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100 && !client.ended(); ++i) {
        client.send("a");
        QTest::qSleep(100);
    }
    const qint64 endedAfter = timer.elapsed();
    // bodyGrace keeps its default because testLimits does not change it; 1.5 s of slack is added
    // on top.
    QVERIFY2(endedAfter < limits.bodyGrace.count() + 1500, qPrintable(QString::number(endedAfter)));
    QCOMPARE(client.status(1000), 408);
}

void TestSemanticService::replyTablesAreCapped() {
    // 30 distinct made-up words, each once: 30 rows in either word table and in the dictionary.
    QStringList words;
    // Each letter from 'b' gives three words such as "zqbkux", "zqbpux" and "zqbvux", so ten
    // letters give the 30 distinct words.
    for (char16_t a = u'b'; words.size() < 30; ++a)
        for (char16_t b : {u'k', u'p', u'v'})
            words.append(QStringLiteral("zq") + QChar(a) + QChar(b) + QStringLiteral("ux"));
    const TSemanticAnalysis analysis = AnalyseText(words.join(u' '));
    QCOMPARE(int(analysis.all.size()), 30);

    // Builds the reply page with at most maxRows rows per table and reads it back as the client
    // would, through ReplyAsLines and ReadSemanticReply.
    const auto read = [&](int maxRows) {
        auto result = std::make_unique<TSemantic>();
        ReadSemanticReply(ReplyAsLines(BuildSemanticReply(analysis, maxRows)), *result);
        return result;
    };
    const auto whole = read(30);
    // One line stands ahead of the rows in each table, hence 1 + 30 here and 1 + 10 below.
    QCOMPARE(whole->NonStopWords.size(), 1 + 30);
    QCOMPARE(whole->General.size(), 10); // nothing cut, nothing said

    const auto cut = read(10);
    QCOMPARE(cut->NonStopWords.size(), 1 + 10);
    QCOMPARE(cut->StopWords.size(), 1 + 10);
    QCOMPARE(cut->Dict.size(), 1 + 10);
    QCOMPARE(cut->NonStopWords.mid(1), whole->NonStopWords.mid(1, 10)); // the first rows
    // A cut adds an eleventh General line that reports, per table, how many rows are shown of how
    // many.
    QCOMPARE(cut->General.size(), 11);
    const QStringList note = cut->General.last().split(u'\t');
    QCOMPARE(note.size(), 3);
    QCOMPARE(note[0], QStringLiteral("Показаны не все строки "));
    QVERIFY2(note[1].contains(u"10 строк"), qPrintable(note[1]));
    QCOMPARE(note[2], QStringLiteral("Без стоп-слов: 10 из 30;Со стоп-словами: 10 из 30;Словарь: 10 из 30"));
    // The measures still count every word.
    QCOMPARE(cut->General[2], whole->General[2]);
}

void TestSemanticService::digestPiecesAreMadeOnce() {
    // The unrelated General entry must survive when the generated pieces are written back into the
    // same file.
    TempConfig config;
    config.write("[General]\r\nThreradCount=3\r\n");
    const TCrcPieces made = SemanticCrcPieces();
    QCOMPARE(made.prefix.size(), 4);
    QCOMPARE(made.suffix.size(), 12);
    const QString both = made.prefix + made.suffix;
    for (const QChar c : both)
        QVERIFY(c.unicode() > 32 && c.unicode() < 127 && c != u'"' && c != u'\'' && c != u';');
    // Written back, and the same on every later call.
    const TIniFile ini(config.path());
    QCOMPARE(ini.ReadString(QStringLiteral("Semantic"), QStringLiteral("CrcPrefix"), QString()), made.prefix);
    QCOMPARE(ini.ReadString(QStringLiteral("Semantic"), QStringLiteral("CrcSuffix"), QString()), made.suffix);
    QCOMPARE(SemanticCrcPieces().suffix, made.suffix);
    QVERIFY(config.read().contains("ThreradCount=3"));

    // Pieces the operator set are used as they are, whatever their length.
    config.write("[Semantic]\r\nCrcPrefix=p\r\nCrcSuffix=operator-secret\r\n");
    QCOMPARE(SemanticCrcPieces().prefix, QStringLiteral("p"));
    QCOMPARE(SemanticCrcPieces().suffix, QStringLiteral("operator-secret"));
}

void TestSemanticService::digestPiecesSurviveAnUnwritableConfig() {
    TempConfig config;
    // Even when nothing can be saved, the pieces are made and later calls in the same process
    // return the same ones.
    config.makeUnwritable();
    const TCrcPieces first = SemanticCrcPieces();
    QCOMPARE(first.suffix.size(), 12);
    // Client and built-in service of one process still agree.
    QCOMPARE(SemanticCrcPieces().prefix, first.prefix);
    QCOMPARE(SemanticCrcPieces().suffix, first.suffix);
}

void TestSemanticService::createdConfigIsPrivate() {
    TempConfig config; // no file yet
    // A config file created to hold the pieces gets mode 0600.
    SemanticCrcPieces();
    QCOMPARE(fileMode(config.path()), 0600);
    // A file the user made readable by others becomes owner-only once the pieces go into it.
    TempConfig own;
    own.write("[General]\r\nThreradCount=3\r\n");
    QVERIFY(::chmod(QFile::encodeName(own.path()).constData(), 0644) == 0);
    SemanticCrcPieces();
    QCOMPARE(fileMode(own.path()), 0600);
    // One that holds them already is not written, so its mode stays whatever the user chose.
    QVERIFY(::chmod(QFile::encodeName(own.path()).constData(), 0640) == 0);
    SemanticCrcPieces();
    QCOMPARE(fileMode(own.path()), 0640);
}

void TestSemanticService::nonAsciiPiecesAreRefused_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("key");
    // Hashed as "?" each, these would let any Cyrillic pieces of the same lengths through.
    QTest::addRow("Cyrillic prefix") << QStringLiteral("ключ") << QStringLiteral("0123456789ab")
                                     << QStringLiteral("CrcPrefix");
    QTest::addRow("Cyrillic suffix") << QStringLiteral("AbC1") << QStringLiteral("секретнейший")
                                     << QStringLiteral("CrcSuffix");
    QTest::addRow("Latin-1 letter") << QStringLiteral("AbC1") << QStringLiteral("0123456789é")
                                    << QStringLiteral("CrcSuffix");
}

// The error must name the key, ASCII and the config path, yet must not contain either piece, so
// the values themselves never appear in the message.
void TestSemanticService::nonAsciiPiecesAreRefused() {
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, key);
    TempConfig config;
    config.write("[Semantic]\r\nCrcPrefix=" + prefix.toUtf8() + "\r\nCrcSuffix=" + suffix.toUtf8() + "\r\n");
    QString message;
    try {
        SemanticCrcPieces();
    } catch (const ESemanticPiecesError& e) {
        message = e.Message();
    }
    QVERIFY2(message.contains(key) && message.contains(u"ASCII") && message.contains(config.path()),
             qPrintable(message));
    QVERIFY(!message.contains(prefix) && !message.contains(suffix));
}

void TestSemanticService::unusablePiecesAnswer500() {
    // The pieces function throws on every request; the server must answer 500 without putting the
    // error's text in the body.
    TSemanticServer server([]() -> TCrcPieces { throw ESemanticPiecesError(QStringLiteral("unusable")); });
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    const httplib::Result reply = post(server.Port(), validForm());
    QVERIFY(reply);
    QCOMPARE(reply->status, 500);
    QVERIFY(!QString::fromStdString(reply->body).contains(u"unusable"));
}

void TestSemanticService::serviceRefusesToStart_data() {
    QTest::addColumn<QString>("configName"); // inside a fresh temporary folder
    QTest::addColumn<QByteArray>("configText");
    QTest::addColumn<QString>("reason");
    QTest::addRow("config in a folder that does not exist")
        << QStringLiteral("missing/x.ini") << QByteArray() << QStringLiteral("cannot be written");
    QTest::addRow("non-ASCII piece") << QStringLiteral("config.ini")
                                     << QByteArray("[Semantic]\nCrcPrefix=ключ\nCrcSuffix=0123456789ab\n")
                                     << QStringLiteral("not ASCII");
}

// Runs the service binary with an unused port and the given config; it must exit within 10 s with
// code 1, name the reason and CrcPrefix on stderr, and print no "Digest pieces" line.
void TestSemanticService::serviceRefusesToStart() {
    QFETCH(QString, configName);
    QFETCH(QByteArray, configText);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(configName);
    // The row with empty text writes no file, since its folder does not exist anyway.
    if (!configText.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(configText);
    }
    QProcess service;
    service.start(
        QString::fromUtf8(PK_SERVICE_PATH),
        {QStringLiteral("--port"), QString::number(UnusedLocalPort()), QStringLiteral("--config"), path});
    const bool finished = service.waitForFinished(10000);
    // A service still running after 10 s is killed, so it does not outlive the test.
    if (!finished)
        service.kill();
    QVERIFY2(finished, "the service started serving");
    QCOMPARE(service.exitCode(), 1);
    const QString error = QString::fromUtf8(service.readAllStandardError());
    QVERIFY2(error.contains(reason) && error.contains(u"CrcPrefix"), qPrintable(error));
    QVERIFY(!service.readAllStandardOutput().contains("Digest pieces"));
}

void TestSemanticService::builtInServiceAnswersTheClient() {
    TempConfig config; // no URL: the built-in service
    const QString url = SemanticServiceUrl();
    QVERIFY(url.startsWith(u"http://127.0.0.1:"));
    QVERIFY(url.endsWith(SemanticServicePath()));
    QCOMPARE(SemanticServiceUrl(), url); // started once

    LogCollector log;
    CapturingReceiver receiver;
    auto client = std::make_shared<TSParser>(kRussian);
    client->SemForm = &receiver;
    // GetDataFromEngine runs on the thread pool; the test waits up to 30 s for the task, then
    // reads what the parser handed to the receiver.
    const TTaskHandle task = ThreadPool::DefaultPool().Run([client] { client->GetDataFromEngine(); });
    QVERIFY(QTest::qWaitFor([&] { return task->IsCompleted(); }, 30000));
    QVERIFY(log.errors().isEmpty());
    QVERIFY(receiver.result);
    const TSemantic& got = *receiver.result;

    QCOMPARE(got.General.size(), 10);
    for (const QString& line : got.General) {
        const QStringList fields = line.split(u'\t');
        QCOMPARE(fields.size(), 3);
        QVERIFY2(!fields[1].isEmpty(), qPrintable(line)); // every measure explains itself
    }
    // General[2] is the 14 words and General[6] the water, 4 of 14 words or 28.57%.
    QCOMPARE(got.General[2].section(u'\t', 2), QStringLiteral("14"));
    QCOMPARE(got.General[6].section(u'\t', 2), QStringLiteral("28.57%"));
    QCOMPARE(got.General[9].section(u'\t', 2), QStringLiteral("кошка;любят"));
    // For кошка, 3 uses are 30.00% of the 10 significant words and 21.43% of all 14; любят gives
    // 2/10 = 20.00 and 2/14 = 14.29.
    QCOMPARE(got.NonStopWords.mid(1, 3), (QStringList{QStringLiteral("1\tкошка\t3\t1.000\t30.00\t21.43"),
                                                      QStringLiteral("2\tлюбят\t2\t0.667\t20.00\t14.29"),
                                                      QStringLiteral("3\tсидит\t1\t0.333\t10.00\t7.14")}));
    QCOMPARE(got.StopWords.size(), 1 + 11);
    // A stop word has relevance 0.000 and '-' for the share of significant words, since it is not
    // counted among them.
    QCOMPARE(got.StopWords[4], QStringLiteral("4\tна\t1\t0.000\t-\t7.14"));
    // Seven nouns of 14 words give 50.00%.
    QCOMPARE(got.Speech[1], QStringLiteral("Существительное\t7\t50.00"));
    QCOMPARE(got.Dict.size(), 1 + 9);
    QCOMPARE(got.Dict[1], QStringLiteral("кошка"));
}

void TestSemanticService::posAccuracyOnGoldSample_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("floor"); // share of words whose shown part of speech is right, %
    QTest::addRow("Russian GSD") << QStringLiteral("ru_gsd-ud-test.conllu") << 85.0;
    QTest::addRow("English EWT") << QStringLiteral("en_ewt-ud-test.conllu") << 79.0;
}

void TestSemanticService::posAccuracyOnGoldSample() {
    QFETCH(QString, file);
    QFETCH(double, floor);
    QString error;
    // Reads a Universal Dependencies CoNLL-U file from the fixtures; an error string that is not
    // empty fails the row before any share is computed.
    const TPosAccuracy acc = MeasurePosAccuracy(QStringLiteral(PK_FIXTURES_DIR "/corpus/ud/") + file, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // More than 5000 words, so the share is taken on a sizeable sample rather than a few
    // sentences.
    QVERIFY(acc.words > 5000);
    // The share of words whose shown group is right; for example, 850 hits out of 1000 words gives
    // exactly the Russian floor of 85%.
    const double shown = 100.0 * acc.groupHits / acc.words;
    QVERIFY2(shown >= floor, qPrintable(FormatPosAccuracy(file, acc)));
}

// Runs the tests without a GUI application; the included moc output holds the meta-object code for
// the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestSemanticService)
#include "test_semantic_service.moc"
