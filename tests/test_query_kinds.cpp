// What kind of query a phrase is: the page facts read from small pages, each score line, the
// bands' edges, every intent rule in order, the overlap of several regions' tops, and the rows
// and file of a run.

#include "advice/QueryTables.h"
#include "analysis/QueryKinds.h"
#include "files/QueriesCsv.h"
#include "pages/PageExtraction.h"
#include "pages/PageFacts.h"
#include "pages/SiteInfo.h"
#include "platform/html/HtmlDocument.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "run/RunTables.h"
#include "semantic/SemanticDataFiles.h"
#include "semantic/SemanticWordForms.h"
#include "support/ResultRows.h"

#include <QtTest>

namespace {

// Runs the page extraction on a fresh record and hands it back whole. The tests then read one
// field each: schema_types, price_count, cart or date_modified.
TSiteInfo Facts(const QString& html) {
    TSiteInfo record;
    ExtractPageFields(record, html);
    return record;
}

// "a b c" as a list of its words.
QStringList Words(const char* text) {
    // Runs of spaces give no empty words, so "a  b" is two words.
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// "a;b;;c" as a list of its cells, empty ones kept.
QStringList Cells(const char* text) {
    // Empty cells stay in the list, so a row with blank columns keeps its full width. "a;;b" gives
    // three cells, the middle one empty.
    return QString::fromUtf8(text).split(u';');
}

// One rule set shared by the score, band, intent and run tests: the commercial word list read from
// its file, two marketplace hosts, and 0.6 as the last argument.
TQueryRules Rules() {
    return MakeQueryRules(SemanticWordList(QStringLiteral("commercial_words.txt")),
                          {QStringLiteral("ozon.ru"), QStringLiteral("market.yandex.ru")}, 0.6);
}

// Builds a top page at a position and URL whose score is split into its lines. 3 sets both the
// type and one price (2+1), 2 sets the type only, 1 sets one price only, and 0 sets neither.
TQueryPage Page(int position, const QString& url, int score = 0) {
    TQueryPage page;
    page.page.position = position;
    page.page.url = url;
    // A score made of the type (2) and price (1) lines.
    if (score >= 2)
        page.schemaTypes = QStringLiteral("Product");
    // Odd scores carry the one-point price line.
    if (score % 2 == 1)
        page.priceCount = 1;
    // Leaves cart, title and H1s at their defaults, so only the type and price lines can add to
    // the score.
    return page;
}

// `pages` pages on distinct hosts, `commercial` of them commercial.
std::vector<TQueryPage> Top(int pages, int commercial) {
    // Page i sits at position i+1 on host site<i>.example, so no two pages share a host and the
    // same-host navigational rule never fires by accident. The first `commercial` pages get score
    // 2, the rest 0.
    std::vector<TQueryPage> top;
    for (int i = 0; i < pages; ++i)
        top.push_back(Page(i + 1, QStringLiteral("https://site%1.example/").arg(i), i < commercial ? 2 : 0));
    return top;
}

} // namespace

// Each `_data` slot fills a table of named rows. The slot of the same name then runs once per row,
// fetching the row's columns by name.
class TestQueryKinds : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test slot, so every test works with the same word-forms setting.
    void initTestCase() { UseSemanticWordForms(); }
    void schemaTypes_data();
    void schemaTypes();
    void prices_data();
    void prices();
    void cart_data();
    void cart();
    void dateModified_data();
    void dateModified();
    void jsonLdKeptWithinItsBound();
    void badInputBounded();
    void scoreLines_data();
    void scoreLines();
    void marketplacesCleaned();
    void shareAndBands_data();
    void shareAndBands();
    void intentRulesInOrder_data();
    void intentRulesInOrder();
    void overlap_data();
    void overlap();
    void runRowsAndFile();
};

// Expected types come space-joined, in alphabetical order and without repeats. Nested objects
// count too: the Offer inside Product's offers yields "Offer Product".
void TestQueryKinds::schemaTypes_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("types");
    QTest::newRow("none") << QStringLiteral("<p>text</p>") << QString();
    QTest::newRow("json-ld object")
        << QStringLiteral(
               R"(<script type="application/ld+json">{"@context":"https://schema.org","@type":"Product",
                          "offers":{"@type":"Offer","price":"10"}}</script>)")
        << QStringLiteral("Offer Product");
    QTest::newRow("graph, arrays and prefixes")
        << QStringLiteral(
               R"(<script type="application/ld+json">{"@graph":[{"@type":["WebPage","http://schema.org/BreadcrumbList"]},
                          {"@type":"schema:Organization"}]}</script>)")
        << QStringLiteral("BreadcrumbList Organization WebPage");
    QTest::newRow("top-level array, unique")
        << QStringLiteral(
               R"(<script type="application/ld+json">[{"@type":"Article"},{"@type":"Article"}]</script>)")
        << QStringLiteral("Article");
    QTest::newRow("microdata")
        << QStringLiteral(
               R"(<div itemscope itemtype="https://schema.org/Product"><span itemprop=offers itemscope
                          itemtype="http://schema.org/AggregateOffer">x</span></div>)")
        << QStringLiteral("AggregateOffer Product");
    // Only a script whose type is application/ld+json is read. A bare script, or one of type
    // text/json, adds nothing.
    QTest::newRow("other scripts are no JSON-LD")
        << QStringLiteral(
               R"(<script>var x = {"@type":"Product"};</script><script type="text/json">{"@type":"Offer"}</script>)")
        << QString();
    // The page's texts show control characters and noncharacters replaced, JSON-LD too.
    for (const char32_t c : {U'\x01', U'\x85', U'\uFDD0', U'\uFFFF', U'\U0001FFFE'})
        QTest::addRow("U+%04X inside JSON", unsigned(c))
            << QStringLiteral(R"(<script type="application/ld+json">{"@type":"Pro%1duct"}</script>)")
                   .arg(QString::fromUcs4(&c, 1))
            << QStringLiteral("Pro\uFFFDduct");
    // A tab is the control character that survives: it is kept, not replaced.
    QTest::newRow("tab inside JSON")
        << QStringLiteral("<script type=\"application/ld+json\">{\"@type\":\"Pro\tduct\"}</script>")
        << QStringLiteral("Pro\tduct");
    // A block cut off after a trailing comma yields no types at all, not the part read before the
    // break.
    QTest::newRow("broken JSON gives nothing")
        << QStringLiteral(R"(<script type="application/ld+json">{"@type":"Product",</script>)") << QString();
}

void TestQueryKinds::schemaTypes() {
    QFETCH(QString, html);
    QFETCH(QString, types);
    QCOMPARE(Facts(html).schema_types, types);
}

void TestQueryKinds::prices_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // Numbers alone never count; a currency mark or word must stand beside the amount.
    QTest::newRow("no currency") << QStringLiteral("1990 и 2 000") << 0;
    // Digit groups split by a space or a no-break space stay one amount. "1 990 ₽" counts once,
    // not twice.
    QTest::newRow("grouped with space and nbsp") << QStringLiteral("1 990 ₽ и 12\u00A0500 руб.") << 2;
    // Both "3.500,00" and "1,990.50" count as one amount each.
    QTest::newRow("decimal forms") << QStringLiteral("3.500,00 EUR, 1,990.50 USD") << 2;
    QTest::newRow("sign before") << QStringLiteral("$5 or € 7 or £9") << 3;
    QTest::newRow("word forms") << QStringLiteral("100 р. 200 RUB 300 грн 400 тг 500 ₴ 600 ₸") << 6;
    // (No-break spaces, which the visible text keeps; it collapses ordinary ones.)
    QTest::newRow("two spaces are too many") << QStringLiteral("100\u00A0\u00A0руб") << 0;
    // The currency word must end where the match ends: "рублей" and "тгк" are longer words and do
    // not count.
    QTest::newRow("word must end") << QStringLiteral("100 рублей, 5 тгк") << 0;
    QTest::newRow("р without its dot") << QStringLiteral("100 р") << 0;
    // Currency words match in any case, so "usd" counts like "USD".
    QTest::newRow("case of words") << QStringLiteral("100 usd") << 1;
}

// Checks the same count twice: once on the raw text, and once inside a page body.
void TestQueryKinds::prices() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(CountPrices(text), count);
    // From a page, the visible text only: a price in a script or an attribute does not count.
    const QString page = QStringLiteral("<body><p>") + text.toHtmlEscaped() +
                         QStringLiteral("</p><script>var p = '5 $';</script><a title='7 $'>x</a></body>");
    QCOMPARE(Facts(page).price_count, count);
}

void TestQueryKinds::cart_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("cart");
    // The control's whole text must equal a cart phrase once whitespace is collapsed and case
    // ignored. The extra spaces here still match.
    QTest::newRow("button text") << QStringLiteral("<button> В  корзину </button>") << 1;
    QTest::newRow("link text") << QStringLiteral("<a href=/c>Add to cart</a>") << 1;
    QTest::newRow("input value") << QStringLiteral("<input type=submit value='КУПИТЬ'>") << 1;
    // An aria-label is read when the button holds only an icon.
    QTest::newRow("aria-label") << QStringLiteral("<button aria-label='Buy now'><svg></svg></button>") << 1;
    // Text from nested elements is joined, so "Оформить" and "заказ" match as one phrase.
    QTest::newRow("nested span") << QStringLiteral("<a href=#><span>Оформить</span> <b>заказ</b></a>") << 1;
    // A longer text that merely contains the phrase is not a cart control.
    QTest::newRow("phrase in a longer text") << QStringLiteral("<button>Купить в рассрочку</button>") << 0;
    // Outside a button, link or input, even the exact word is not counted.
    QTest::newRow("phrase in a paragraph") << QStringLiteral("<p>купить</p>") << 0;
    QTest::newRow("none") << QStringLiteral("<button>Подробнее</button>") << 0;
}

void TestQueryKinds::cart() {
    QFETCH(QString, html);
    QFETCH(int, cart);
    QCOMPARE(Facts(html).cart, cart);
}

void TestQueryKinds::dateModified_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("date");
    QTest::newRow("none") << QStringLiteral("<p>x</p>") << QString();
    // Of datePublished and dateModified, the newer one wins. Only the date part of a timestamp is
    // kept, whatever its time or offset.
    QTest::newRow("json-ld newest of two")
        << QStringLiteral(
               R"(<script type="application/ld+json">{"@type":"Article","datePublished":"2023-01-02",
                          "dateModified":"2024-05-06T10:00:00+03:00"}</script>)")
        << QStringLiteral("2024-05-06");
    QTest::newRow("metas") << QStringLiteral(
                                  R"(<meta property="article:published_time" content="2022-03-04T00:00:00Z">
                          <meta property="article:modified_time" content="2022-03-09">)")
                           << QStringLiteral("2022-03-09");
    // Dates from metas and from JSON-LD compete together. The meta's 2025-01-01 beats JSON-LD's
    // 2024-12-31.
    QTest::newRow("meta newer than json-ld")
        << QStringLiteral(R"(<meta property="article:modified_time" content="2025-01-01">
                          <script type="application/ld+json">{"dateModified":"2024-12-31"}</script>)")
        << QStringLiteral("2025-01-01");
    // A value that is not a date gives an empty result rather than a guess.
    QTest::newRow("no date") << QStringLiteral(
                                    R"(<meta property="article:modified_time" content="yesterday">)")
                             << QString();
}

void TestQueryKinds::dateModified() {
    QFETCH(QString, html);
    QFETCH(QString, date);
    QCOMPARE(Facts(html).date_modified, date);
    // The HTTP date checks do not depend on the row, so they repeat on every row. The RFC form
    // parses; a dotted day-month-year form is invalid.
    QCOMPARE(HttpDate(u"Wed, 21 Oct 2015 07:28:00 GMT"), QDate(2015, 10, 21));
    QVERIFY(!HttpDate(u"21.10.2015").isValid());
}

void TestQueryKinds::jsonLdKeptWithinItsBound() {
    // The page analysis keeps at most 1 MiB of JSON-LD per page: a block that would pass it is
    // left out whole; other script text is still dropped.
    const QString small =
        QStringLiteral(R"(<script type="application/ld+json">{"@type":"Product"}</script>)");
    // The big block holds 1<<20 letters plus its JSON wrapper, so it is just past the 1 MiB bound.
    // Only the small Product block before it counts.
    const QString big = QStringLiteral(R"(<script type="application/ld+json">{"@type":"Offer","x":")") +
                        QString(1 << 20, u'a') + QStringLiteral(R"("}</script>)");
    QCOMPARE(Facts(small + big).schema_types, QStringLiteral("Product"));
    THtmlDocument document;
    // Written with the page-analysis limits, the plain script's text is emptied while the JSON-LD
    // script keeps its text exactly.
    document.write(QStringLiteral("<script>var a = 1;</script>") + small, TMarkupLimits::PageAnalysis());
    const auto scripts = document.tags(QStringLiteral("script"));
    QCOMPARE(scripts.size(), size_t(2));
    QCOMPARE(scripts[0]->textContent(), QString());
    QCOMPARE(scripts[1]->textContent(), QStringLiteral(R"({"@type":"Product"})"));
}

void TestQueryKinds::badInputBounded() {
    // A JSON-LD block nested 10,000 deep, one of 50 MB, a price list of a million numbers: each
    // bounded, none a crash.
    QString deep = QStringLiteral(R"(<script type="application/ld+json">{"@type":"Product","a":)");
    // 10,000 inner objects plus the outer one need 10,001 closing braces to balance.
    for (int i = 0; i < 10000; ++i)
        deep += QStringLiteral(R"({"@type":"Thing","a":)");
    deep += QStringLiteral("1") + QString(10001, u'}') + QStringLiteral("</script>");
    const TSiteInfo nested = Facts(deep);
    // Either outcome is accepted: nothing read, or the outer Product first. The test only requires
    // the parse to end without a crash.
    QVERIFY(nested.schema_types.isEmpty() || nested.schema_types.startsWith(QLatin1String("Product")));

    QString huge = QStringLiteral(R"(<script type="application/ld+json">{"@type":"Product","x":")");
    // 50 << 20 is 52,428,800 characters inside one JSON string.
    huge += QString(50 << 20, u'x');
    huge += QStringLiteral(R"("}</script><p>5 $</p>)");
    const TSiteInfo large = Facts(huge);
    // The oversized block yields no types, yet the paragraph after it is still read and gives its
    // one price.
    QCOMPARE(large.schema_types, QString());
    QCOMPARE(large.price_count, 1);

    QString list;
    // Each piece, such as "999 ₽ ", is at most six characters, so a million of them fit within the
    // reserve without regrowth.
    list.reserve(12'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        list += QStringLiteral("%1 ₽ ").arg(i % 1000);
    // Every number stands beside a ₽, so each one counts exactly once: a million in all.
    QCOMPARE(CountPrices(list), 1'000'000);
}

void TestQueryKinds::scoreLines_data() {
    QTest::addColumn<QString>("types");
    QTest::addColumn<int>("prices");
    QTest::addColumn<int>("cart");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("h1");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("score");
    // A URL on a host that is not in the marketplace list, so the URL line adds nothing.
    const QString plain = QStringLiteral("https://blog.example/a");
    QTest::newRow("nothing") << QString() << 0 << 0 << QStringLiteral("Как выбрать") << QString() << plain
                             << 0;
    // Score lines: a Product, Offer or AggregateOffer type gives 2; any price 1; a cart 1; a
    // commercial word in the title or an H1 gives 1; a marketplace host 2.
    QTest::newRow("product") << QStringLiteral("Product WebPage") << 0 << 0 << QString() << QString() << plain
                             << 2;
    QTest::newRow("offer") << QStringLiteral("Offer") << 0 << 0 << QString() << QString() << plain << 2;
    QTest::newRow("aggregate offer") << QStringLiteral("AggregateOffer") << 0 << 0 << QString() << QString()
                                     << plain << 2;
    // Type names match whole, so "OfferCatalog" is not an Offer.
    QTest::newRow("offer in a longer name")
        << QStringLiteral("OfferCatalog") << 0 << 0 << QString() << QString() << plain << 0;
    // Three prices still give only the one point of the price line.
    QTest::newRow("a price") << QString() << 3 << 0 << QString() << QString() << plain << 1;
    QTest::newRow("a cart") << QString() << 0 << 1 << QString() << QString() << plain << 1;
    QTest::newRow("word in the title, another form")
        << QString() << 0 << 0 << QStringLiteral("Цену узнать") << QString() << plain << 1;
    QTest::newRow("word in an H1, any case")
        << QString() << 0 << 0 << QString() << QStringLiteral("BUY shoes") << plain << 1;
    // An English word must match whole: "Shopping" does not count as a shorter word inside it.
    QTest::newRow("english word only whole")
        << QString() << 0 << 0 << QStringLiteral("Shopping bags") << QString() << plain << 0;
    QTest::newRow("marketplace host") << QString() << 0 << 0 << QString() << QString()
                                      << QStringLiteral("https://www.ozon.ru/product/1") << 2;
    QTest::newRow("marketplace sub-domain") << QString() << 0 << 0 << QString() << QString()
                                            << QStringLiteral("https://m.market.yandex.ru/x") << 2;
    // "notozon.ru" merely ends in the marketplace's letters; it is neither the host nor a
    // sub-domain of it.
    QTest::newRow("not a marketplace's suffix")
        << QString() << 0 << 0 << QString() << QString() << QStringLiteral("https://notozon.ru/") << 0;
    // All lines at once: 2 (type) + 1 (price) + 1 (cart) + 1 (title word) + 2 (marketplace) = 7.
    QTest::newRow("everything") << QStringLiteral("Product") << 1 << 1 << QStringLiteral("Купить")
                                << QString() << QStringLiteral("https://ozon.ru/") << 7;
}

void TestQueryKinds::scoreLines() {
    QFETCH(QString, types);
    QFETCH(int, prices);
    QFETCH(int, cart);
    QFETCH(QString, title);
    QFETCH(QString, h1);
    QFETCH(QString, url);
    QFETCH(int, score);
    TQueryPage page;
    page.page.position = 1;
    page.page.url = url;
    page.schemaTypes = types;
    page.priceCount = prices;
    page.cart = cart;
    page.title = title;
    // The commercial H1 is placed second, after a plain one, so every H1 is checked, not only the
    // first.
    if (!h1.isEmpty())
        page.h1s = {QStringLiteral("Другой заголовок"), h1};
    QCOMPARE(CommercialScore(page, Rules()), score);
}

// The hosts as [Query] Marketplaces gives them: any case, "www.", repeated.
void TestQueryKinds::marketplacesCleaned() {
    const TQueryRules rules = MakeQueryRules(
        {}, {QStringLiteral(" WWW.Ozon.ru"), QStringLiteral("ozon.ru"), QStringLiteral("Market.Yandex.ru")},
        0.6);
    QCOMPARE(rules.marketplaces,
             QStringList({QStringLiteral("ozon.ru"), QStringLiteral("market.yandex.ru")}));
}

void TestQueryKinds::shareAndBands_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("commercial");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("band");
    // With fewer than three pages there is no share and no band.
    QTest::newRow("two pages: no figures") << 2 << 2 << QString() << QString();
    QTest::newRow("3 of 3") << 3 << 3 << QStringLiteral("100") << QStringLiteral("commercial");
    QTest::newRow("0 of 3") << 3 << 0 << QStringLiteral("0") << QStringLiteral("informational");
    // 29.5 rounds up into the middle band; 69.5 into the top one.
    QTest::newRow("half up to 30") << 200 << 59 << QStringLiteral("30") << QStringLiteral("mixed");
    QTest::newRow("29") << 100 << 29 << QStringLiteral("29") << QStringLiteral("informational");
    QTest::newRow("69") << 100 << 69 << QStringLiteral("69") << QStringLiteral("mixed");
    // 139 of 200 is 69.5%, rounding up to 70, the first value of the top band.
    QTest::newRow("half up to 70") << 200 << 139 << QStringLiteral("70") << QStringLiteral("commercial");
    // 1/3 is 33.3% and 2/3 is 66.7%; rounded to 33 and 67, both are mixed.
    QTest::newRow("1 of 3") << 3 << 1 << QStringLiteral("33") << QStringLiteral("mixed");
    QTest::newRow("2 of 3") << 3 << 2 << QStringLiteral("67") << QStringLiteral("mixed");
}

void TestQueryKinds::shareAndBands() {
    QFETCH(int, pages);
    QFETCH(int, commercial);
    QFETCH(QString, share);
    QFETCH(QString, band);
    TBriefSettings brief;
    // The depth is raised to 1000 so that all of the up to 200 generated pages are counted. With
    // no SERP signals, only the share decides the band.
    brief.depth = 1000;
    const TQueryFigures f = QueryFigures(Top(pages, commercial), {}, brief, Rules());
    QCOMPARE(f.pages, pages);
    QCOMPARE(f.commercialPages, commercial);
    // The share is optional; when it is absent, the row expects an empty string.
    QCOMPARE(f.share ? QString::number(*f.share) : QString(), share);
    QCOMPARE(f.commerciality, band);
}

void TestQueryKinds::intentRulesInOrder_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("commercial");
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("sameHost"); // positions 1..sameHost on one host
    QTest::addColumn<int>("sitelinks");
    QTest::addColumn<int>("ads");
    QTest::addColumn<bool>("shopping");
    QTest::addColumn<QString>("intent");
    // Local comes first: it wins over a same-host top, shopping and ads.
    QTest::newRow("local before all") << 10 << 10 << true << 3 << 0 << 5 << true << QStringLiteral("local");
    QTest::newRow("local with few pages")
        << 1 << 0 << true << 0 << 0 << 0 << false << QStringLiteral("local");
    // Three top positions on one host make the phrase navigational ahead of the transactional
    // signals in the same row.
    QTest::newRow("navigational by host")
        << 10 << 10 << false << 3 << 0 << 5 << true << QStringLiteral("navigational");
    QTest::newRow("two of one host are not enough")
        << 10 << 0 << false << 2 << 0 << 0 << false << QStringLiteral("informational");
    QTest::newRow("navigational by sitelinks")
        << 10 << 0 << false << 0 << 4 << 0 << false << QStringLiteral("navigational");
    QTest::newRow("three sitelinks are not")
        << 10 << 0 << false << 0 << 3 << 0 << false << QStringLiteral("informational");
    // Navigational, like local, is decided even below three pages, where the share-based rules
    // give nothing.
    QTest::newRow("navigational with few pages")
        << 2 << 0 << false << 0 << 4 << 0 << false << QStringLiteral("navigational");
    // Transactional needs a share of at least 70 plus either shopping or at least three ads.
    QTest::newRow("transactional by shopping")
        << 10 << 7 << false << 0 << 0 << 0 << true << QStringLiteral("transactional");
    QTest::newRow("transactional by ads")
        << 10 << 7 << false << 0 << 0 << 3 << false << QStringLiteral("transactional");
    // Two ads fall short of three, so 70% alone leaves the phrase commercial.
    QTest::newRow("70 without ads or shopping")
        << 10 << 7 << false << 0 << 0 << 2 << false << QStringLiteral("commercial");
    QTest::newRow("shopping below 70")
        << 10 << 6 << false << 0 << 0 << 0 << true << QStringLiteral("commercial");
    // 30% is enough for commercial when no earlier rule applies.
    QTest::newRow("commercial at 30")
        << 10 << 3 << false << 0 << 0 << 0 << false << QStringLiteral("commercial");
    QTest::newRow("informational") << 10 << 2 << false << 0 << 0 << 9 << true
                                   << QStringLiteral("informational");
    // With two pages and no local or navigational signal, the intent is left empty even though
    // shopping and ads are present.
    QTest::newRow("few pages, no rule") << 2 << 2 << false << 0 << 0 << 9 << true << QString();
}

void TestQueryKinds::intentRulesInOrder() {
    QFETCH(int, pages);
    QFETCH(int, commercial);
    QFETCH(bool, local);
    QFETCH(int, sameHost);
    QFETCH(int, sitelinks);
    QFETCH(int, ads);
    QFETCH(bool, shopping);
    QFETCH(QString, intent);
    std::vector<TQueryPage> top = Top(pages, commercial);
    for (int i = 0; i < sameHost && i < int(top.size()); ++i)
        top[size_t(i)].page.url = QStringLiteral("https://www.brand.example/page%1").arg(i);
    TSerpSignals serp;
    serp.local = local;
    serp.firstSitelinks = sitelinks;
    serp.ads = ads;
    serp.shopping = shopping;
    QCOMPARE(QueryFigures(top, serp, TBriefSettings(), Rules()).intent, intent);
}

void TestQueryKinds::overlap_data() {
    QTest::addColumn<QList<QStringList>>("regions");
    QTest::addColumn<double>("overlap");
    QTest::newRow("two equal") << QList<QStringList>{Words("a b"), Words("b a")} << 1.0;
    // The sets share a and b: 2 of 4 hosts, hence 0.5.
    QTest::newRow("two, half") << QList<QStringList>{Words("a b c d"), Words("a b x")} << 0.5;
    QTest::newRow("two disjoint") << QList<QStringList>{Words("a"), Words("b")} << 0.0;
    // Pairs (1,2) 2/3, (1,3) 1/3, (2,3) 1/3: mean 4/9.
    QTest::newRow("three") << QList<QStringList>{Words("a b c"), Words("a b d"), Words("a e f")} << 4.0 / 9.0;
}

void TestQueryKinds::overlap() {
    QFETCH(QList<QStringList>, regions);
    QFETCH(double, overlap);
    QList<QSet<QString>> hosts;
    for (const QStringList& r : regions)
        hosts.append(QSet<QString>(r.begin(), r.end()));
    const std::optional<double> got = TopOverlap(hosts);
    QVERIFY(got);
    QVERIFY2(std::abs(*got - overlap) < 1e-9, qPrintable(QString::number(*got)));
    // A single region has nothing to compare with, so no overlap is returned.
    QVERIFY(!TopOverlap({hosts.first()}));
    // Below the threshold the phrase is geo-dependent; at the threshold it is already independent.
    QCOMPARE(GeoOf(0.59, 0.6), QStringLiteral("dependent"));
    QCOMPARE(GeoOf(0.6, 0.6), QStringLiteral("independent"));
}

void TestQueryKinds::runRowsAndFile() {
    // A phrase asked in two regions of Yandex and one of Google: the figures per region, the
    // overlap on both Yandex rows, none on Google's; a CSV by the file rules.
    TMemTable main(QStringLiteral("mdMain"));
    TMemTable tags(QStringLiteral("mdTags"));
    AddResultFields(main);
    AddTagFields(tags);
    main.Open();
    tags.Open();
    const auto add = [&](const QString& engine, const QString& region, int num, const QString& url,
                         int score) {
        main.AppendRecord(
            TResultRow()
                .Set(TResultField::Keyword, QStringLiteral("купить слона"))
                .Set(TResultField::Engine, engine)
                .Set(TResultField::Num, num)
                .Set(TResultField::Url, url)
                .Set(TResultField::RespCode, 200)
                .Set(TResultField::Region, region)
                .Set(TResultField::SchemaTypes, score >= 2 ? QStringLiteral("Product") : QString()));
    };
    // Moscow (213) gets a1..a4, the first three with Product. Region 2 gets a1, a2, b3 and b4,
    // sharing two hosts with Moscow. Google gets g1..g4 with no region.
    for (int i = 1; i <= 4; ++i) {
        add(QStringLiteral("Яндекс"), QStringLiteral("213"), i, QStringLiteral("https://a%1.ru/").arg(i),
            i <= 3 ? 2 : 0);
        add(QStringLiteral("Яндекс"), QStringLiteral("2"), i,
            QStringLiteral("https://%1%2.ru/").arg(i <= 2 ? QStringLiteral("a") : QStringLiteral("b")).arg(i),
            0);
        add(QStringLiteral("Google"), QString(), i, QStringLiteral("https://g%1.com/").arg(i), 0);
    }
    // An H1 with a commercial word makes the fourth Moscow page score 1, not enough alone.
    tags.AppendRecord({QStringLiteral("H1"), QStringLiteral("Купить слона"), 10});
    // The ads feature is recorded for Moscow only, with 4 ads. Google's feature is marked
    // unavailable, and region 2 has no entry.
    QList<TSerpFeature> features;
    TSerpFeature ads;
    ads.phrase = QStringLiteral("купить слона");
    ads.engine = QStringLiteral("Яндекс");
    ads.region = QStringLiteral("213");
    ads.feature = TSerpFeatureKind::AdsTop;
    ads.count = 4;
    features << ads;
    TSerpFeature unseen = UnavailableFeature();
    unseen.phrase = ads.phrase;
    unseen.engine = QStringLiteral("Google");
    features << unseen;

    const QList<TQueryRow> rows =
        RunQueryRows(main, tags, {QStringLiteral("купить слона")}, features, {}, TBriefSettings(), Rules());
    const QList<QStringList> cells = QueryRows(rows);
    // Moscow: 3 of 4 is 75%, so commercial, and with 4 ads it is transactional. Region 2: 0 ads
    // and informational. Both Yandex rows share 2 of 4 hosts (0.50), below 0.6, so dependent.
    // Google has one region, so its ads, overlap and geo are blank.
    const QList<QStringList> expected{
        QueryColumnNames(),
        Cells("купить слона;Яндекс;213;4;3;75;commercial;4;transactional;0.50;dependent"),
        Cells("купить слона;Яндекс;2;4;0;0;informational;0;informational;0.50;dependent"),
        Cells("купить слона;Google;;4;0;0;informational;;informational;;"),
    };
    QCOMPARE(cells, expected);
    // The lines are the header followed by one line per row: four in all.
    const QStringList lines = BuildQueriesCsvLines(rows, true);
    QCOMPARE(lines.first(),
             QStringLiteral(
                 "keyword;engine;region;pages;commercial_pages;commercial_share;commerciality;ads;intent;"
                 "overlap;geo"));
    QCOMPARE(lines.size(), 4);
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestQueryKinds)
#include "test_query_kinds.moc"
