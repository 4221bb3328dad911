// The terms of the top: tokens, stems and pairs of one page, the figures over a competitor set
// with snippet highlights and my page, and the terms of a run's tables as the CSV file has them.
#include "advice/RunTermCounts.h"
#include "advice/TermsTables.h"
#include "analysis/TermCounter.h"
#include "analysis/Terms.h"
#include "analysis/TermsCodec.h"
#include "files/TermsCsv.h"
#include "pages/SiteInfo.h"
#include "platform/tables/MemTable.h"
#include "run/TextSpill.h"
#include "support/LogCollector.h"
#include "support/ResultRows.h"

#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class TestTerms : public QObject {
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void textsWithSurrogatesReadAlike_data();
    void textsWithSurrogatesReadAlike();
    void formsGroupedUnderOneTerm_data();
    void formsGroupedUnderOneTerm();
    void bigrams_data();
    void bigrams();
    void setRows_data();
    void setRows();
    void filterOrderAndCut_data();
    void filterOrderAndCut();
    void verdicts_data();
    void verdicts();
    void myPageInTheRows();
    void settingsRead_data();
    void settingsRead();
    void runTablesToCsv_data();
    void runTablesToCsv();
    void myPageTermsKept();
    void packedTermsRoundTrip_data();
    void packedTermsRoundTrip();
    void packedTermsOfAnyShape();
    void countedTermsPackedDirectly_data();
    void countedTermsPackedDirectly();
    void pairFormsInTheOrderMet();
    void counterKeptAcrossPages();
    void manyFormsEachWithItsStem();
    void damagedPackRefused();
    void intakeCountsMatchTheTables();
    void keptCountsReadInsteadOfTexts();
    void distinctTermsBoundedPerPage_data();
    void distinctTermsBoundedPerPage();
};

namespace {

QString Joined(const std::vector<TTermToken>& tokens) {
    QStringList forms;
    for (const TTermToken& token : tokens)
        forms.append(token.form);
    return forms.join(u'|');
}

QStringList Keys(const QHash<QString, TTermCounts>& counts) {
    QStringList keys;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        for (const TTermForm& form : it->forms)
            keys.append(form.form);
    keys.sort();
    return keys;
}

} // namespace

void TestTerms::tokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::addRow("inner hyphens join")
        << u"Интернет-магазин north-east-west"_s << u"интернет-магазин|north-east-west"_s;
    QTest::addRow("outer hyphens do not") << u"-слон- -слоны"_s << u"слон|слоны"_s;
    QTest::addRow("apostrophes join") << u"O'Neill’s rock'n'roll"_s << u"o'neill’s|rock'n'roll"_s;
    QTest::addRow("digits only dropped") << u"2024 слоны iPhone15 10-20 3d"_s << u"слоны|iphone15|3d"_s;
    QTest::addRow("ё folded") << u"Ёлка зелёная"_s << u"елка|зеленая"_s;
    QTest::addRow("one letter dropped") << u"x слон y Z"_s << u"слон"_s;
    QTest::addRow("mixed scripts") << u"Сайт-site Wi-Fi"_s << u"сайт-site|wi-fi"_s;
    QTest::addRow("stop words dropped")
        << u"the bike and THE car, слон и моська"_s << u"bike|car|слон|моська"_s;
    QTest::addRow("contraction stop word") << u"don't panic"_s << u"panic"_s;
    QTest::addRow("no letters") << u"— 42, !"_s << QString();
}

void TestTerms::tokens() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Joined(TermTokens(text)), expected);
}

// A text is read by word masks unless a surrogate pair in it is a word character, then a character
// at a time: the readings give the same terms (a trailing letter of another plane, a token too
// short to count, sends the same text down the second; an emoji, which is no word character,
// keeps it on the first).
void TestTerms::textsWithSurrogatesReadAlike_data() {
    QTest::addColumn<QString>("text");

    const QString mixed =
        u"Интернет-магазин north-east-west, O'Neill’s rock'n'roll; 2024 слоны iPhone15 10-20 3d "
        u"Ёлка зелёная x слон y Z the bike and THE car\r\nкупить слона\tпродать red  bikes\u00a0fast. "_s;
    QTest::addRow("mixed, across blocks") << mixed.repeated(5);
    for (const int at : {62, 63, 64, 65, 127, 128}) {
        // A joiner, a break and a short word at each side of a block's end.
        QTest::addRow("joiner at %d", at) << QString(at - 3, u' ') + u"слон-слоны bikes"_s;
        QTest::addRow("comma at %d", at) << QString(at - 5, u' ') + u"слона, слоны"_s;
        QTest::addRow("short word at %d", at) << QString(at - 1, u' ') + u"ab cd xy"_s;
    }
    QTest::addRow("long token") << u"слон "_s + QString(300, u'ы') + u" слоны"_s;
    QTest::addRow("joiners doubled and at the ends")
        << u"-слон-- слоны- -bikes north-'east a-b-c- x‑y’z--"_s + QString(40, u' ') + u"end-"_s;
    QTest::addRow("letters only") << QString(130, u'b');
}

void TestTerms::textsWithSurrogatesReadAlike() {
    QFETCH(QString, text);
    const TPageTerms plain = PageTermsOf({QString(), QString(), {}, text});
    QVERIFY(!plain.words.isEmpty());
    for (const QString& tail : QStringList{u" \U0001D400"_s, u" \U0001F600"_s, u"\U0001F600"_s + text}) {
        const QString withSurrogates = text + tail;
        const TPageTerms terms = PageTermsOf({QString(), QString(), {}, withSurrogates});
        if (tail.size() > text.size()) // the text again after an emoji, which breaks a pair
            QCOMPARE(terms.words.size(), plain.words.size());
        else
            QVERIFY(terms == plain);
        const QString letter = withSurrogates + u" \U0001D400"_s;
        QVERIFY(PageTermsOf({QString(), QString(), {}, letter}) == terms);
        QCOMPARE(Joined(TermTokens(letter)), Joined(TermTokens(withSurrogates)));
    }
}

void TestTerms::formsGroupedUnderOneTerm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("forms");

    QTest::addRow("russian") << u"слон слона слонов"_s << QStringList{u"слон"_s, u"слона"_s, u"слонов"_s};
    QTest::addRow("english") << u"bike Bikes"_s << QStringList{u"bike"_s, u"bikes"_s};
}

void TestTerms::formsGroupedUnderOneTerm() {
    QFETCH(QString, text);
    QFETCH(QStringList, forms);
    const TPageTerms terms = PageTermsOf({QString(), QString(), {}, text});
    QCOMPARE(terms.words.size(), 1);
    QCOMPARE(Keys(terms.words), forms);
    QCOMPARE(terms.words.begin()->In(TTermZone::Text), int(forms.size()));
}

void TestTerms::bigrams_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pairs");

    QTest::addRow("comma breaks") << u"купить слона, продать слона"_s
                                  << QStringList{u"купить слона"_s, u"продать слона"_s};
    QTest::addRow("line break breaks") << u"купить слона\r\nпродать"_s << QStringList{u"купить слона"_s};
    QTest::addRow("tab breaks") << u"купить\tслона"_s << QStringList();
    QTest::addRow("stop word breaks") << u"bikes and cars"_s << QStringList();
    QTest::addRow("dropped token breaks") << u"bikes 2024 cars"_s << QStringList();
    QTest::addRow("spaces keep") << u"red  bikes\u00a0fast"_s << QStringList{u"bikes fast"_s, u"red bikes"_s};
    QTest::addRow("full stop breaks")
        << u"red bikes. Fast cars"_s << QStringList{u"fast cars"_s, u"red bikes"_s};
}

void TestTerms::bigrams() {
    QFETCH(QString, text);
    QFETCH(QStringList, pairs);
    QCOMPARE(Keys(PageTermsOf({QString(), QString(), {}, text}).bigrams), pairs);
}

namespace {

TTermsPage Page(int position, const TPageTexts& texts, const QStringList& highlights = {},
                bool failed = false, bool leftOut = false) {
    TTermsPage page;
    page.page.position = position;
    page.page.url = QStringLiteral("https://site%1.example/").arg(position);
    page.page.failed = failed;
    page.page.leftOut = leftOut;
    if (!failed)
        page.terms = PageTermsOf(texts);
    page.highlights = highlights;
    return page;
}

// Three pages in the set; a failed one, one left out and one beyond the depth that would change
// every figure if they were counted. The failed page's snippet still counts.
std::vector<TTermsPage> SetOfPages() {
    return {
        Page(1, {u"Bikes for sale"_s, QString(), {u"Bike shop"_s}, u"bike bike bikes shop"_s}, {u"bikes"_s}),
        Page(2, {u"Shop"_s, QString(), {}, u"bike shop"_s}),
        Page(3, {QString(), u"Cars"_s, {}, u"cars"_s}),
        Page(4, {}, {u"bike shop"_s, u"cheap"_s}, true),
        Page(5, {u"bike"_s, QString(), {}, u"bike bike"_s}, {u"bike"_s}, false, true),
        Page(11, {u"bike"_s, QString(), {}, u"bike bike"_s}, {u"bike"_s}),
    };
}

QString Figure(double value) {
    return FormatFigure(value);
}

// term;forms;pages;share;total;q1;median;q3;in_titles;in_descriptions;in_headings;highlighted
QString RowText(const TTermRow& row) {
    return QStringList{row.term,
                       row.forms.join(u", "),
                       QString::number(row.pages),
                       QString::number(row.share, 'f', 2),
                       QString::number(row.total),
                       Figure(row.q1),
                       Figure(row.median),
                       Figure(row.q3),
                       QString::number(row.inTitles),
                       QString::number(row.inDescriptions),
                       QString::number(row.inHeadings),
                       QString::number(row.highlighted)}
        .join(u';');
}

} // namespace

void TestTerms::setRows_data() {
    QTest::addColumn<QString>("expected");

    QTest::addRow("bike") << u"bike;bike, bikes;2;0.67;4;0.5;1;2;1;0;1;2"_s;
    QTest::addRow("shop") << u"shop;shop;2;0.67;2;0.5;1;1;1;0;1;1"_s;
    QTest::addRow("cars") << u"cars;cars;1;0.33;1;0;0;0.5;0;1;0;0"_s;
    QTest::addRow("sale") << u"sale;sale;1;0.33;0;0;0;0;1;0;0;0"_s;
    QTest::addRow("cheap, highlighted only") << u"cheap;cheap;0;0.00;0;0;0;0;0;0;0;1"_s;
    QTest::addRow("bike shop") << u"bike shop;bike shop, bikes shop;2;0.67;2;0.5;1;1;0;0;1;1"_s;
    QTest::addRow("bike bike") << u"bike bike;bike bike, bike bikes;1;0.33;2;0;0;1;0;0;0;2"_s;
}

void TestTerms::setRows() {
    QFETCH(QString, expected);
    const TTerms terms =
        MakeTerms(u"bikes"_s, u"Google"_s, SetOfPages(), nullptr, TBriefSettings{}, TTermsSettings{});
    QCOMPARE(terms.pages, 3);
    const QString term = expected.section(u';', 0, 0);
    const auto row =
        std::find_if(terms.rows.begin(), terms.rows.end(), [&](const TTermRow& r) { return r.term == term; });
    QVERIFY2(row != terms.rows.end(), qPrintable(term));
    QCOMPARE(RowText(*row), expected);
    QVERIFY(!row->my.has_value());
    QCOMPARE(row->verdict, TTermVerdict::None);
}

void TestTerms::filterOrderAndCut_data() {
    QTest::addColumn<double>("minShare");
    QTest::addColumn<int>("maxTerms");
    QTest::addColumn<QStringList>("expected"); // terms, then pairs

    QTest::addRow("defaults") << 0.3 << 200
                              << QStringList{u"bike"_s,  u"shop"_s,      u"cars"_s,     u"sale"_s,
                                             u"cheap"_s, u"bike shop"_s, u"bike bike"_s};
    QTest::addRow("half; highlighted stay")
        << 0.5 << 200 << QStringList{u"bike"_s, u"shop"_s, u"cheap"_s, u"bike shop"_s, u"bike bike"_s};
    // The cut leaves the highlighted terms and pairs after it in place.
    QTest::addRow("cut per kind; highlighted stay")
        << 0.3 << 1 << QStringList{u"bike"_s, u"shop"_s, u"cheap"_s, u"bike shop"_s, u"bike bike"_s};
}

void TestTerms::filterOrderAndCut() {
    QFETCH(double, minShare);
    QFETCH(int, maxTerms);
    QFETCH(QStringList, expected);
    const TTerms terms =
        MakeTerms(u"bikes"_s, u"Google"_s, SetOfPages(), nullptr, TBriefSettings{}, {minShare, maxTerms});
    QStringList got;
    bool pairs = false;
    for (const TTermRow& row : terms.rows) {
        QVERIFY2(!pairs || row.bigram, "a single term after the pairs");
        pairs = row.bigram;
        got.append(row.term);
    }
    QCOMPARE(got, expected);
}

void TestTerms::verdicts_data() {
    QTest::addColumn<double>("share");
    QTest::addColumn<double>("q1");
    QTest::addColumn<double>("q3");
    QTest::addColumn<int>("my");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("verdict");

    QTest::addRow("unused, share 0.5") << 0.5 << 0.0 << 1.0 << 0 << false << u"add"_s;
    QTest::addRow("unused, share 0.4") << 0.4 << 0.0 << 1.0 << 0 << false << u"ok"_s;
    QTest::addRow("used in a zone only") << 0.9 << 0.0 << 1.0 << 0 << true << u"ok"_s;
    QTest::addRow("below q1") << 0.9 << 1.5 << 3.0 << 1 << true << u"add"_s;
    QTest::addRow("at q1") << 0.9 << 1.0 << 3.0 << 1 << true << u"ok"_s;
    QTest::addRow("above twice q3") << 0.9 << 1.0 << 2.0 << 5 << true << u"cut"_s;
    QTest::addRow("twice q3") << 0.9 << 1.0 << 2.0 << 4 << true << u"ok"_s;
    QTest::addRow("q3 zero") << 0.2 << 0.0 << 0.0 << 3 << true << u"ok"_s;
}

void TestTerms::verdicts() {
    QFETCH(double, share);
    QFETCH(double, q1);
    QFETCH(double, q3);
    QFETCH(int, my);
    QFETCH(bool, used);
    QFETCH(QString, verdict);
    TTermRow row;
    row.share = share;
    row.q1 = q1;
    row.q3 = q3;
    row.my = my;
    QCOMPARE(TermVerdictName(TermVerdictOf(row, used)), verdict);
}

void TestTerms::myPageInTheRows() {
    const TPageTerms mine = PageTermsOf({u"Cars"_s, QString(), {}, u"bike bike bike bike bike"_s});
    const TTerms terms =
        MakeTerms(u"bikes"_s, u"Google"_s, SetOfPages(), &mine, TBriefSettings{}, TTermsSettings{});
    QStringList got;
    for (const TTermRow& row : terms.rows)
        got.append(QStringLiteral("%1=%2 %3")
                       .arg(row.term)
                       .arg(row.my.value_or(-1))
                       .arg(TermVerdictName(row.verdict)));
    // bike: 5 > 2 x Q3 (2); shop: unused at share 0.67; cars: in my title, so used; the pair
    // "bike bike" four times against Q3 1.
    QCOMPARE(got, (QStringList{u"bike=5 cut"_s, u"shop=0 add"_s, u"cars=0 ok"_s, u"sale=0 ok"_s,
                               u"cheap=0 ok"_s, u"bike shop=0 add"_s, u"bike bike=4 cut"_s}));
}

void TestTerms::settingsRead_data() {
    QTest::addColumn<QString>("minShare");
    QTest::addColumn<QString>("maxTerms");
    QTest::addColumn<double>("share");
    QTest::addColumn<int>("terms");
    QTest::addColumn<int>("problems");

    QTest::addRow("empty: defaults") << QString() << QString() << 0.3 << 200 << 0;
    QTest::addRow("comma") << u" 0,25 "_s << u"50"_s << 0.25 << 50 << 0;
    QTest::addRow("out of range") << u"1.5"_s << u"0"_s << 0.3 << 200 << 2;
    QTest::addRow("words") << u"half"_s << u"many"_s << 0.3 << 200 << 2;
}

void TestTerms::settingsRead() {
    QFETCH(QString, minShare);
    QFETCH(QString, maxTerms);
    QFETCH(double, share);
    QFETCH(int, terms);
    QFETCH(int, problems);
    QStringList named;
    const TTermsSettings settings = ParseTermsSettings(minShare, maxTerms, &named);
    QCOMPARE(settings.minShare, share);
    QCOMPARE(settings.maxTerms, terms);
    QCOMPARE(named.size(), problems);
}

namespace {

QVariantList ResultRow(const QString& phrase, const QString& engine, int position, int code,
                       const QString& title, const QString& description, const QString& text) {
    return TResultRow()
        .Set(TResultField::Keyword, phrase)
        .Set(TResultField::Engine, engine)
        .Set(TResultField::Num, position)
        .Set(TResultField::RespCode, code)
        .Set(TResultField::Url, QStringLiteral("https://s%1.example/").arg(position))
        .Set(TResultField::SiteTitle, title)
        .Set(TResultField::MetaDescr, description)
        .Set(TResultField::Content, text);
}

} // namespace

// Texts from the result table, headings and highlights from the tag table; a row left out, a
// failed page whose snippet still counts, and a failed page of one's own without a "my" column.
void TestTerms::runTablesToCsv_data() {
    QTest::addColumn<bool>("tagsInOrder");
    QTest::addRow("tags in the order of their rows") << true;
    QTest::addRow("tags out of order") << false;
}

void TestTerms::runTablesToCsv() {
    TResultTableFixture fixture;
    fixture.reopen();
    TMemTable& tags = fixture.controller->TagTable();
    if (!tags.Active())
        tags.Open();
    TMemTable& main = fixture.table();
    const QString google = u"Google"_s;
    const QString yandex = u"Яндекс"_s;
    const qint32 first =
        main.AppendRecord(ResultRow(u"bikes"_s, google, 1, 200, u"Bike shop"_s, QString(), u"bike bikes"_s));
    const qint32 leftOut =
        main.AppendRecord(ResultRow(u"bikes"_s, google, 2, 200, u"Cars"_s, QString(), u"cars cars"_s));
    const qint32 failed =
        main.AppendRecord(ResultRow(u"bikes"_s, google, 3, 404, QString(), QString(), QString()));
    QList<QVariantList> tagRows{
        {u"H1"_s, u"Bikes"_s, first},         {u"highlight"_s, u"bike"_s, first},
        {u"meta"_s, u"cheap cheap"_s, first}, // no tag the terms read
        {u"highlight"_s, u"cars"_s, leftOut}, {u"highlight"_s, u"cheap"_s, failed},
    };
    // A run adds a row's tags after the row; other tables may hold them in any order.
    QFETCH(bool, tagsInOrder);
    if (!tagsInOrder)
        std::reverse(tagRows.begin(), tagRows.end());
    for (const QVariantList& tag : tagRows)
        tags.AppendRecord(tag);
    main.AppendRecord(ResultRow(u"bikes"_s, google, 4, 200, QString(), u"Cheap bikes"_s, u"bike shop"_s));
    main.AppendRecord(ResultRow(u"bikes"_s, yandex, 1, 200, QString(), QString(), u"велосипед"_s));
    main.AppendRecord(ResultRow(u"=cars"_s, google, 1, 200, QString(), QString(), u"cars"_s));

    TMyPage mine;
    mine.terms = std::make_shared<const TPageTerms>(PageTermsOf({QString(), QString(), {}, u"bike"_s}));
    TMyPage broken;
    broken.failed = true;
    broken.terms = mine.terms; // a failed page's terms are never read
    const QList<TTerms> terms =
        RunTerms(main, tags, {u"bikes"_s, u"=cars"_s}, {{u"bikes"_s, mine}, {u"=cars"_s, broken}}, {leftOut},
                 TBriefSettings{}, TTermsSettings{});
    const QStringList expected = {
        u"keyword;engine;term;forms;pages;share;total;q1;median;q3;in_titles;in_headings;highlighted;my;verdict;region"_s,
        u"bikes;Яндекс;велосипед;велосипед;1;1.00;1;1;1;1;0;0;0;0;add;"_s,
        u"bikes;Google;bike;bike, bikes;2;1.00;3;1.25;1.5;1.75;1;1;1;1;add;"_s,
        u"bikes;Google;shop;shop;2;1.00;1;0.25;0.5;0.75;1;0;0;0;add;"_s,
        u"bikes;Google;cheap;cheap;1;0.50;0;0;0;0;0;0;1;0;add;"_s,
        u"bikes;Google;bike shop;bike shop;2;1.00;1;0.25;0.5;0.75;1;0;0;0;add;"_s,
        u"bikes;Google;bike bikes;bike bikes;1;0.50;1;0.25;0.5;0.75;0;0;1;0;add;"_s,
        u"bikes;Google;cheap bikes;cheap bikes;1;0.50;0;0;0;0;0;0;0;0;add;"_s,
        u"'=cars;Google;cars;cars;1;1.00;1;1;1;1;0;0;0;;;"_s,
    };
    QCOMPARE(BuildTermsCsvLines(terms, true), expected);
}

// My page's terms go into the history with its measures and come back whole.
void TestTerms::myPageTermsKept() {
    const TPageTerms terms =
        PageTermsOf({u"Слоны"_s, u"Купить слона"_s, {u"Слон"_s}, u"купить слона, слонов"_s});
    const auto back = PageTermsFromJson(PageTermsJson(terms));
    QVERIFY(back);
    for (const auto kind : {&TPageTerms::words, &TPageTerms::bigrams}) {
        const QHash<QString, TTermCounts>& a = terms.*kind;
        const QHash<QString, TTermCounts>& b = (*back).*kind;
        QCOMPARE(b.keys().size(), a.keys().size());
        for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
            QVERIFY2(b.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(b.value(it.key()).zones, it->zones);
            // The history keeps forms by name, not in the order first met.
            std::vector<TTermForm> sorted = it->forms;
            std::vector<TTermForm> got = b.value(it.key()).forms;
            const auto byForm = [](const TTermForm& x, const TTermForm& y) { return x.form < y.form; };
            std::sort(sorted.begin(), sorted.end(), byForm);
            std::sort(got.begin(), got.end(), byForm);
            QVERIFY(got == sorted);
        }
    }
    QVERIFY(!terms.bigrams.isEmpty());
    QVERIFY(!PageTermsFromJson(QJsonObject()));
}

void TestTerms::packedTermsRoundTrip_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::addRow("nothing") << QString() << QString();
    QTest::addRow("russian forms off their stem")
        << u"Купить слона"_s << u"слоны слонов, слону — слонёнок идёт; идти шёл"_s;
    QTest::addRow("english and digits") << u"Running shoes"_s << u"runs running ran 4x4 x-ray don't"_s;
    QTest::addRow("letters beyond the basic plane") << u"𝔞𝔟𝔠 𝔡𝔢"_s << u"𝔞𝔟𝔠 𝔡𝔢 𝔞𝔟𝔠"_s;
    // Counts past what one code unit holds (14 bits).
    QTest::addRow("counts of several units") << QString() << u"слон слон "_s.repeated(20000);
}

// What PageTermsOf counts comes back equal, forms in their order, and packs smaller than the
// JSON kept for a page of one's own.
void TestTerms::packedTermsRoundTrip() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    const TPageTerms terms = PageTermsOf({title, u"слон и слоны"_s, {u"Слоны"_s}, text});
    const QString packed = PackPageTerms(terms);
    QVERIFY(!packed.isEmpty());
    for (const QChar c : packed)
        QVERIFY(c.unicode() != 0);
    const std::optional<TPageTerms> back = UnpackPageTerms(packed);
    QVERIFY(back);
    QVERIFY(*back == terms);
    const QByteArray json = QJsonDocument(PageTermsJson(terms)).toJson(QJsonDocument::Compact);
    QVERIFY2(packed.size() * 2 < json.size(),
             qPrintable(u"packed %1 bytes, JSON %2"_s.arg(packed.size() * 2).arg(json.size())));
}

void TestTerms::countedTermsPackedDirectly_data() {
    packedTermsRoundTrip_data();
    QTest::addRow("pairs of one term, forms in both orders")
        << u"слон слоны"_s << u"слоны слон; слон слон, слоны слоны. bike bikes bikes bike"_s;
}

// What the intake keeps (the counter packed without making its terms) unpacks to the terms the
// counter gives, in every zone, forms and pairs in the same order.
void TestTerms::countedTermsPackedDirectly() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    TTermCounter counter;
    counter.Count(title, TTermZone::Title);
    counter.Count(u"слон и слоны"_s, TTermZone::Description);
    counter.Count(u"Слоны"_s, TTermZone::Headings);
    counter.Count(u"Слон в посудной лавке"_s, TTermZone::Headings);
    counter.Count(text, TTermZone::Text);
    counter.Finish();
    const std::optional<TPageTerms> back = UnpackPageTerms(PackCountedTerms(counter));
    QVERIFY(back);
    QVERIFY(*back == counter.Terms());
    QVERIFY(counter.Terms() ==
            PageTermsOf({title, u"слон и слоны"_s, {u"Слоны"_s, u"Слон в посудной лавке"_s}, text}));
}

// A thread's counter keeps the forms it met from page to page: a page counts and packs as it
// would on a counter of its own, whatever the pages before it held, a page left unfinished too.
void TestTerms::counterKeptAcrossPages() {
    const QStringList pages = {u"слоны слона слон, red bikes and the bike"_s,
                               u"bike bikes red; слон слоны"_s,
                               u"Слона слонов bikes-bikes red red bike"_s,
                               QString(),
                               u"слон"_s,
                               u"red zebras and зебры, zebras зебры"_s};
    TTermCounter kept;
    kept.Count(u"zebras зебры"_s, TTermZone::Text); // read, never finished
    for (int round = 0; round < 2; ++round) {
        for (const QString& page : pages) {
            kept.Clear();
            kept.Count(u"Слоны"_s, TTermZone::Title);
            kept.Count(page, TTermZone::Text);
            kept.Finish();
            TTermCounter own;
            own.Count(u"Слоны"_s, TTermZone::Title);
            own.Count(page, TTermZone::Text);
            own.Finish();
            QVERIFY(kept.Terms() == own.Terms());
            QCOMPARE(PackCountedTerms(kept), PackCountedTerms(own));
        }
    }
}

// A term's forms, and a pair's, come in the order the page first used them, whichever of them
// the program met on earlier pages.
void TestTerms::pairFormsInTheOrderMet() {
    (void)PageTermsOf({QString(), QString(), {}, u"жирафа жирафов"_s});
    const TPageTerms giraffes = PageTermsOf({QString(), QString(), {}, u"жирафу жирафа жирафы жирафов"_s});
    QCOMPARE(giraffes.words.size(), 1);
    const std::vector<TTermForm> giraffeForms = {
        {u"жирафу"_s, 1}, {u"жирафа"_s, 1}, {u"жирафы"_s, 1}, {u"жирафов"_s, 1}};
    QVERIFY(giraffes.words.begin()->forms == giraffeForms);

    const TPageTerms terms =
        PageTermsOf({QString(), QString(), {}, u"red bikes, red bike. Red bikes; red BIKE"_s});
    QCOMPARE(terms.words.size(), 2);
    const std::vector<TTermForm> bikeForms = {{u"bikes"_s, 2}, {u"bike"_s, 2}};
    QVERIFY(terms.words.value(TermStem(u"bikes"_s)).forms == bikeForms);
    QCOMPARE(terms.bigrams.size(), 1);
    const std::vector<TTermForm> pairForms = {{u"red bikes"_s, 2}, {u"red bike"_s, 2}};
    QVERIFY(terms.bigrams.begin()->forms == pairForms);
    QCOMPARE(terms.bigrams.begin()->In(TTermZone::Text), 4);
}

// A page of thousands of distinct forms, more than the counter keeps room for at first: each
// form is found under the stem the stemmer gives it alone.
void TestTerms::manyFormsEachWithItsStem() {
    QStringList words;
    for (int i = 0; i < 3000; ++i) {
        QString word = u"zq"_s;
        for (int n = i; n > 0; n /= 26)
            word += QChar(u'a' + n % 26);
        words.append(word + (i % 3 == 0 ? u"ing"_s : i % 3 == 1 ? u"s"_s : u"ed"_s));
    }
    const TPageTerms terms = PageTermsOf({QString(), QString(), {}, words.join(u". "_s)});
    for (const QString& word : words) {
        const auto term = terms.words.constFind(TermStem(word));
        QVERIFY2(term != terms.words.constEnd(), qPrintable(word));
        const auto form = std::find_if(term->forms.begin(), term->forms.end(),
                                       [&](const TTermForm& f) { return f.form == word; });
        QVERIFY2(form != term->forms.end() && form->count == 1, qPrintable(word));
    }
    QVERIFY(terms.bigrams.isEmpty());
}

// Terms not counted from a page: pairs whose stems are no single terms, pair forms that are
// none of their terms' forms, a form sharing nothing with its stem, zero zones.
void TestTerms::packedTermsOfAnyShape() {
    TPageTerms terms;
    terms.words[u"слон"_s] = TTermCounts{{1, 0, 0, 2}, {{u"слоны"_s, 2}, {u"elephant"_s, 1}}};
    terms.words[u"run"_s] = TTermCounts{{0, 0, 0, 0}, {}};
    terms.bigrams[u"слон run"_s] = TTermCounts{{0, 0, 0, 1}, {{u"слоны run"_s, 1}, {u"слон ran"_s, 3}}};
    terms.bigrams[u"кот пес"_s] = TTermCounts{{0, 1, 0, 0}, {{u"коты псы"_s, 1}}};
    terms.bigrams[u"nospace"_s] = TTermCounts{{5, 0, 0, 0}, {{u"nospace"_s, 5}}};
    const std::optional<TPageTerms> back = UnpackPageTerms(PackPageTerms(terms));
    QVERIFY(back);
    QVERIFY(*back == terms);
}

// Every cut of a packed text, a trailing unit, another layout's mark and NUL are refused as a
// whole, never read in part.
void TestTerms::damagedPackRefused() {
    const QString packed = PackPageTerms(PageTermsOf({u"Слоны"_s, QString(), {}, u"слон слоны run"_s}));
    QVERIFY(UnpackPageTerms(packed));
    for (qsizetype size = 0; size < packed.size(); ++size)
        QVERIFY2(!UnpackPageTerms(QStringView(packed).first(size)), qPrintable(QString::number(size)));
    QVERIFY(!UnpackPageTerms(QString(packed + u'\x1')));
    QVERIFY(!UnpackPageTerms(QString(u'X' + packed.mid(1))));
    QVERIFY(!UnpackPageTerms(QString(packed.left(1) + QChar(0) + packed.mid(2))));
    QVERIFY(!UnpackPageTerms(QString()));
}

namespace {

// A record of `phrase` as an engine and the page analysis deliver it; its texts from a small
// vocabulary, so that the pages share terms.
TSiteInfo* MeasuredRecord(const QString& phrase, const QString& engine, int position, int seed) {
    static const QStringList words = {u"слон"_s,   u"слоны"_s, u"слонов"_s, u"купить"_s,
                                      u"купите"_s, u"bike"_s,  u"bikes"_s,  u"shop"_s,
                                      u"и"_s,      u"цена"_s,  u"цены"_s,   u"доставка"_s};
    const auto textOf = [&](int count, int salt) {
        QString text;
        for (int i = 0; i < count; ++i) {
            const int pick = (i * 7 + salt * 13 + (i * salt) % 5) % int(words.size());
            text += words[pick] + ((i + salt) % 9 == 0 ? u".\n"_s : u" "_s);
        }
        return text;
    };
    auto* record = new TSiteInfo;
    record->keyword = phrase;
    record->sengine = engine;
    record->num = position;
    record->url = u"https://p%1.example/"_s.arg(seed);
    record->RespCode = seed % 11 == 5 ? 404 : 200;
    if (record->RespCode != 200)
        return record;
    // Longer than the table keeps, with line breaks before: cut after trimming.
    record->sitetitle = u"\n  "_s + textOf(seed % 3 == 0 ? 120 : 4, seed);
    record->sitemeta_descr = textOf(seed % 4 == 0 ? 110 : 6, seed + 1);
    record->plaintext = textOf(40 + seed % 30, seed + 2);
    record->metainfo.append({u"title"_s, record->sitetitle});
    record->metainfo.append({u"H1"_s, textOf(seed % 5 == 0 ? 400 : 3, seed + 3)});
    record->metainfo.append({u"h2"_s, textOf(2, seed + 4)});
    record->highlights = {words[seed % words.size()]};
    return record;
}

} // namespace

// The counts the run keeps at intake give the terms the tables' texts give, over more rows than
// one batch of the store and with texts longer than their fields; rows stored without counts (a
// stored run's) are counted from their texts in the same run.
void TestTerms::intakeCountsMatchTheTables() {
    TResultTableFixture fixture;
    fixture.reopen();
    TRunController& c = *fixture.controller;
    if (!c.TagTable().Active())
        c.TagTable().Open();
    const QStringList phrases = {u"слоны"_s, u"bikes"_s};
    int seed = 0;
    for (const QString& phrase : phrases) {
        for (const QString& engine : {u"Google"_s, u"Яндекс"_s}) {
            for (int position = 1; position <= 12; ++position) {
                TSiteInfo* record = MeasuredRecord(phrase, engine, position, ++seed);
                if (seed % 7 != 3)
                    c.PageMeasured(*record); // a row of seven gets no counts
                c.RecordLock().Acquire();
                c.WMAddRecord(record);
            }
        }
    }
    const TMemTable& main = c.MainTable();
    QCOMPARE(main.RecordCount(), seed);
    const TRunTermCounts& counts = c.TermCounts();
    int kept = 0;
    for (int row = 0; row < main.RecordCount(); ++row) {
        const bool failed = main.IntValue(row, FieldIndexOf(TResultField::RespCode)) != 200;
        QCOMPARE(counts.Has(row), !failed && (row + 1) % 7 != 3);
        if (!counts.Has(row))
            continue;
        ++kept;
        TPageTexts texts;
        texts.title = main.TextValue(row, FieldIndexOf(TResultField::SiteTitle));
        texts.description = main.TextValue(row, FieldIndexOf(TResultField::MetaDescr));
        texts.text = main.TextValue(row, FieldIndexOf(TResultField::Content));
        const TMemTable& tags = c.TagTable();
        for (int tag = 0; tag < tags.RecordCount(); ++tag) {
            const QString name = tags.TextValue(tag, 0);
            if (tags.IntValue(tag, 2) == row + 1 && name.size() == 2 && name[0].toUpper() == u'H')
                texts.headings.append(tags.TextValue(tag, 1));
        }
        QVERIFY2(counts.Of(row) == PageTermsOf(texts), qPrintable(QString::number(row)));
    }
    QVERIFY(kept > 32);
    TBriefSettings brief;
    brief.depth = 10;
    const auto lines = [&](const TRunTermCounts* from) {
        return BuildTermsCsvLines(
            RunTerms(main, c.TagTable(), phrases, {}, {7}, brief, TTermsSettings{0.2, 50}, false, from),
            false);
    };
    const QStringList fromTexts = lines(nullptr);
    QVERIFY(fromTexts.size() > 20);
    QCOMPARE(lines(&counts), fromTexts);

    // The panel's one phrase: its rows from the counts' notes and its tags by a binary search,
    // and again once a row came in outside the run's intake, when every row is read.
    const auto phraseLines = [&](const QString& phrase, const TRunTermCounts* from) {
        return BuildTermsCsvLines(
            RunTerms(main, c.TagTable(), {phrase}, {}, {7}, brief, TTermsSettings{0.2, 50}, true, from),
            false);
    };
    for (const QString& phrase : phrases) {
        QVERIFY(counts.RowsOfPhrase(phrase, main.RecordCount()));
        QCOMPARE(phraseLines(phrase, &counts), phraseLines(phrase, nullptr));
    }
    const QStringList before = phraseLines(phrases[0], &counts);
    c.MainTable().AppendRecord(
        ResultRow(phrases[0], u"Google"_s, 1, 200, u"Слоны дёшево"_s, QString(), u"слоны слоны"_s));
    QVERIFY(!counts.RowsOfPhrase(phrases[0], main.RecordCount()));
    QCOMPARE(phraseLines(phrases[0], &counts), phraseLines(phrases[0], nullptr));
    QVERIFY(phraseLines(phrases[0], &counts) != before);

    // A stored run shown in its place has no counts left.
    fixture.controller->ClearShownRun();
    QVERIFY(!counts.Has(0));
}

// A row with counts is read from them, not from its texts; one without is counted from its
// texts; counts the store cannot give back fall back to the texts too.
void TestTerms::keptCountsReadInsteadOfTexts() {
    TResultTableFixture fixture;
    fixture.reopen();
    TMemTable& tags = fixture.controller->TagTable();
    if (!tags.Active())
        tags.Open();
    TMemTable& main = fixture.table();
    main.AppendRecord(ResultRow(u"bikes"_s, u"Google"_s, 1, 200, QString(), QString(), u"bike"_s));
    main.AppendRecord(ResultRow(u"bikes"_s, u"Google"_s, 2, 200, QString(), QString(), u"bike"_s));
    const qint32 third =
        main.AppendRecord(ResultRow(u"bikes"_s, u"Google"_s, 3, 200, QString(), QString(), u"bike"_s));
    tags.AppendRecord({u"H1"_s, u"Bike shop"_s, third});

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TTextSpill spill(folder.path());
    TRunTermCounts counts(&spill);
    counts.Keep(0, PackPageTerms(PageTermsOf({u"Unicycle"_s, QString(), {}, u"unicycle"_s})));
    counts.Keep(2, u"not packed terms"_s);
    const QStringList lines = BuildTermsCsvLines(
        RunTerms(main, tags, {u"bikes"_s}, {}, {}, TBriefSettings{}, TTermsSettings{}, false, &counts),
        false);
    const QStringList expected = {
        u"keyword;engine;term;forms;pages;share;total;q1;median;q3;in_titles;in_headings;highlighted;my;verdict;region"_s,
        u"bikes;Google;bike;bike;2;0.67;2;0.5;1;1;0;1;0;;;"_s,
        u"bikes;Google;unicycle;unicycle;1;0.33;1;0;0;0.5;1;0;0;;;"_s,
        u"bikes;Google;shop;shop;1;0.33;0;0;0;0;0;1;0;;;"_s,
        u"bikes;Google;bike shop;bike shop;1;0.33;0;0;0;0;0;1;0;;;"_s,
    };
    QCOMPARE(lines, expected);
}

namespace {

// A made-up word of letters only, distinct for every n.
QString MadeUpWord(int n) {
    QString word = QStringLiteral("zq");
    do {
        word += QChar(u'a' + n % 26);
        n /= 26;
    } while (n > 0);
    return word;
}

} // namespace

// A page of made-up words costs no more than the bounds: at most kMaxPageTermForms forms and
// kMaxPageTermPairs pairs are counted, the title's first, and the page's worker says so in a
// warning row naming its URL. A page under the bounds counts everything and says nothing.
void TestTerms::distinctTermsBoundedPerPage_data() {
    QTest::addColumn<int>("vocabulary"); // the made-up words the text draws from
    QTest::addColumn<int>("length");     // tokens of the text, drawn at random
    QTest::addColumn<bool>("bounded");
    QTest::addRow("under the bounds") << 2000 << 4000 << false;
    // Some 33,000 distinct forms, in fewer than 40,000 pairs.
    QTest::addRow("more forms than counted") << 100000 << 2 * kMaxPageTermForms << true;
    // 500 forms in some 50,000 distinct pairs.
    QTest::addRow("more pairs than counted") << 500 << 3 * kMaxPageTermPairs << true;
}

void TestTerms::distinctTermsBoundedPerPage() {
    QFETCH(int, vocabulary);
    QFETCH(int, length);
    QFETCH(bool, bounded);
    TPageTexts texts;
    texts.title = QStringLiteral("Заголовок страницы");
    QStringList words;
    QSet<QString> stems{TermStem(QStringLiteral("заголовок")), TermStem(QStringLiteral("страницы"))};
    quint32 random = 12345;
    for (int i = 0; i < length; ++i) {
        random = random * 1103515245u + 12345u;
        words << MadeUpWord(int((random >> 8) % quint32(vocabulary)));
        if (!bounded)
            stems.insert(TermStem(words.last()));
    }
    texts.text = words.join(u' ');

    LogCollector log;
    const TPageTerms terms = CountPageTerms(texts, QStringLiteral("https://example.org/made-up"));
    QVERIFY(terms.words.size() <= kMaxPageTermForms);
    QVERIFY(terms.bigrams.size() <= kMaxPageTermPairs);
    // The title is read first, so its words are always among those counted.
    QVERIFY(terms.words.contains(TermStem(QStringLiteral("заголовок"))));
    QVERIFY(terms.words.contains(TermStem(QStringLiteral("страницы"))));
    if (!bounded) {
        QCOMPARE(terms.words.size(), stems.size());
        QVERIFY(log.rows().isEmpty());
        return;
    }
    QVERIFY(terms.words.size() >= kMaxPageTermForms * 3 / 4 ||
            terms.bigrams.size() >= kMaxPageTermPairs * 3 / 4);
    QCOMPARE(log.rows().size(), 1);
    QCOMPARE(log.rows()[0].type, lmtWarning);
    QVERIFY2(log.rows()[0].msg.contains(QStringLiteral("https://example.org/made-up")) &&
                 log.rows()[0].msg.contains(QString::number(kMaxPageTermForms)),
             qPrintable(log.rows()[0].msg));
}

QTEST_GUILESS_MAIN(TestTerms)
#include "test_terms.moc"
