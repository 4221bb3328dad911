/*
 * Checks the brief builder as a Qt data-driven test suite: FiguresOf for quartiles and mean,
 * ParseBriefSettings for depth and excluded domains, UnionOfTops for merging several result lists,
 * MakeBrief for competitor sets, verdicts and score, and FormatFigure for display text. Most tests
 * build rows of TBriefPage with the local Page helper, parse settings, call MakeBrief and read a
 * line of the brief by its measure index. Index 11 (plaintext_words) is the usual probe, because
 * Page fills only that value. A verdict needs at least three counted top pages and a page of my
 * own that did not fail.
 */
#include "analysis/Brief.h"

#include <QtTest>

class TestBrief : public QObject {
    Q_OBJECT
private slots:
    void quartiles_data();
    void quartiles();
    void competitorSet_data();
    void competitorSet();
    void unionOfTops_data();
    void unionOfTops();
    void excludeDomainsSetting_data();
    void excludeDomainsSetting();
    void verdictsAndScore();
    void factVerdicts_data();
    void factVerdicts();
    void fewPagesGiveNoData();
    void failedMyPageHasNoVerdicts();
    void figuresFormatted_data();
    void figuresFormatted();
};

using TValues = std::vector<double>;
// TVerdict is used as a column type in factVerdicts_data, and QTest can only store types that are
// registered with the meta-type system.
Q_DECLARE_METATYPE(TVerdict)

void TestBrief::quartiles_data() {
    QTest::addColumn<TValues>("values");
    // The expected values hold six figures in a fixed order, and quartiles compares them by index
    // in that same order.
    QTest::addColumn<TValues>("expected"); // min, q1, median, q3, max, mean

    // The expected rows match linear interpolation at position (n−1)·p in the sorted values. For n
    // = 4, the sorted values are 1, 2, 3, 10; Q1 sits at 0.75, giving 1 + 0.75·1 = 1.75, and Q3
    // sits at 2.25, giving 3 + 0.25·7 = 4.75.
    QTest::addRow("n = 1") << TValues{5} << TValues{5, 5, 5, 5, 5, 5};
    QTest::addRow("n = 2") << TValues{3, 1} << TValues{1, 1.5, 2, 2.5, 3, 2};
    QTest::addRow("n = 3") << TValues{4, 1, 2} << TValues{1, 1.5, 2, 3, 4, 7.0 / 3};
    QTest::addRow("n = 4") << TValues{10, 1, 3, 2} << TValues{1, 1.75, 2.5, 4.75, 10, 4};
    QTest::addRow("n = 10") << TValues{10, 9, 8, 7, 6, 5, 4, 3, 2, 1} << TValues{1, 3.25, 5.5, 7.75, 10, 5.5};
    // Sorted, this is 2, 2, 2, 5. Q3 sits at 2.25, giving 2 + 0.25·3 = 2.75, and the mean is 11/4.
    QTest::addRow("ties") << TValues{2, 5, 2, 2} << TValues{2, 2, 2, 2.75, 5, 2.75};
    QTest::addRow("all equal") << TValues{7, 7, 7} << TValues{7, 7, 7, 7, 7, 7};
}

void TestBrief::quartiles() {
    QFETCH(TValues, values);
    QFETCH(TValues, expected);
    const TBriefFigures f = FiguresOf(values);
    // n counts every input value, so duplicates are not merged.
    QCOMPARE(f.n, int(values.size()));
    const TValues got{f.min, f.q1, f.median, f.q3, f.max, f.mean};
    // The figures are compared fuzzily because 7/3 and the interpolated quartiles are not exact in
    // binary. The failure message names the figure by its index.
    for (size_t i = 0; i < got.size(); ++i)
        QVERIFY2(qFuzzyCompare(got[i], expected[i]),
                 qPrintable(QStringLiteral("figure %1: %2").arg(i).arg(got[i])));
}

namespace {

// Builds a top page with only plaintext_words set. Every other measure keeps whatever TBriefPage
// holds by default, so tests set extra indices themselves.
TBriefPage Page(int position, const QString& url, double words, bool failed = false, bool leftOut = false) {
    TBriefPage page;
    page.position = position;
    page.url = url;
    page.failed = failed;
    page.leftOut = leftOut;
    page.values[11] = words; // plaintext_words
    return page;
}

} // namespace

void TestBrief::competitorSet_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("median");

    // Pages: 1 a.com 100, 2 failed 0, 3 ru.wikipedia.org 300, 4 left out 1000, 5 b.org 500,
    // 6 notwikipedia.org 600, 7 c.net 700.
    QTest::addRow("failed and left-out pages never count") << 10 << QString() << 5 << 500.0;
    // At depth 5, positions 1 to 5 are read. Position 2 failed and position 4 is left out, so the
    // words are 100, 300, 500 and the median is 300.
    QTest::addRow("depth cuts the tail") << 5 << QString() << 3 << 300.0;
    // ru.wikipedia.org goes and notwikipedia.org stays, so a match must end on a label boundary.
    // That leaves 100, 500, 600, 700 with median 550.
    QTest::addRow("a subdomain of an excluded domain goes")
        << 10 << QStringLiteral("wikipedia.org") << 4 << 550.0;
    // The setting is trimmed and compared without regard to case, so " A.COM " removes a.com. That
    // leaves 300, 500, 600, 700 with median 550.
    QTest::addRow("an excluded domain itself goes")
        << 10 << QStringLiteral(" A.COM , youtube.com") << 4 << 550.0;
    // Depth 2 keeps only position 1. One page is below the three needed, so enough is false and
    // the median is not checked.
    QTest::addRow("too deep for three pages") << 2 << QString() << 1 << 0.0;
}

void TestBrief::competitorSet() {
    QFETCH(int, depth);
    QFETCH(QString, exclude);
    QFETCH(int, pages);
    QFETCH(double, median);

    // The URLs mix schemes, a port and a query. The excluded-domain cases show that matching goes
    // by host only.
    const std::vector<TBriefPage> top = {
        Page(1, QStringLiteral("https://a.com/x"), 100),
        Page(2, QStringLiteral("https://fail.com/"), 0, true),
        Page(3, QStringLiteral("https://ru.wikipedia.org/wiki/X"), 300),
        Page(4, QStringLiteral("https://left.com/"), 1000, false, true),
        Page(5, QStringLiteral("http://b.org/"), 500),
        Page(6, QStringLiteral("http://notwikipedia.org/"), 600),
        Page(7, QStringLiteral("http://c.net:8080/p?q=1"), 700),
    };
    QStringList problems;
    const TBriefSettings settings = ParseBriefSettings(QString::number(depth), exclude, &problems);
    QVERIFY(problems.isEmpty());
    const TBrief brief = MakeBrief(QStringLiteral("k"), QStringLiteral("Google"), top, nullptr, settings);
    QCOMPARE(brief.pages, pages);
    // Lines are indexed by measure, so brief.lines[11] is plaintext_words.
    const TBriefLine& words = brief.lines[11];
    QCOMPARE(words.figures.n, pages);
    QCOMPARE(words.figures.enough, pages >= 3);
    if (words.figures.enough)
        QCOMPARE(words.figures.median, median);
    // A null own page gives NoData on every judged line and no score, whatever the competitor
    // figures are.
    QCOMPARE(words.verdict, TVerdict::NoData); // no page of my own
    QVERIFY(!brief.score);
}

void TestBrief::unionOfTops_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("mean");

    // Three tops of one cluster (below): a.com at 5, 2 and 8 counts once, with its values at 2
    // (200); b.org's best occurrence (1) failed, so b.org stays out although another top
    // fetched it; e.com's best occurrence is left out. In: a.com 200, c.net 300, www.d.ru 400,
    // m.wikipedia.org 600, f.com 700.
    QTest::addRow("each URL once at its best position") << 10 << QString() << 5 << 400.0 << 440.0;
    QTest::addRow("depth reads the best position") << 3 << QString() << 3 << 300.0 << 300.0;
    // Dropping m.wikipedia.org leaves 200, 300, 400, 700, with median 350 and mean 1600/4 = 400.
    QTest::addRow("an excluded domain goes from every top")
        << 10 << QStringLiteral("wikipedia.org") << 4 << 350.0 << 400.0;
    QTest::addRow("a host without www. excludes it with www.")
        << 10 << QStringLiteral("d.ru, f.com") << 3 << 300.0 << 366.67;
}

void TestBrief::unionOfTops() {
    QFETCH(int, depth);
    QFETCH(QString, exclude);
    QFETCH(int, pages);
    QFETCH(double, median);
    QFETCH(double, mean);

    const std::vector<std::vector<TBriefPage>> tops = {
        {
            Page(1, QStringLiteral("https://b.org/"), 0, true),
            Page(3, QStringLiteral("https://www.d.ru/x/"), 400),
            Page(5, QStringLiteral("https://a.com/p"), 500),
            Page(6, QStringLiteral("https://m.wikipedia.org/wiki/X"), 600),
        },
        {
            Page(2, QStringLiteral("http://a.com/p/#top"), 200),
            Page(3, QStringLiteral("https://c.net/"), 300),
            Page(4, QStringLiteral("https://b.org"), 900),
            Page(4, QStringLiteral("https://e.com/"), 999, false, true),
        },
        {
            Page(7, QStringLiteral("https://f.com/"), 700),
            Page(8, QStringLiteral("https://www.a.com/p"), 800),
            Page(9, QStringLiteral("https://e.com/"), 950),
        },
    };
    const std::vector<TBriefPage> merged = UnionOfTops(tops);
    QCOMPARE(merged.size(), size_t(7)); // b.org, d.ru, a.com, wikipedia, c.net, e.com, f.com
    QStringList problems;
    const TBriefSettings settings = ParseBriefSettings(QString::number(depth), exclude, &problems);
    QVERIFY(problems.isEmpty());
    const TBrief brief =
        MakeBrief(QStringLiteral("head"), QStringLiteral("Google"), merged, nullptr, settings);
    QCOMPARE(brief.pages, pages);
    const TBriefFigures& words = brief.lines[11].figures;
    QCOMPARE(words.n, pages);
    QCOMPARE(words.median, median);
    // The mean is compared through FormatFigure, so 366.666… and the row value 366.67 both become
    // "366.67".
    QCOMPARE(FormatFigure(words.mean), FormatFigure(mean));
}

void TestBrief::excludeDomainsSetting_data() {
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<QStringList>("domains");
    QTest::addColumn<int>("problems");

    QTest::addRow("two domains") << QString() << QStringLiteral("wikipedia.org, youtube.com")
                                 << QStringList{QStringLiteral("wikipedia.org"),
                                                QStringLiteral("youtube.com")}
                                 << 0;
    // Each rejected entry adds one problem, and the valid entries that remain are still kept.
    // Depth "5" is accepted here.
    QTest::addRow("a URL is no host name") << QStringLiteral("5") << QStringLiteral("https://x.com/, ok.ru")
                                           << QStringList{QStringLiteral("ok.ru")} << 1;
    // A name without a dot, one with a space and one whose label starts with a hyphen give three
    // problems and no domains.
    QTest::addRow("a bare word is no host name")
        << QString() << QStringLiteral("localhost,a b.com,-x.com") << QStringList() << 3;
    // Internationalised names are stored in their ASCII-compatible encoding, which is the form
    // hosts are matched in.
    QTest::addRow("cyrillic domain in its ASCII form")
        << QString() << QStringLiteral("пример.рф") << QStringList{QStringLiteral("xn--e1afmkfd.xn--p1ai")}
        << 0;
    // Depth 0 is a problem, and the depth falls back to 10. An empty depth string also gives 10
    // without a problem.
    QTest::addRow("bad depth") << QStringLiteral("0") << QString() << QStringList() << 1;
}

void TestBrief::excludeDomainsSetting() {
    QFETCH(QString, depth);
    QFETCH(QString, exclude);
    QFETCH(QStringList, domains);
    QFETCH(int, problems);
    QStringList found;
    const TBriefSettings settings = ParseBriefSettings(depth, exclude, &found);
    QCOMPARE(settings.excludeDomains, domains);
    QCOMPARE(found.size(), problems);
    // Only "5" changes the depth in these rows; every other row expects 10.
    QCOMPARE(settings.depth, depth == u"5" ? 5 : 10);
}

// Three pages with plaintext_words 100, 200, 300 (Q1 150, median 200, Q3 250) and h1_count
// 1, 1, 1: my page below, inside and above.
void TestBrief::verdictsAndScore() {
    // Each of the three pages sets four measures. Together they exercise below, inside and above
    // the Q1–Q3 range, plus a measure that is never judged.
    std::vector<TBriefPage> top;
    for (int i = 1; i <= 3; ++i) {
        TBriefPage page = Page(i, QStringLiteral("https://s%1.com/").arg(i), 100.0 * i);
        page.values[12] = 1;    // h1_count
        page.values[10] = 1000; // plaintext_chars
        page.values[0] = 50;    // title_chars: a snippet measure
        top.push_back(page);
    }
    TMyPage mine;
    mine.url = QStringLiteral("https://me.com/");
    mine.values[11] = 120;  // add
    mine.values[12] = 1;    // ok
    mine.values[10] = 5000; // cut
    mine.values[0] = 50;    // never judged
    const TBrief brief =
        MakeBrief(QStringLiteral("k"), QStringLiteral("Google"), top, &mine, TBriefSettings());
    // A value of 120 is below Q1 (150), which gives Add. A value of 5000 is above Q3 for chars
    // (all 1000), which gives Cut. A value of 1 equals Q1 = Q3 = 1 for h1_count, which gives Ok.
    QCOMPARE(brief.lines[11].verdict, TVerdict::Add);
    QCOMPARE(brief.lines[11].figures.median, 200.0);
    QCOMPARE(brief.lines[12].verdict, TVerdict::Ok);
    QCOMPARE(brief.lines[10].verdict, TVerdict::Cut);
    // title_chars is a snippet measure, so it gets no verdict and my value is not even recorded on
    // the line.
    QCOMPARE(brief.lines[0].verdict, TVerdict::NoData);
    QVERIFY(!brief.lines[0].mine);
    QCOMPARE(brief.lines[13].verdict, TVerdict::NoData); // no page holds a value
    // The score is the share of Ok among judged lines as a whole percent: 1 of 3 gives 33. Lines
    // with NoData do not count.
    QCOMPARE(brief.score, std::optional<int>(33));       // one ok of three judged

    // The range bounds are inclusive: 150 equals Q1, so the verdict is Ok. With chars also set to
    // 1000, all three judged lines are Ok.
    mine.values[11] = 150; // exactly Q1 is ok
    mine.values[10] = 1000;
    const TBrief allOk =
        MakeBrief(QStringLiteral("k"), QStringLiteral("Google"), top, &mine, TBriefSettings());
    QCOMPARE(allOk.lines[11].verdict, TVerdict::Ok);
    QCOMPARE(allOk.score, std::optional<int>(100));
}

// The page facts that are numbers: prices judged both ways, the size and the answer time only
// when above Q3, the cart by the majority of the top.
void TestBrief::factVerdicts_data() {
    QTest::addColumn<int>("measure");
    QTest::addColumn<TValues>("top");
    QTest::addColumn<double>("mine");
    QTest::addColumn<TVerdict>("verdict");

    // Price counts are judged both ways. Below Q1 gives Add, above Q3 gives Cut, and 3 is exactly
    // Q3.
    const TValues prices{0, 2, 4}; // Q1 1, Q3 3
    QTest::addRow("fewer prices than the top") << kBriefPriceCount << prices << 0.0 << TVerdict::Add;
    QTest::addRow("prices within the top") << kBriefPriceCount << prices << 3.0 << TVerdict::Ok;
    QTest::addRow("more prices than the top") << kBriefPriceCount << prices << 10.0 << TVerdict::Cut;
    const TValues sizes{100000, 200000, 300000}; // Q1 150000, Q3 250000
    // The HTML size and the response time are judged only on the upper side. A value far below Q1
    // still gives Ok, and only a value past Q3 gives Cut.
    QTest::addRow("a small page is no fault") << kBriefHtmlBytes << sizes << 1000.0 << TVerdict::Ok;
    QTest::addRow("a heavy page") << kBriefHtmlBytes << sizes << 250001.0 << TVerdict::Cut;
    const TValues times{200, 400, 800}; // Q1 300, Q3 600
    QTest::addRow("a fast answer is no fault") << kBriefResponseMs << times << 10.0 << TVerdict::Ok;
    QTest::addRow("exactly Q3 is ok") << kBriefResponseMs << times << 600.0 << TVerdict::Ok;
    QTest::addRow("a slow answer") << kBriefResponseMs << times << 900.0 << TVerdict::Cut;
    // The cart is judged by the share of top pages that have one. With 2 of 3, a missing cart is
    // Add. With 1 of 4, having one is Cut. With exactly half, both cases are Ok.
    const TValues mostHave{1, 1, 0};
    const TValues fewHave{0, 0, 1, 0};
    const TValues halfHave{1, 0, 1, 0};
    QTest::addRow("no cart where most have one") << kBriefCart << mostHave << 0.0 << TVerdict::Add;
    QTest::addRow("a cart where most have one") << kBriefCart << mostHave << 1.0 << TVerdict::Ok;
    QTest::addRow("a cart where few have one") << kBriefCart << fewHave << 1.0 << TVerdict::Cut;
    QTest::addRow("no cart where few have one") << kBriefCart << fewHave << 0.0 << TVerdict::Ok;
    QTest::addRow("no cart where half have one") << kBriefCart << halfHave << 0.0 << TVerdict::Ok;
    QTest::addRow("a cart where half have one") << kBriefCart << halfHave << 1.0 << TVerdict::Ok;
}

void TestBrief::factVerdicts() {
    QFETCH(int, measure);
    QFETCH(TValues, top);
    QFETCH(double, mine);
    QFETCH(TVerdict, verdict);
    std::vector<TBriefPage> pages;
    for (size_t i = 0; i < top.size(); ++i) {
        // Every page gets 100 words, but my page sets no word count. As the score check relies on,
        // only the measure under test gets a verdict.
        TBriefPage page = Page(int(i) + 1, QStringLiteral("https://s%1.com/").arg(i), 100);
        page.values[size_t(measure)] = top[i];
        pages.push_back(page);
    }
    TMyPage my;
    my.values[size_t(measure)] = mine;
    const TBrief brief =
        MakeBrief(QStringLiteral("k"), QStringLiteral("Google"), pages, &my, TBriefSettings());
    const TBriefLine& line = brief.lines[size_t(measure)];
    QCOMPARE(line.verdict, verdict);
    QCOMPARE(line.figures.n, int(top.size()));
    // The files name the measure by its field, as the export's header does.
    const QStringList names{QStringLiteral("price_count"), QStringLiteral("cart"),
                            QStringLiteral("html_bytes"), QStringLiteral("response_ms")};
    // The fact measures are consecutive from kBriefFactsFirst in the order price_count, cart,
    // html_bytes, response_ms. Reordering them breaks this lookup.
    QCOMPARE(BriefMeasureName(measure), names.at(measure - kBriefFactsFirst));
    // With a single judged line, the score is either 100 or 0.
    QCOMPARE(brief.score, std::optional<int>(verdict == TVerdict::Ok ? 100 : 0));
}

void TestBrief::fewPagesGiveNoData() {
    // The failed third page is dropped, so only two pages count and the figures are not enough for
    // a verdict.
    const std::vector<TBriefPage> top = {Page(1, QStringLiteral("https://a.com/"), 10),
                                         Page(2, QStringLiteral("https://b.com/"), 20),
                                         Page(3, QStringLiteral("https://c.com/"), 0, true)};
    TMyPage mine;
    mine.values[11] = 15;
    const TBrief brief =
        MakeBrief(QStringLiteral("k"), QStringLiteral("Google"), top, &mine, TBriefSettings());
    QCOMPARE(brief.pages, 2);
    QCOMPARE(brief.lines[11].figures.n, 2);
    QVERIFY(!brief.lines[11].figures.enough);
    // My value is still shown when the top is too thin, but it gets no verdict.
    QCOMPARE(brief.lines[11].mine, std::optional<double>(15));
    QCOMPARE(brief.lines[11].verdict, TVerdict::NoData);
    QVERIFY(!brief.score);
}

// Four good top pages give enough figures, so the NoData verdicts here come from my page failing
// alone.
void TestBrief::failedMyPageHasNoVerdicts() {
    std::vector<TBriefPage> top;
    for (int i = 1; i <= 4; ++i)
        top.push_back(Page(i, QStringLiteral("https://s%1.com/").arg(i), 10.0 * i));
    TMyPage mine;
    mine.failed = true;
    mine.error = QStringLiteral("HTTP status 404");
    mine.values[11] = 20;
    const TBrief brief =
        MakeBrief(QStringLiteral("k"), QStringLiteral("Google"), top, &mine, TBriefSettings());
    QCOMPARE(brief.pages, 4);
    for (const TBriefLine& line : brief.lines)
        QCOMPARE(line.verdict, TVerdict::NoData);
    // A failed own page gives no own values at all, even when its values array holds numbers.
    QVERIFY(!brief.lines[11].mine);
    QVERIFY(!brief.score);
}

void TestBrief::figuresFormatted_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // FormatFigure rounds to at most two decimals and drops trailing zeros. So 1.996 becomes "2",
    // not "2.00".
    QTest::addRow("whole") << 2.0 << QStringLiteral("2");
    QTest::addRow("one decimal") << 2.5 << QStringLiteral("2.5");
    QTest::addRow("two decimals") << 7.0 / 3 << QStringLiteral("2.33");
    QTest::addRow("rounds up") << 1.996 << QStringLiteral("2");
    QTest::addRow("large") << 12345.678 << QStringLiteral("12345.68");
    QTest::addRow("zero") << 0.0 << QStringLiteral("0");
}

void TestBrief::figuresFormatted() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatFigure(value), text);
}

// The suite runs without a GUI, using a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBrief)
#include "test_brief.moc"
