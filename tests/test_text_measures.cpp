#include "collect/Keywords.h"
#include "pages/PageExtraction.h"
#include "pages/PhraseOccurrences.h"
#include "pages/SiteInfo.h"
#include "pages/TextMeasures.h"
#include "semantic/SemanticWordForms.h"

#include <QtTest>

class TestTextMeasures : public QObject {
    Q_OBJECT
private slots:
    void calcCharsWords_data();
    void calcCharsWords();
    void newRecordIsEmpty();
    void phraseListKeepsEveryLine();
    void controlCharactersStripped_data();
    void controlCharactersStripped();
    void visibleTextCapped_data();
    void visibleTextCapped();
    void everyPageTextCapped();
    void phraseOccurrences_data();
    void phraseOccurrences();
    void phraseAcrossLongText();
    void phraseMeasuresOfPage();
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

void TestTextMeasures::controlCharactersStripped_data() {
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("kept");
    QTest::addRow("NUL") << QStringLiteral("al") + QChar(0) + QStringLiteral("pha")
                         << QStringLiteral("alpha");
    QTest::addRow("escape sequence") << QStringLiteral("\x1b[31mred") << QStringLiteral("[31mred");
    QTest::addRow("every C0 but tab") << QStringLiteral("\x01\x08\x0b\x0c\x1f|\t|") << QStringLiteral("|\t|");
    QTest::addRow("tab stays") << QStringLiteral("a\tb") << QStringLiteral("a\tb");
    QTest::addRow("DEL") << QStringLiteral("a\x7f"
                                           "b")
                         << QStringLiteral("ab");
    QTest::addRow("NEL") << QStringLiteral("a\u0085b") << QStringLiteral("ab");
    QTest::addRow("other C1") << QStringLiteral("\u0080a\u009f") << QStringLiteral("a");
    QTest::addRow("line and paragraph separators")
        << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("abc");
    QTest::addRow("no-break space and Latin-1 letters stay")
        << QStringLiteral("\u00a0\u00e9\u2027") << QStringLiteral("\u00a0\u00e9\u2027");
    QTest::addRow("only controls") << QStringLiteral("\x02\x03") << QString();
    QTest::addRow("Cyrillic untouched") << QStringLiteral("купить слона") << QStringLiteral("купить слона");
}

// The count says how many phrases changed, so the run can log it; the others stay as they are.
void TestTextMeasures::controlCharactersStripped() {
    QFETCH(QString, phrase);
    QFETCH(QString, kept);
    QStringList phrases{QStringLiteral("x"), phrase, QString()};
    QCOMPARE(StripControlCharacters(phrases), phrase == kept ? 0 : 1);
    QCOMPARE(phrases, (QStringList{QStringLiteral("x"), kept, QString()}));
}

void TestTextMeasures::visibleTextCapped_data() {
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("words");
    QTest::addRow("shorter than the cap")
        << 10 << QStringLiteral("ab cd") << QStringLiteral("ab cd") << 5 << 2;
    QTest::addRow("exactly the cap") << 5 << QStringLiteral("ab cd") << QStringLiteral("ab cd") << 5 << 2;
    QTest::addRow("cut, counted whole")
        << 4 << QStringLiteral("ab cd ef") << QStringLiteral("ab c") << 8 << 3;
    QTest::addRow("pair not split") << 3 << QStringLiteral("ab😀c") << QStringLiteral("ab") << 5 << 1;
    QTest::addRow("pair kept whole") << 4 << QStringLiteral("ab😀c") << QStringLiteral("ab😀") << 5 << 1;
    QTest::addRow("below 1 takes the default")
        << 0 << QStringLiteral("ab cd") << QStringLiteral("ab cd") << 5 << 2;
}

void TestTextMeasures::visibleTextCapped() {
    QFETCH(int, maxChars);
    QFETCH(QString, body);
    QFETCH(QString, kept);
    QFETCH(int, chars);
    QFETCH(int, words);
    TSiteInfo r;
    ExtractPageFields(r, QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"), maxChars);
    QCOMPARE(r.plaintext, kept);
    QCOMPARE(r.plaintext_chars, chars);
    QCOMPARE(r.plaintext_words, words);
}

// The title, the metas and the headings keep at most the cap too, in the record and in the tag
// pairs, with their counts made on the whole texts.
void TestTextMeasures::everyPageTextCapped() {
    TSiteInfo r;
    ExtractPageFields(
        r,
        QStringLiteral("<html><head><title>Title long</title><meta name=keywords content=\"k1 k2\">"
                       "<meta name=description content=describe></head>"
                       "<body><h1>Heading one</h1><p>p</p></body></html>"),
        4);
    QCOMPARE(r.sitetitle, QStringLiteral("Titl"));
    QCOMPARE(r.sitetitle_chars, 10);
    QCOMPARE(r.sitetitle_words, 2);
    QCOMPARE(r.sitemeta_keywords, QStringLiteral(" k1 "));
    QCOMPARE(r.sitemeta_keywords_chars, 6);
    QCOMPARE(r.sitemeta_descr, QStringLiteral(" des"));
    QCOMPARE(r.sitemeta_descr_chars, 9);
    QStringList pairs;
    for (const TMetaInfo& tag : r.metainfo)
        pairs << tag.name + u'=' + tag.value;
    QCOMPARE(pairs, (QStringList{QStringLiteral("title=Titl"), QStringLiteral("keywords=k1 k"),
                                 QStringLiteral("description=desc"), QStringLiteral("H1=Head")}));
}

QTEST_GUILESS_MAIN(TestTextMeasures)
#include "test_text_measures.moc"

void TestTextMeasures::phraseOccurrences_data() {
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("forms");
    QTest::addColumn<bool>("allWords");

    QTest::addRow("letter case") << QStringLiteral("купить слона") << QStringLiteral("КУПИТЬ Слона сегодня")
                                 << 1 << 2 << true;
    QTest::addRow("ё reads as е") << QStringLiteral("ёлка зелёная")
                                  << QStringLiteral("елка зеленая, Ёлка Зелёная") << 2 << 4 << true;
    QTest::addRow("punctuation and line breaks between words")
        << QStringLiteral("купить слона") << QStringLiteral("купить — слона; купить,\r\n\tслона") << 2 << 4
        << true;
    QTest::addRow("punctuation inside the phrase matches blanks")
        << QStringLiteral("wi-fi router") << QStringLiteral("a wi fi router and a Wi-Fi, router") << 2 << 6
        << true;
    QTest::addRow("no match inside a longer word")
        << QStringLiteral("слон") << QStringLiteral("слоненок, слоновий; подслон") << 0 << 0 << false;
    QTest::addRow("word boundary at both ends")
        << QStringLiteral("cat") << QStringLiteral("cat, concat, cats, cat.") << 2 << 3 << true;
    QTest::addRow("occurrences do not overlap")
        << QStringLiteral("a a") << QStringLiteral("a a a") << 1 << 3 << true;
    // A partial match that breaks off goes on from its longest part that starts the phrase again.
    QTest::addRow("partial match goes on from its own end")
        << QStringLiteral("кот пес кот пес рыба") << QStringLiteral("кот пес кот пес кот пес рыба") << 1 << 7
        << true;
    QTest::addRow("repeated word before the rest")
        << QStringLiteral("слон слон жираф") << QStringLiteral("слон слон слон жираф слон слон жираф") << 2
        << 7 << true;
    QTest::addRow("russian word forms")
        << QStringLiteral("купить слона") << QStringLiteral("Купил слонов, купите слонам хобот") << 0 << 4
        << true;
    QTest::addRow("english word forms")
        << QStringLiteral("running shoes") << QStringLiteral("She runs in her shoe; running shoes run") << 1
        << 5 << true;
    QTest::addRow("stop words left out of the forms")
        << QStringLiteral("слон в зоопарке") << QStringLiteral("Слоны в зоопарках и в цирке") << 0 << 2
        << true;
    QTest::addRow("english stop words left out")
        << QStringLiteral("the best of the shoes") << QStringLiteral("the best shoes of the year") << 0 << 2
        << true;
    QTest::addRow("a missing word fails all words")
        << QStringLiteral("купить слона") << QStringLiteral("купить жирафа") << 0 << 1 << false;
    QTest::addRow("only stop words count as themselves")
        << QStringLiteral("в на") << QStringLiteral("в на в") << 1 << 3 << true;
    QTest::addRow("digits are words")
        << QStringLiteral("iphone 15") << QStringLiteral("iPhone 15, iphone15") << 1 << 2 << true;
    QTest::addRow("empty phrase") << QString() << QStringLiteral("text") << 0 << 0 << false;
}

void TestTextMeasures::phraseOccurrences() {
    QFETCH(QString, phrase);
    QFETCH(QString, text);
    QFETCH(int, whole);
    QFETCH(int, forms);
    QFETCH(bool, allWords);

    const TPhraseMatcher matcher(phrase, &TSemanticWordForms::Instance());
    QCOMPARE(matcher.Count(text), whole);
    QCOMPARE(matcher.FormsCount(text), forms);
    QCOMPARE(matcher.AllWords(text), allWords);
    const TPhraseMatcher::TCounts all = matcher.Measure(text);
    QCOMPARE(all.phrase, whole);
    QCOMPARE(all.forms, forms);
    QCOMPARE(all.allWords, allWords);
}

// A long text is read a few thousand characters at a time: a word, an apostrophe inside a word
// or an occurrence across the place where one piece ends reads as anywhere else.
void TestTextMeasures::phraseAcrossLongText() {
    const TPhraseMatcher phrase(QStringLiteral("купить слона"), &TSemanticWordForms::Instance());
    const TPhraseMatcher name(QStringLiteral("o'neil"), &TSemanticWordForms::Instance());
    for (int before = 4080; before <= 4100; ++before) {
        const QString text =
            QString(before, u' ') + QStringLiteral("Купить слона O'Neil ") + QString(5000, u'.');
        const TPhraseMatcher::TCounts inText = phrase.Measure(text);
        QCOMPARE(inText.phrase, 1);
        QCOMPARE(inText.forms, 2);
        QVERIFY(inText.allWords);
        QCOMPARE(name.Count(text), 1);
        QCOMPARE(name.FormsCount(text), 1);
        QCOMPARE(phrase.Count(text.left(before + 7)), 0); // "купить" alone at the text's end
        QCOMPARE(phrase.Count(text.left(before + 12)), 1);
    }
}

// The six measures land in the record from their own texts: the title, the meta description,
// every H1 (no occurrence across two of them) and the visible text.
void TestTextMeasures::phraseMeasuresOfPage() {
    UseSemanticWordForms();
    TSiteInfo r;
    r.keyword = QStringLiteral("Купить слона");
    ExtractPageFields(r, QStringLiteral("<html><head><title>Купить слона дешево | купить-слона</title>"
                                        "<meta name=description content='Где купить слона? Купить СЛОНА тут'>"
                                        "</head><body><h1>Купить</h1><h1>слона</h1><h1>купить слона</h1>"
                                        "<p>Мы продаем слонов. Купить слона просто.</p></body></html>"));
    QCOMPARE(r.SiteTitle_phrase, 2);
    QCOMPARE(r.sitemeta_descr_phrase, 2);
    QCOMPARE(r.h1_phrase, 1);
    // The first two H1 are one occurrence in the visible text (a line break between the words),
    // then the third H1 and the paragraph.
    QCOMPARE(r.plaintext_phrase, 3);
    QCOMPARE(r.plaintext_forms, 7); // купить x3, слона x3, слонов
    QCOMPARE(r.SiteTitle_allwords, 1);

    r.keyword = QStringLiteral("продать жирафа");
    ExtractPageFields(r, QStringLiteral("<title>Купить слона</title><p>жираф</p>"));
    QCOMPARE(r.SiteTitle_phrase, 0);
    QCOMPARE(r.SiteTitle_allwords, 0);
    QCOMPARE(r.plaintext_forms, 1);
}
