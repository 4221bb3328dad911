#include "collect/Keywords.h"
#include "pages/SiteInfo.h"
#include "pages/TextMeasures.h"

#include <QtTest>

class TestTextMeasures : public QObject {
    Q_OBJECT
private slots:
    void calcCharsWords_data();
    void calcCharsWords();
    void newRecordIsEmpty();
    void phraseListKeepsEveryLine();
};

void TestTextMeasures::calcCharsWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("words");

    QTest::addRow("empty") << QString() << 0 << 0;
    QTest::addRow("spaced hyphen joins") << QStringLiteral("Купить слона - дешево!") << 22 << 2;
    QTest::addRow("full stop separates digits") << QStringLiteral("3.14") << 4 << 2;
    QTest::addRow("hyphen is a word character") << QStringLiteral("e-mail") << 6 << 1;
    QTest::addRow("only separators") << QStringLiteral("!!! ...") << 7 << 0;
    QTest::addRow("line feed joins") << QStringLiteral("A\nB") << 3 << 1;
    QTest::addRow("CR LF joins") << QStringLiteral("A\r\nB") << 4 << 1;
    QTest::addRow("tab joins") << QStringLiteral("A\tB") << 3 << 1;
    QTest::addRow("meta content with leading space") << QStringLiteral(" a, b") << 5 << 2;
    QTest::addRow("no overlap in replacement") << QStringLiteral(" - - ") << 5 << 1;
    QTest::addRow("every separator") << QStringLiteral("a!b,c.d:e;f?g h") << 15 << 8;
    QTest::addRow("no-break space is a word character") << QStringLiteral("a\u00A0b") << 3 << 1;
    QTest::addRow("surrogate pair counts twice") << QString::fromUtf8("\xF0\x9F\x98\x80 x") << 4 << 2;
    QTest::addRow("double spaced hyphen") << QStringLiteral("a  -  b") << 7 << 3; // one pass: "a - b"
    QTest::addRow("leading spaced hyphen starts a word") << QStringLiteral(" - b") << 4 << 1;
}

void TestTextMeasures::calcCharsWords() {
    QFETCH(QString, text);
    QFETCH(int, chars);
    QFETCH(int, words);
    const TCharsWords r = CalcCharsWords(text);
    QCOMPARE(r.chars, chars);
    QCOMPARE(r.words, words);
}

void TestTextMeasures::newRecordIsEmpty() {
    const TSiteInfo r;
    QCOMPARE(r.num + r.title_chars + r.title_words + r.descr_chars + r.descr_words + r.sitetitle_chars +
                 r.sitetitle_words + r.sitemeta_keywords_chars + r.sitemeta_keywords_words +
                 r.sitemeta_descr_chars + r.sitemeta_descr_words + r.plaintext_chars + r.plaintext_words,
             0);
    QCOMPARE(r.RespCode, 0);
    QVERIFY(r.metainfo.isEmpty());
    QVERIFY(r.url.isEmpty() && r.title.isEmpty() && r.plaintext.isEmpty() && r.sengine.isEmpty());
}

void TestTextMeasures::phraseListKeepsEveryLine() {
    const QStringList lines{QStringLiteral("a "), QString(), QStringLiteral("a "), QStringLiteral(" b")};
    const TKeywords list(lines);
    QCOMPARE(list.words, lines);
}

QTEST_GUILESS_MAIN(TestTextMeasures)
#include "test_text_measures.moc"
