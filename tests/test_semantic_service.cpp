#include "platform/IniFile.h"
#include "platform/ThreadPool.h"
#include "semantic/SemanticAnalysis.h"
#include "semantic/SemanticPosAccuracy.h"
#include "semantic/SemanticReply.h"
#include "semantic/SemanticServer.h"
#include "semantic/SemanticService.h"
#include "semantic/SemanticSettings.h"
#include "semantic/SemanticTagger.h"
#include "semantic/SemanticTokenizer.h"
#include "semantic/TSParser.h"
#include "semantic/TSemantic.h"
#include "support/LogCollector.h"
#include "support/TempConfig.h"

#include <httplib.h>

#include <QtTest>

#include <memory>

namespace {

const QString kRussian =
    QStringLiteral("Кошка сидит на окне. Кошки любят солнце, а эта кошка любит рыбу и молоко.");
const QString kEnglish =
    QStringLiteral("The cat sat on the mat.\nThe cats don't chase dogs, and a dog likes cats.");

QStringList rowsOf(const std::vector<TSemanticWordRow>& rows) {
    QStringList out;
    for (const TSemanticWordRow& r : rows)
        out.append(QStringLiteral("%1 %2").arg(r.word).arg(r.uses));
    return out;
}

QStringList speechOf(const TSemanticAnalysis& a) {
    QStringList out;
    for (const auto& [group, count] : a.speech)
        out.append(QStringLiteral("%1 %2").arg(PosGroupName(group)).arg(count));
    return out;
}

httplib::Result post(int port, const QByteArray& body) {
    httplib::Client client("127.0.0.1", port);
    return client.Post(SemanticServicePath().toStdString(), body.toStdString(),
                       "application/x-www-form-urlencoded");
}

QByteArray form(const QString& crc, const QString& query) {
    return "group_fold=1&api_crc=" + crc.toLatin1() + "&query=" + QUrl::toPercentEncoding(query);
}

class CapturingReceiver final : public ISemanticReceiver {
public:
    void WMAnalyze(TSemantic* data) override { result.reset(data); }
    std::unique_ptr<TSemantic> result;
};

} // namespace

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
    void longTextIsAnswered();
    void digestPiecesAreMadeOnce();
    void digestPiecesSurviveAnUnwritableConfig();
    void builtInServiceAnswersTheClient();
    void posAccuracyOnGoldSample_data();
    void posAccuracyOnGoldSample();
};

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

void TestSemanticService::tokenizer() {
    QFETCH(QString, text);
    QFETCH(QStringList, forms);
    QStringList got;
    for (const TToken& t : Tokenize(text))
        got.append(t.form);
    QCOMPARE(got, forms);
}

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

void TestSemanticService::tagger() {
    QFETCH(QString, sentence);
    QFETCH(int, index);
    QFETCH(TPos, expected);
    const std::vector<TToken> tokens = Tokenize(sentence);
    std::vector<TWordClass> classes;
    for (const TToken& t : tokens)
        classes.push_back(ClassifyWord(t.form));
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
    QCOMPARE(en.all[1].relevance, 1.0);
    QCOMPARE(en.dictionary,
             (QStringList{QStringLiteral("cat"), QStringLiteral("cats"), QStringLiteral("chase"),
                          QStringLiteral("dog"), QStringLiteral("dogs"), QStringLiteral("likes"),
                          QStringLiteral("mat"), QStringLiteral("sat")}));

    // Without grouping every form counts on its own.
    const TSemanticAnalysis forms = AnalyseText(kRussian, false);
    QCOMPARE(rowsOf(forms.significant).mid(0, 2),
             (QStringList{QStringLiteral("кошка 2"), QStringLiteral("сидит 1")}));
}

void TestSemanticService::emptyText() {
    const TSemanticAnalysis a = AnalyseText(QStringLiteral(" \r\n 42 "));
    QCOMPARE(a.words, 0);
    QCOMPARE(a.water, 0.0);
    QVERIFY(a.significant.empty() && a.speech.empty() && a.dictionary.isEmpty() && a.core.isEmpty());
    // The page still carries all five tables.
    const QString html = BuildSemanticReply(a);
    const QStringList ids{QStringLiteral("obshiy_analiz"), QStringLiteral("no_stop_slova"),
                          QStringLiteral("so_stop_slovami"), QStringLiteral("chasti_rechi"),
                          QStringLiteral("slovar")};
    for (const QString& id : ids)
        QVERIFY2(html.contains(u"id=\"" + id + u'"'), qPrintable(id));
}

void TestSemanticService::digestIsChecked_data() {
    QTest::addColumn<int>("dayOffset"); // digest of today + offset; 99 = a made-up digest
    QTest::addColumn<bool>("withQuery");
    QTest::addColumn<int>("status");
    QTest::addRow("today's digest") << 0 << true << 200;
    QTest::addRow("yesterday's digest") << -1 << true << 403;
    QTest::addRow("tomorrow's digest") << 1 << true << 403;
    QTest::addRow("made-up digest") << 99 << true << 403;
    QTest::addRow("no query field") << 0 << false << 400;
}

void TestSemanticService::digestIsChecked() {
    QFETCH(int, dayOffset);
    QFETCH(bool, withQuery);
    QFETCH(int, status);
    const TCrcPieces secret{QStringLiteral("AbC1"), QStringLiteral("0123456789ab")};
    TSemanticServer server([secret] { return secret; });
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    const QString crc =
        dayOffset == 99 ? QString(32, u'0') : SemanticApiCrc(secret, QDate::currentDate().addDays(dayOffset));
    const QByteArray body = withQuery ? form(crc, kRussian) : "group_fold=1&api_crc=" + crc.toLatin1();
    const httplib::Result reply = post(server.Port(), body);
    QVERIFY(reply);
    QCOMPARE(reply->status, status);
    QCOMPARE(QString::fromStdString(reply->body).contains(u"obshiy_analiz"), status == 200);
}

void TestSemanticService::longTextIsAnswered() {
    // Far beyond the 8 KB that HTTP libraries like to allow a form body.
    const TCrcPieces secret{QStringLiteral("AbC1"), QStringLiteral("0123456789ab")};
    TSemanticServer server([secret] { return secret; });
    QVERIFY(server.Start(QStringLiteral("127.0.0.1"), 0));
    const QString text = kRussian.repeated(3000);
    const httplib::Result reply =
        post(server.Port(), form(SemanticApiCrc(secret, QDate::currentDate()), text));
    QVERIFY(reply);
    QCOMPARE(reply->status, 200);
    QVERIFY(QString::fromStdString(reply->body).contains(QStringLiteral("<td>42000</td>"))); // the word count
}

void TestSemanticService::digestPiecesAreMadeOnce() {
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
    config.makeUnwritable();
    const TCrcPieces first = SemanticCrcPieces();
    QCOMPARE(first.suffix.size(), 12);
    // Client and built-in service of one process still agree.
    QCOMPARE(SemanticCrcPieces().prefix, first.prefix);
    QCOMPARE(SemanticCrcPieces().suffix, first.suffix);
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
    QCOMPARE(got.General[2].section(u'\t', 2), QStringLiteral("14"));
    QCOMPARE(got.General[6].section(u'\t', 2), QStringLiteral("28.57%"));
    QCOMPARE(got.General[9].section(u'\t', 2), QStringLiteral("кошка;любят"));
    QCOMPARE(got.NonStopWords.mid(1, 3), (QStringList{QStringLiteral("1\tкошка\t3\t1.000\t30.00\t21.43"),
                                                      QStringLiteral("2\tлюбят\t2\t0.667\t20.00\t14.29"),
                                                      QStringLiteral("3\tсидит\t1\t0.333\t10.00\t7.14")}));
    QCOMPARE(got.StopWords.size(), 1 + 11);
    QCOMPARE(got.StopWords[4], QStringLiteral("4\tна\t1\t0.000\t-\t7.14"));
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
    const TPosAccuracy acc = MeasurePosAccuracy(QStringLiteral(PK_FIXTURES_DIR "/corpus/ud/") + file, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(acc.words > 5000);
    const double shown = 100.0 * acc.groupHits / acc.words;
    QVERIFY2(shown >= floor, qPrintable(FormatPosAccuracy(file, acc)));
}

QTEST_GUILESS_MAIN(TestSemanticService)
#include "test_semantic_service.moc"
