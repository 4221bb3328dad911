// The features of the results page: the walks on the saved real pages and on small pages of the
// blocks the saved ones lack, the API answers through their sources against a local server, the
// "unavailable" line of the sources that cannot see them, the bounds on bad input, the CSV lines
// and the history's keeping of them.

#include "collect/GoogleParser.h"
#include "collect/TodayMarkup.h"
#include "collect/YandexParser.h"
#include "collect/features/FeatureWalk.h"
#include "collect/features/PageFeatures.h"
#include "collect/sources/ApiCall.h"
#include "collect/sources/SourceFactory.h"
#include "files/FeaturesCsv.h"
#include "history/HistoryStore.h"
#include "history/RunComparison.h"
#include "platform/html/HtmlDocument.h"
#include "run/RunFeatures.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <httplib.h>

#include <map>

namespace {

using K = TSerpFeatureKind;

// Reads a fixture from the directory that PK_FIXTURES_DIR names. A file that cannot be opened
// gives an empty array rather than an error, so the test then fails on its expected lines or
// counts instead of stopping here.
QByteArray FixtureBytes(const QString& name) {
    QFile f(QStringLiteral(PK_FIXTURES_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The features of a page, with the organic results found as the engine parser finds them: the
// walk of the older markup, else today's.
QList<TSerpFeature> PageFeatures(const QString& html, TEngine engine) {
    // The document is parsed once and walked twice: first for the organic links, then by
    // ReadPageFeatures, which gets those same links.
    THtmlDocument document;
    document.write(html);
    TOrganicLinks links;
    // The engine parser's older-markup walk runs first. Today's walk runs only when that walk
    // found no links, so a page of older markup is never walked twice and its links are not
    // doubled.
    if (engine == TEngine::Yandex) {
        TYParser parser(nullptr);
        // The callback takes each TSiteInfo the walk hands out and deletes it, because only the
        // links collected into `links` are wanted here.
        parser.WalkResults(
            document, QStringLiteral("q"), [](TSiteInfo* r) { delete r; }, &links);
        if (links.empty())
            WalkYandexToday(document, &links);
    } else {
        TGParser parser(nullptr);
        // Same order as the Yandex branch: Google's older walk, then today's walk only on an empty
        // result.
        parser.WalkResults(
            document, QStringLiteral("q"), [](TSiteInfo* r) { delete r; }, &links);
        if (links.empty())
            WalkGoogleToday(document, &links);
    }
    // The features are read from the same document with the links found above, so both walks see
    // one parse of the page.
    return ReadPageFeatures(document, engine, links);
}

// The engine is chosen only by the file name: a name with "yandex" in lower case is read as
// Yandex, and every other fixture is read as Google.
QList<TSerpFeature> FixtureFeatures(const QString& file) {
    return PageFeatures(QString::fromUtf8(FixtureBytes(file)),
                        file.contains(QLatin1String("yandex")) ? TEngine::Yandex : TEngine::Google);
}

// "feature:count@position" per line, in the order of the lines.
QString Summary(const QList<TSerpFeature>& features) {
    // Each line becomes keyword:count@position, joined by single spaces in the list's order.
    // Comparing whole summaries therefore also checks the order of the lines. An empty list gives
    // an empty string.
    QStringList out;
    for (const TSerpFeature& f : features)
        out << QStringLiteral("%1:%2@%3").arg(FeatureKeyword(f.feature)).arg(f.count).arg(f.position);
    return out.join(u' ');
}

// Returns the first line of the kind. Any negative position matches every position, and a position
// of zero or more must match exactly. The pointer points into `features`, so callers keep that
// list alive and unchanged while they use it.
const TSerpFeature* Find(const QList<TSerpFeature>& features, K kind, int position = -1) {
    for (const TSerpFeature& f : features)
        if (f.feature == kind && (position < 0 || f.position == position))
            return &f;
    return nullptr;
}

// A Google result of today's shape.
QString GResult(const QString& href, const QString& title) {
    // Both placeholders are filled in one call, the address into the link and the title into its
    // heading.
    return QStringLiteral("<div class=MjjYud><div class='g tF2Cxc'><div class=yuRUbf><a href='%1'><h3 "
                          "class=LC20lb>%2</h3></a></div><div class=VwiC3b>Snippet.</div></div></div>")
        .arg(href, title);
}

// A Google page of today's shape with two organic results: `above` is what stands in the ad area
// over the results, then (after a \x1f) what opens the results list; `between` stands between the
// results, `below` under them and `side` in the side column.
QString GPage(const QString& above, const QString& between = {}, const QString& below = {},
              const QString& side = {}) {
    // The text before the first \x1f goes into #tvcap, the ad area. Everything after it opens #rso
    // ahead of the first result. For example, "A\x1fB" puts A above the results and B just before
    // the first one. With no \x1f at all, the whole text lands in the ad area, and "\x1f" alone
    // leaves both places empty.
    return QStringLiteral(
               "<html><body><div id=main><div id=rcnt><div id=center_col><div id=taw><div id=tvcap>") +
           above.section(u'\x1f', 0, 0) + QStringLiteral("</div></div><div id=search><div id=rso>") +
           above.section(u'\x1f', 1) +
           GResult(QStringLiteral("https://one.example/"), QStringLiteral("One")) + between +
           GResult(QStringLiteral("https://two.example/"), QStringLiteral("Two")) +
           QStringLiteral("</div></div><div id=botstuff>") + below +
           QStringLiteral("</div></div><div id=rhs>") + side +
           QStringLiteral("</div></div></div></body></html>");
}

// A Yandex item of today's shape: an organic result, or any other item.
QString YResult(const QString& href, const QString& inside = {}) {
    // The result is a serp-item with an Organic block, a title link and a text span. `inside` is
    // placed inside the Organic block after the text, which is where ownPages puts a result's
    // sitelinks.
    return QStringLiteral("<li class=serp-item data-cid=1><div class='Organic organic'><a class='Link "
                          "OrganicTitle-Link' href='%1'><h2 class=OrganicTitle-LinkText>Title</h2></a><span "
                          "class=OrganicTextContentSpan>Text.</span>%2</div></li>")
        .arg(href, inside);
}

// The attributes are pasted into the li tag as written. An empty string gives a plain serp-item,
// and a data-fast-wzrd or data-fast-name attribute marks the kind of block.
QString YItem(const QString& attributes, const QString& inside) {
    return QStringLiteral("<li class=serp-item %1>%2</li>").arg(attributes, inside);
}

QString YPage(const QString& items, const QString& after = {}, const QString& side = {}) {
    // `items` fill the result list. `after` stands below that list in the left column, and `side`
    // goes in the right column.
    return QStringLiteral("<html><body><div class=content__left><ul id=search-result>") + items +
           QStringLiteral("</ul>%1</div><div class=content__right>%2</div></body></html>").arg(after, side);
}

// An answer cache in memory, for the requests that a cached answer must spare.
class TMemoryCache final : public IAnswerCache {
public:
    // The date argument is ignored, so every stored answer is found whatever its age. Lookups and
    // stores both go through key.Digest().
    std::optional<TCachedAnswer> Find(const TAnswerKey& key, const QDateTime&) override {
        const auto found = answers.find(key.Digest());
        return found == answers.end() ? std::nullopt : std::optional<TCachedAnswer>(found->second);
    }
    void Store(const TAnswerKey& key, const TCachedAnswer& answer) override {
        // Storing under a digest that is already present replaces the earlier answer.
        answers[key.Digest()] = answer;
    }

private:
    // Keyed by the answer key's digest, so two keys with the same digest share one answer.
    std::map<QString, TCachedAnswer> answers;
};

} // namespace

class TestSerpFeatures : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init and cleanup around every test function and every data row, so each one
    // runs with a fresh TempConfig.
    void init() { cfg = std::make_unique<TempConfig>(); }
    void cleanup() { cfg.reset(); }

    void savedPages_data();
    void savedPages();
    void savedPageAddresses_data();
    void savedPageAddresses();
    void organicResultsOfSavedPages_data();
    void organicResultsOfSavedPages();
    void ownPages_data();
    void ownPages();
    void pageWithoutBlocks_data();
    void pageWithoutBlocks();
    void badInputIsBounded();
    void linkHosts_data();
    void linkHosts();
    void webAddresses_data();
    void webAddresses();
    void apiAnswers_data();
    void apiAnswers();
    void unavailable_data();
    void unavailable();
    void overviewRequest();
    void csvLines();
    void aboveTheFirstResult();
    void storedWithTheRun();
    void runIndexes();
    void featuresThatCameOrWent();
    void featuresOfARunWithoutRegions();

private:
    std::unique_ptr<TempConfig> cfg;
    // cleanup leaves this cache alone, so it outlives the rows of apiAnswers. That lets each
    // source's answer be fetched once and then read by all of that source's rows.
    QHash<QString, QList<TSerpFeature>> apiFeatures; // by source, as apiAnswers read them
};

// Every feature of each saved page, counted by hand on the page: the ads of #tads and #tadsb,
// the places of the local pack, the questions, the cards and the related searches.
void TestSerpFeatures::savedPages_data() {
    // Each summary lists the lines in the order the page reader gives them. Position 0 goes to the
    // knowledge panel; ownPages shows this with a panel that stands in the side column.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("summary");

    QTest::addRow("Google 2016, shopping and ads")
        << QStringLiteral("serp/google-2016-03-simpsons-poster-ads.html")
        << QStringLiteral("ads_top:2@1 shopping:5@1 images:1@1 "
                          "related_searches:8@10 ads_bottom:2@10");
    QTest::addRow("Google 2016, no JavaScript")
        << QStringLiteral("serp/google-2016-03-simpsons-raw-nojs.html")
        << QStringLiteral("images:1@3 sitelinks:4@2 sitelinks:4@3");
    QTest::addRow("Google 2017, top stories and a sitelinks table")
        << QStringLiteral("serp/google-2017-04-github-top-stories.html")
        << QStringLiteral("ads_top:1@1 top_stories:1@5 sitelinks:4@1 related_searches:8@8");
    QTest::addRow("Google 2018, ads and a local pack")
        << QStringLiteral("serp/google-2018-03-plumber-london.html")
        << QStringLiteral("ads_top:4@1 local_pack:3@1 sitelinks:4@1 ads_bottom:3@11");
    QTest::addRow("Google 2018, featured snippet, questions, panel")
        << QStringLiteral("serp/google-2018-03-qui-est-homer-simpsons.html")
        << QStringLiteral("featured_snippet:1@1 people_also_ask:4@2 knowledge_panel:1@0 sitelinks:6@2 "
                          "sitelinks:4@3 sitelinks:3@5 related_searches:8@12");
    QTest::addRow("Google 2023, questions, news, panel")
        << QStringLiteral("serp-modern/google-2023-desktop.html")
        << QStringLiteral("people_also_ask:4@4 top_stories:3@4 knowledge_panel:1@0 sitelinks:4@1 "
                          "related_searches:8@10");
    QTest::addRow("Google 2023, featured snippet")
        << QStringLiteral("serp-modern/google-2023-featured-snippet.html")
        << QStringLiteral("featured_snippet:1@1 people_also_ask:4@1 related_searches:8@10");
    QTest::addRow("Google 2024, answer, news, videos, images")
        << QStringLiteral("serp-modern/google-2024-desktop.html")
        << QStringLiteral("quick_answer:1@1 people_also_ask:4@3 top_stories:4@5 video:3@8 images:1@8 "
                          "knowledge_panel:1@0 sitelinks:4@1 sitelinks:3@2 sitelinks:3@3 sitelinks:4@7 "
                          "related_searches:8@8");
    QTest::addRow("Google 2024, no JavaScript")
        << QStringLiteral("serp-modern/google-2024-09-basic-html.html")
        << QStringLiteral("sitelinks:4@1 sitelinks:3@4");
    QTest::addRow("Yandex 2019, ad, video wizard, related")
        << QStringLiteral("serp/yandex-2019-09-cloud-service.html")
        << QStringLiteral("ads_top:1@1 video:10@10 related_searches:5@11 ads_bottom:1@11");
    QTest::addRow("Yandex 2019, ad, video and images wizards")
        << QStringLiteral("serp/yandex-2019-09-car-tires-cheap.html")
        << QStringLiteral("ads_top:1@1 video:10@7 images:1@9");
}

// Comparing the whole summary string fails on any extra, missing or reordered line, not only on a
// wrong count.
void TestSerpFeatures::savedPages() {
    QFETCH(QString, file);
    QFETCH(QString, summary);
    QCOMPARE(Summary(FixtureFeatures(file)), summary);
}

void TestSerpFeatures::savedPageAddresses_data() {
    // Several addresses are joined by single spaces, and several texts by " | ". An empty string
    // means the line must have none.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("urls");
    QTest::addColumn<QString>("texts");

    QTest::addRow("featured snippet's source, old markup")
        << QStringLiteral("serp/google-2018-03-qui-est-homer-simpsons.html")
        << QStringLiteral("featured_snippet") << 1
        << QStringLiteral("https://fr.wikipedia.org/wiki/Homer_Simpson") << QString();
    QTest::addRow("featured snippet's source, today's markup")
        << QStringLiteral("serp-modern/google-2023-featured-snippet.html")
        << QStringLiteral("featured_snippet") << 1
        << QStringLiteral("https://developers.google.com/search/docs/appearance/featured-snippets")
        << QString();
    QTest::addRow("the questions")
        << QStringLiteral("serp-modern/google-2024-desktop.html") << QStringLiteral("people_also_ask") << 3
        << QString()
        << QStringLiteral(
               "Who is the current US president? | How long has Biden been President? | Who is next "
               "to be President? | Who is the 22nd President and the 24th President?");
    QTest::addRow("a news card")
        << QStringLiteral("serp/google-2017-04-github-top-stories.html") << QStringLiteral("top_stories") << 5
        << QStringLiteral(
               "http://www.itrnews.com/articles/168507/github-met-jour-son-programme-developer.html")
        << QString();
    // The result's cached-copy and translation links must not be among the four sitelinks; only
    // the site's own pages are kept.
    QTest::addRow("sitelinks without the cached copy and the translation")
        << QStringLiteral("serp/google-2018-03-plumber-london.html") << QStringLiteral("sitelinks") << 1
        << QStringLiteral("http://www.pimlicoplumbers.com/services/plumbing "
                          "http://www.pimlicoplumbers.com/about-us/recruitment "
                          "http://www.pimlicoplumbers.com/services/central-heating "
                          "http://www.pimlicoplumbers.com/services")
        << QStringLiteral("Plumbing | Recruitment | Heating | Services");
    QTest::addRow("the places") << QStringLiteral("serp/google-2018-03-plumber-london.html")
                                << QStringLiteral("local_pack") << 1 << QString()
                                << QStringLiteral("Pimlico Plumbers | Emergency Plumbers | My Plumber");
    // Each search the page shows twice appears once in the texts, which is why there are five of
    // them.
    QTest::addRow("related searches shown twice count once")
        << QStringLiteral("serp/yandex-2019-09-cloud-service.html") << QStringLiteral("related_searches")
        << 11 << QString()
        << QStringLiteral("dropbox | облачный сервер | cloud gaming | icloud | облачные сервисы");
}

void TestSerpFeatures::savedPageAddresses() {
    QFETCH(QString, file);
    QFETCH(QString, feature);
    QFETCH(int, position);
    QFETCH(QString, urls);
    QFETCH(QString, texts);
    const QList<TSerpFeature> features = FixtureFeatures(file);
    // The feature column must be a keyword that FeatureFromKeyword knows, since its result is
    // dereferenced without a check. The row's position is matched exactly.
    const TSerpFeature* f = Find(features, *FeatureFromKeyword(feature), position);
    // On a miss, the page's full summary goes into the failure message, so the lines that were
    // actually found are shown.
    QVERIFY2(f, qPrintable(Summary(features)));
    QCOMPARE(f->urls.join(u' '), urls);
    QCOMPARE(f->texts.join(QStringLiteral(" | ")), texts);
}

// The older markup's walk on the saved pages: ads of the ad blocks and a result's sitelinks table
// take no position (counts of SOURCE.md of the shared corpus).
void TestSerpFeatures::organicResultsOfSavedPages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("results");
    QTest::addColumn<QString>("first");

    QTest::addRow("ads above and below") << QStringLiteral("serp/google-2018-03-plumber-london.html") << 10
                                         << QStringLiteral("http://www.pimlicoplumbers.com/");
    QTest::addRow("a sitelinks table") << QStringLiteral("serp/google-2017-04-github-top-stories.html") << 7
                                       << QStringLiteral("https://github.com/");
    QTest::addRow("ads and a shopping unit")
        << QStringLiteral("serp/google-2016-03-simpsons-poster-ads.html") << 9
        << QStringLiteral("http://www.allposters.com.au/-st/Simpsons-posters_c7902_.htm");
}

// Only the older-markup walk of the Google parser runs here, with no link list and no fallback to
// today's walk.
void TestSerpFeatures::organicResultsOfSavedPages() {
    QFETCH(QString, file);
    QFETCH(int, results);
    QFETCH(QString, first);
    THtmlDocument document;
    document.write(QString::fromUtf8(FixtureBytes(file)));
    TGParser parser(nullptr);
    QStringList urls;
    // Each result's address is taken before the object is deleted, since the callback is the one
    // that frees it.
    parser.WalkResults(document, QStringLiteral("q"), [&urls](TSiteInfo* r) {
        urls << r->url;
        delete r;
    });
    // QCOMPARE returns from the test on failure, so with no results the call to urls.first() below
    // is never reached.
    QCOMPARE(urls.size(), results);
    QCOMPARE(urls.first(), first);
}

// Blocks the saved pages lack, in pages of the engines' markup made here.
void TestSerpFeatures::ownPages_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("summary");
    // Only the urls of the first line in the summary are checked, joined by spaces.
    QTest::addColumn<QString>("urls"); // of the first line

    // The engine travels through the data table as an int, and ownPages turns it back into
    // TEngine.
    const int google = int(TEngine::Google);
    const int yandex = int(TEngine::Yandex);
    // Of the overview's three links, the second result's own address is kept, and the /url?q=
    // redirect is unwrapped to the vet address. The relative /search link is dropped, as the
    // webAddresses rows expect. Because the block is put after the \x1f, it opens the results list
    // and takes position 1.
    QTest::addRow("Google AI overview, its cited sites")
        << GPage(QStringLiteral(
               "\x1f<div class=MjjYud><div><h1 role=heading aria-level=2>AI Overview</h1><div>Cats "
               "sleep.<a href='https://two.example/'>Two</a><a "
               "href='/url?q=https://vet.example/&sa=U'>Vet</a><a "
               "href='/search?q=cats'>More</a></div></div></div>"))
        << google << QStringLiteral("ai_overview:1@1")
        << QStringLiteral("https://two.example/ https://vet.example/");
    // The shopping units stand in the ad area and the weather answer opens the list, so both take
    // position 1. The block headed "Места" stands between the two results and takes position 2.
    // The expected order is the reader's and not the page's: the shopping unit sits above the
    // weather answer yet comes after it.
    QTest::addRow("Google answer in Russian, shopping and places")
        << GPage(
               QStringLiteral("<div class=cu-container><div class=pla-unit>A</div><div class=pla-unit>B</div>"
                              "</div>\x1f<div id=wob_wc>+3 °C</div>"),
               QStringLiteral("<div class=MjjYud><div role=heading aria-level=2>Места</div><a "
                              "class=rllt__link>A</a><a class=rllt__link>B</a></div>"))
        << google << QStringLiteral("quick_answer:1@1 shopping:2@1 local_pack:2@2") << QString();
    // Three data-text-ad divs in #tads give ads_top:3 at position 1. The video block in #botstuff,
    // under both results, takes position 3 and counts its two video-voyager items.
    QTest::addRow("Google ads of today's markup, videos below")
        << GPage(QStringLiteral("<div id=tads><div data-text-ad=1>A</div><div data-text-ad=1>B</div><div "
                                "data-text-ad=1>C</div></div>\x1f"),
                 QString(),
                 QStringLiteral(
                     "<div><h2>Videos</h2><video-voyager><a "
                     "href='https://www.youtube.com/watch?v=1'>V</a></video-voyager><video-voyager><a "
                     "href='https://www.youtube.com/watch?v=2'>W</a></video-voyager></div>"))
        << google << QStringLiteral("ads_top:3@1 video:2@3") << QString();
    // Two of the three organisation links lead to organisation 111, one of them to its reviews, so
    // the block counts 2 places. It stands after the first result, so its position is 2. The
    // EntitySearch block in the right column becomes the knowledge panel at position 0.
    QTest::addRow("Yandex ad, organisations, object card")
        << YPage(YItem(QStringLiteral("data-fast-name=direct"),
                       QStringLiteral("<a href='https://ad.example/'>Ad</a>")) +
                     YResult(QStringLiteral("https://one.example/")) +
                     YItem(QStringLiteral("data-fast-wzrd=companies"),
                           QStringLiteral("<a href='/maps/org/cafe/111/'>Cafe</a><a "
                                          "href='/maps/org/cafe/111/reviews/'>Reviews</a><a "
                                          "href='/maps/org/vet/222/'>Vet</a>")) +
                     YResult(QStringLiteral("https://two.example/")),
                 QString(), QStringLiteral("<div class=EntitySearch>Cat</div>"))
        << yandex << QStringLiteral("ads_top:1@1 local_pack:2@2 knowledge_panel:1@0") << QString();
    // The fact item becomes the featured snippet and keeps its source link, which is what the urls
    // column checks. The calculator becomes a quick answer. The poetry wizard, a kind the reader
    // has no name for, becomes a generic wizard line after the first result, at position 2.
    QTest::addRow("Yandex fact with its source, calculator, unknown wizard")
        << YPage(YItem(QStringLiteral("data-fast-wzrd=suggest_fact"),
                       QStringLiteral(
                           "Cats sleep 16 hours. <a href='https://facts.example/cats'>facts.example</a>")) +
                 YItem(QStringLiteral("data-fast-wzrd=calculator"), QStringLiteral("2+2=4")) +
                 YResult(QStringLiteral("https://one.example/")) +
                 YItem(QStringLiteral("data-fast-wzrd=poetry"), QStringLiteral("Verses")) +
                 YResult(QStringLiteral("https://two.example/")))
        << yandex << QStringLiteral("featured_snippet:1@1 quick_answer:1@1 wizard:1@2")
        << QStringLiteral("https://facts.example/cats");
    // The overview keeps both cited links, one of which is also the first result. The two
    // Sitelinks-Title links belong to result 1. The item with the ad-counting link after the last
    // result, and the related block under the list, both take position 3, one past the two
    // results.
    QTest::addRow("Yandex AI answer, sitelinks, ad after the results")
        << YPage(
               YItem(QStringLiteral("data-fast-wzrd=neuro_answer"),
                     QStringLiteral("Answer <a href='https://one.example/'>1</a><a "
                                    "href='https://three.example/'>3</a>")) +
                   YResult(QStringLiteral("https://one.example/"),
                           QStringLiteral("<div class=Sitelinks><a class='Link Sitelinks-Title' "
                                          "href='https://one.example/a'>A</a><a class='Link Sitelinks-Title' "
                                          "href='https://one.example/b'>B</a></div>")) +
                   YResult(QStringLiteral("https://two.example/")) +
                   YItem(QString(), QStringLiteral("<a href='https://yabs.yandex.ru/count/1'>Ad</a>")),
               QStringLiteral("<div class=related><a href='/search/?text=cats'>cats</a></div>"))
        << yandex << QStringLiteral("ai_overview:1@1 sitelinks:2@1 related_searches:1@3 ads_bottom:1@3")
        << QStringLiteral("https://one.example/ https://three.example/");
}

void TestSerpFeatures::ownPages() {
    QFETCH(QString, html);
    QFETCH(int, engine);
    QFETCH(QString, summary);
    QFETCH(QString, urls);
    // features.first() is only reached after the summary matched, so the list cannot be empty
    // there.
    const QList<TSerpFeature> features = PageFeatures(html, TEngine(engine));
    QCOMPARE(Summary(features), summary);
    QCOMPARE(features.first().urls.join(u' '), urls);
}

void TestSerpFeatures::pageWithoutBlocks_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("engine");
    // GPage with "\x1f" alone gives a page with only the two results. The empty-page row checks
    // that a document with nothing in it also gives no lines at all, not even an "unavailable"
    // one.
    QTest::addRow("Google") << GPage(QStringLiteral("\x1f")) << int(TEngine::Google);
    QTest::addRow("Yandex") << YPage(YResult(QStringLiteral("https://one.example/")) +
                                     YResult(QStringLiteral("https://two.example/")))
                            << int(TEngine::Yandex);
    QTest::addRow("Google, an empty page") << QString() << int(TEngine::Google);
}

void TestSerpFeatures::pageWithoutBlocks() {
    QFETCH(QString, html);
    QFETCH(int, engine);
    QCOMPARE(Summary(PageFeatures(html, TEngine(engine))), QString());
}

// A block of 10,000 questions, a question of 1 MB and addresses of other schemes: the count is
// whole, what is kept is bounded, and no address but http(s) is kept.
// The host and the comparable form of the addresses that sitelinks and blocks' links are told
// apart by: letter case, "www.", user, port, fragment and trailing slashes, non-ASCII hosts.
void TestSerpFeatures::linkHosts_data() {
    // The engine column says whether the host belongs to a search engine. The host comes from
    // HostOf, the same value that linkHosts passes on.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("comparable");
    QTest::addColumn<bool>("engine");
    // Every row gets the same four columns from UTF-8 literals, so the non-ASCII row keeps its
    // Cyrillic text.
    const auto row = [](const char* name, const char* url, const char* host, const char* comparable,
                        bool engine) {
        QTest::newRow(name) << QString::fromUtf8(url) << QString::fromUtf8(host)
                            << QString::fromUtf8(comparable) << engine;
    };
    row("case and www", "https://WWW.Example.COM/Path/?q=1#top", "example.com", "example.com/path/?q=1",
        false);
    row("user and port", "http://user:pw@www.example.com:8080/x", "example.com",
        "user:pw@www.example.com:8080/x", false);
    row("www twice", "http://www.www.example.com/", "www.example.com", "www.example.com", false);
    // Repeated trailing slashes and the fragment all go, which leaves the comparable form as the
    // bare host.
    row("slashes and fragment", "http://example.com///#a/b", "example.com", "example.com", false);
    row("query without path", "http://a.example?x=1", "a.example", "a.example?x=1", false);
    row("non-ASCII", "https://WWW.ПРИМЕР.РФ/Путь/", "пример.рф", "пример.рф/путь", false);
    row("no scheme", "www.example.com/A/", "", "example.com/a", false);
    row("engine", "https://maps.Google.fr/x", "maps.google.fr", "maps.google.fr/x", true);
    row("engine content", "https://lh3.googleusercontent.com/a", "lh3.googleusercontent.com",
        "lh3.googleusercontent.com/a", true);
    row("engine domain itself", "https://ya.ru/", "ya.ru", "ya.ru", true);
    // A host that only contains an engine's name, or ends in an engine's domain letters without a
    // dot before them, is not an engine host.
    row("engine name inside", "https://notgoogle.com/", "notgoogle.com", "notgoogle.com", false);
    row("engine suffix inside", "https://aya.ru/", "aya.ru", "aya.ru", false);
}

void TestSerpFeatures::linkHosts() {
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(QString, comparable);
    QFETCH(bool, engine);
    QCOMPARE(FeatureLinks::HostOf(url), host);
    QCOMPARE(FeatureLinks::Comparable(url), comparable);
    // IsEngineHost is fed the output of HostOf, so an empty host, as in the no-scheme row, must
    // count as no engine.
    QCOMPARE(FeatureLinks::IsEngineHost(FeatureLinks::HostOf(url)), engine);
}

// The web address of a link's href: http(s) only, in any letter case, Google's redirects unwrapped.
void TestSerpFeatures::webAddresses_data() {
    QTest::addColumn<QByteArray>("href");
    QTest::addColumn<QString>("url");
    // Spaces around the href are trimmed away. The scheme is matched in any case but kept as
    // written, as the upper-case rows show.
    QTest::newRow("plain") << QByteArray(" https://a.example/x ") << QStringLiteral("https://a.example/x");
    QTest::newRow("upper case") << QByteArray("HTTP://A.example") << QStringLiteral("HTTP://A.example");
    QTest::newRow("upper case, secure")
        << QByteArray("HTTPS://a.example") << QStringLiteral("HTTPS://a.example");
    // A /url redirect's q parameter is percent-decoded, UTF-8 included, so the encoded bytes
    // become the Cyrillic path letter. A redirect whose target is not http(s) gives nothing.
    QTest::newRow("redirect") << QByteArray("/url?sa=t&q=https%3A%2F%2Fa.example%2F%D0%B0&ved=1")
                              << QStringLiteral("https://a.example/а");
    QTest::newRow("redirect elsewhere") << QByteArray("/url?q=ftp://a.example") << QString();
    QTest::newRow("relative") << QByteArray("/search?q=a") << QString();
    QTest::newRow("script") << QByteArray("javascript:void(0)") << QString();
    // A scheme without "//" after it, an unknown scheme that merely starts with "http", and an
    // address cut off after "https:/" are all rejected.
    QTest::newRow("no slashes") << QByteArray("https:a.example") << QString();
    QTest::newRow("other scheme") << QByteArray("httpx://a.example") << QString();
    QTest::newRow("cut short") << QByteArray("https:/") << QString();
}

void TestSerpFeatures::webAddresses() {
    QFETCH(QByteArray, href);
    QFETCH(QString, url);
    QCOMPARE(FeatureLinks::WebAddress(QByteArrayView(href)), url);
}

// 10,000 question pairs plus one last data-q div with a 1 MB question give a count of 10,001:
// every question is counted, while only kMaxFeatureItems texts are kept. In the overview block,
// the javascript: and data: links are dropped and only the https link stays.
void TestSerpFeatures::badInputIsBounded() {
    QString questions;
    for (int i = 0; i < 10000; ++i)
        questions += QStringLiteral("<div class=related-question-pair data-q='Question %1?'></div>").arg(i);
    const QString huge(1024 * 1024, u'x');
    questions += QStringLiteral("<div data-q='%1'></div>").arg(huge);
    const QString html =
        GPage(QStringLiteral("\x1f<div class=MjjYud>") + questions +
              QStringLiteral("</div><div class=MjjYud><h2>AI Overview</h2><a "
                             "href='javascript:alert(1)'>x</a><a "
                             "href='data:text/html,hi'>y</a><a href='https://ok.example/'>ok</a></div>"));
    const QList<TSerpFeature> features = PageFeatures(html, TEngine::Google);
    const TSerpFeature* paa = Find(features, K::PeopleAlsoAsk);
    QVERIFY(paa);
    QCOMPARE(paa->count, 10001);
    QCOMPARE(paa->texts.size(), kMaxFeatureItems);
    const TSerpFeature* overview = Find(features, K::AiOverview);
    QVERIFY(overview);
    QCOMPARE(overview->urls, QStringList{QStringLiteral("https://ok.example/")});

    // Each helper below is called directly on a fresh line, so the limits are checked without any
    // page around them.
    TSerpFeature f;
    AddFeatureText(f, huge);
    // Text longer than the limit is cut to exactly kMaxFeatureTextChars.
    QCOMPARE(f.texts.first().size(), kMaxFeatureTextChars);
    AddFeatureText(f, QStringLiteral("a\nb\tc\u2028d"));
    // Newline, tab and the U+2028 line separator each become a single space.
    QCOMPARE(f.texts.last(), QStringLiteral("a b c d"));
    AddFeatureUrl(f, QStringLiteral("JavaScript:alert(1)"));
    AddFeatureUrl(f, QStringLiteral("https://a.example/ x"));
    AddFeatureUrl(f, QStringLiteral("https://") + QString(kMaxFeatureUrlChars, u'a'));
    QVERIFY(f.urls.isEmpty());
}

// The API answers, read through their sources from a local server in the providers' formats.
void TestSerpFeatures::apiAnswers_data() {
    // A count of 0 means the line must be absent. Only sitelinks are looked up by position,
    // because SerpApi's answer has two sitelinks lines, at positions 1 and 2. For the other kinds,
    // position is just compared with the line that is found.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("urls");

    const QString serp = QStringLiteral("serpapi");
    QTest::addRow("serpapi ads above") << serp << QStringLiteral("ads_top") << 2 << 1 << QString();
    QTest::addRow("serpapi ads below") << serp << QStringLiteral("ads_bottom") << 1 << 4 << QString();
    QTest::addRow("serpapi answer box with a link") << serp << QStringLiteral("featured_snippet") << 1 << 1
                                                    << QStringLiteral("https://answers.example/cat");
    // These addresses come from the second answer, the one the handler serves when the request's
    // engine parameter asks for the AI overview.
    QTest::addRow("serpapi AI overview of the second request")
        << serp << QStringLiteral("ai_overview") << 1 << 1
        << QStringLiteral("https://cats.example/ https://vet.example/cats");
    QTest::addRow("serpapi questions") << serp << QStringLiteral("people_also_ask") << 2 << 0 << QString();
    QTest::addRow("serpapi places") << serp << QStringLiteral("local_pack") << 3 << 0 << QString();
    QTest::addRow("serpapi videos") << serp << QStringLiteral("video") << 2 << 0
                                    << QStringLiteral("https://www.youtube.com/watch?v=a1 "
                                                      "https://www.youtube.com/watch?v=b2");
    QTest::addRow("serpapi news") << serp << QStringLiteral("top_stories") << 1 << 0
                                  << QStringLiteral("https://news.example/cat-mayor");
    QTest::addRow("serpapi images") << serp << QStringLiteral("images") << 1 << 0 << QString();
    QTest::addRow("serpapi knowledge graph")
        << serp << QStringLiteral("knowledge_panel") << 1 << 0 << QString();
    QTest::addRow("serpapi related searches")
        << serp << QStringLiteral("related_searches") << 3 << 4 << QString();
    QTest::addRow("serpapi shopping")
        << serp << QStringLiteral("shopping") << 1 << 0 << QStringLiteral("https://shop.example/toy");
    QTest::addRow("serpapi inline sitelinks") << serp << QStringLiteral("sitelinks") << 2 << 1
                                              << QStringLiteral("https://cats.example/about "
                                                                "https://cats.example/breeds");
    QTest::addRow("serpapi expanded sitelinks")
        << serp << QStringLiteral("sitelinks") << 1 << 2
        << QStringLiteral("https://encyclopedia.example/Cat/behaviour");

    const QString dfs = QStringLiteral("dataforseo");
    QTest::addRow("dataforseo ad above") << dfs << QStringLiteral("ads_top") << 1 << 1 << QString();
    QTest::addRow("dataforseo ad below") << dfs << QStringLiteral("ads_bottom") << 1 << 4 << QString();
    QTest::addRow("dataforseo AI overview")
        << dfs << QStringLiteral("ai_overview") << 1 << 1
        << QStringLiteral("https://vet.example/cats https://cats.example/");
    QTest::addRow("dataforseo sitelinks")
        << dfs << QStringLiteral("sitelinks") << 1 << 1 << QStringLiteral("https://cats.example/about");
    QTest::addRow("dataforseo questions") << dfs << QStringLiteral("people_also_ask") << 2 << 2 << QString();
    QTest::addRow("dataforseo places, one item each")
        << dfs << QStringLiteral("local_pack") << 2 << 2 << QString();
    QTest::addRow("dataforseo video")
        << dfs << QStringLiteral("video") << 1 << 3 << QStringLiteral("https://www.youtube.com/watch?v=a1");
    QTest::addRow("dataforseo right column")
        << dfs << QStringLiteral("knowledge_panel") << 1 << 0 << QString();
    QTest::addRow("dataforseo related searches")
        << dfs << QStringLiteral("related_searches") << 2 << 4 << QString();
    QTest::addRow("dataforseo second page left out")
        << dfs << QStringLiteral("top_stories") << 0 << 0 << QString();
}

// Rows of one source run one after another, so the first row of a source fetches its answer and
// the rows after it read the cache. If the organic count fails, the features are not cached and
// the next row of that source fetches again.
void TestSerpFeatures::apiAnswers() {
    QFETCH(QString, source);
    QFETCH(QString, feature);
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(QString, urls);

    // Each answer is read once, for all of its rows.
    if (!apiFeatures.contains(source)) {
        TestHttpServer server;
        // One GET endpoint serves both SerpApi requests. The engine parameter decides whether the
        // features fixture or the overview fixture is sent back.
        server.Get("/search.json", [](const httplib::Request& req, httplib::Response& res) {
            const bool overview = req.get_param_value("engine") == "google_ai_overview";
            res.set_content(FixtureBytes(overview ? QStringLiteral("api/serpapi-ai-overview.json")
                                                  : QStringLiteral("api/serpapi-features.json"))
                                .toStdString(),
                            "application/json");
        });
        server.Post(
            "/v3/serp/google/organic/live/advanced", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(FixtureBytes(QStringLiteral("api/dataforseo-advanced.json")).toStdString(),
                                "application/json");
            });
        TSourceQuery query;
        query.phrase = QStringLiteral("cats");
        // The key, login and password are all set, so whichever source the row names finds its
        // credentials. AiOverview=1 allows the second, overview request.
        query.numResults = 3;
        query.engine = TEngine::Google;
        query.params.ApiKey = QStringLiteral("key");
        query.params.ApiLogin = QStringLiteral("login");
        query.params.ApiPassword = QStringLiteral("password");
        query.params.AiOverview = 1;
        if (source == u"serpapi") {
            query.params.Source = TSourceKind::SerpApi;
            // {query} and {key} are placeholders that the source fills in. overviewRequest checks
            // that the key really reaches the request.
            query.params.ApiUrl =
                server.url(QStringLiteral("/search.json?engine=google&q={query}&api_key={key}"));
        } else {
            query.params.Source = TSourceKind::DataForSeo;
            query.params.ApiUrl = server.url(QStringLiteral("/v3/serp/google/organic/live/advanced"));
        }
        QList<TSerpFeature> features;
        int organic = 0;
        // Organic results only go through the callback, so the count of 3, one per requested
        // result, shows that reading the features left the results whole.
        CollectFromApi(
            *MakeApiSource(query.params.Source), query, [&organic](const TSerpItem&) { ++organic; }, nullptr,
            &features);
        QCOMPARE(organic, 3);
        apiFeatures.insert(source, features);
    }
    const QList<TSerpFeature>& features = apiFeatures[source];
    // The position filter applies only to sitelinks; every other kind appears once in these
    // answers.
    const TSerpFeature* f =
        Find(features, *FeatureFromKeyword(feature), feature == u"sitelinks" ? position : -1);
    // For a count-0 row, a line that is found fails the test, and the summary is printed to show
    // it.
    if (count == 0) {
        QVERIFY2(!f, qPrintable(Summary(features)));
        return;
    }
    QVERIFY2(f, qPrintable(Summary(features)));
    QCOMPARE(f->count, count);
    QCOMPARE(f->position, position);
    QCOMPARE(f->urls.join(u' '), urls);
}

// A source whose answer cannot show the features gives the one "unavailable" line; the same
// provider in a mode that shows them gives the features.
void TestSerpFeatures::unavailable_data() {
    // The path may end in "#html". That fragment is never sent to the server; unavailable uses it
    // to ask for the HTML response format.
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("summary");

    QTest::addRow("xml reseller") << int(TSourceKind::Xml) << QStringLiteral("/xml?query={query}")
                                  << QStringLiteral("unavailable:0@0");
    QTest::addRow("Yandex Search API, XML answer")
        << int(TSourceKind::YandexCloud) << QStringLiteral("/v2/web/search")
        << QStringLiteral("unavailable:0@0");
    QTest::addRow("Yandex Search API, HTML answer")
        << int(TSourceKind::YandexCloud) << QStringLiteral("/v2/web/search#html")
        << QStringLiteral("ads_top:1@1 video:1@2");
    // The regular endpoint gets the very body that gives the advanced endpoint its features, yet
    // it must give "unavailable". So the mode decides the outcome, not the answer's content.
    QTest::addRow("DataForSEO regular")
        << int(TSourceKind::DataForSeo) << QStringLiteral("/v3/serp/google/organic/live/regular")
        << QStringLiteral("unavailable:0@0");
}

void TestSerpFeatures::unavailable() {
    QFETCH(int, source);
    QFETCH(QString, path);
    QFETCH(QString, summary);

    // The page holds an ad, a result, a video wizard and a result, which is what the HTML mode
    // should read as ads_top:1@1 video:1@2.
    const QByteArray html = YPage(YItem(QStringLiteral("data-fast-name=direct"), QStringLiteral("Ad")) +
                                  YResult(QStringLiteral("https://one.example/")) +
                                  YItem(QStringLiteral("data-fast-wzrd=video-unisearch"),
                                        QStringLiteral("<a href='https://video.example/1'>V</a>")) +
                                  YResult(QStringLiteral("https://two.example/")))
                                .toUtf8();
    QByteArray requestBody;
    TestHttpServer server;
    server.Get("/xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(FixtureBytes(QStringLiteral("serp-modern/yandex-xml-2017-success.xml")).toStdString(),
                        "text/xml");
    });
    server.Post("/v2/web/search", [html](const httplib::Request& req, httplib::Response& res) {
        // A request body that mentions FORMAT_HTML gets the page made above. Any other body gets
        // the XML fixture. Either way the document goes back base64-encoded in the rawData field
        // of a JSON object.
        const bool asHtml = QByteArray::fromStdString(req.body).contains("FORMAT_HTML");
        const QByteArray raw =
            asHtml ? html : FixtureBytes(QStringLiteral("serp-modern/yandex-xml-2017-success.xml"));
        res.set_content(
            QJsonDocument(QJsonObject{{QStringLiteral("rawData"), QString::fromLatin1(raw.toBase64())}})
                .toJson()
                .toStdString(),
            "application/json");
    });
    server.Post("/v3/serp/google/organic/live/regular", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(FixtureBytes(QStringLiteral("api/dataforseo-advanced.json")).toStdString(),
                        "application/json");
    });

    TSourceQuery query;
    query.phrase = QStringLiteral("cats");
    query.numResults = 2;
    // Only DataForSEO is asked about Google; the other sources here are asked about Yandex.
    query.engine = TSourceKind(source) == TSourceKind::DataForSeo ? TEngine::Google : TEngine::Yandex;
    query.region = QStringLiteral("213");
    query.params.Source = TSourceKind(source);
    query.params.ApiKey = QStringLiteral("key");
    query.params.FolderId = QStringLiteral("folder");
    query.params.ApiLogin = QStringLiteral("login");
    query.params.ApiPassword = QStringLiteral("password");
    // The "#html" marker is cut off before the address is built, so every mode calls the plain
    // endpoint.
    query.params.ApiUrl = server.url(path.section(u'#', 0, 0));
    // Only the marked row changes the response format, and it is exactly the request body that the
    // POST handler checks for FORMAT_HTML.
    if (path.endsWith(QLatin1String("#html")))
        query.params.ResponseFormat = QStringLiteral("html");
    QList<TSerpFeature> features;
    int results = 0;
    CollectFromApi(
        *MakeApiSource(query.params.Source), query, [&results](const TSerpItem&) { ++results; }, nullptr,
        &features);
    // Every mode must still deliver both organic results, so "unavailable" affects only the
    // features and never the results.
    QCOMPARE(results, 2);
    QCOMPARE(Summary(features), summary);
}

// The AI overview that SerpApi's answer only announces costs a second request: only with
// AiOverview=1, never for an answer from the cache, and the estimate counts it.
void TestSerpFeatures::overviewRequest() {
    TestHttpServer server;
    server.Get("/search.json", [](const httplib::Request& req, httplib::Response& res) {
        const bool overview = req.get_param_value("engine") == "google_ai_overview";
        res.set_content(FixtureBytes(overview ? QStringLiteral("api/serpapi-ai-overview.json")
                                              : QStringLiteral("api/serpapi-features.json"))
                            .toStdString(),
                        "application/json");
    });
    // Counts, among all the requests the server has seen so far, those whose target asks for the
    // AI overview engine.
    const auto overviewRequests = [&server] {
        int n = 0;
        for (const TestHttpServer::Request& r : server.requests())
            n += r.target.contains("engine=google_ai_overview") ? 1 : 0;
        return n;
    };
    TSourceQuery query;
    query.phrase = QStringLiteral("cats");
    query.numResults = 3;
    query.engine = TEngine::Google;
    query.params.Source = TSourceKind::SerpApi;
    query.params.ApiKey = QStringLiteral("secret-key");
    query.params.ApiUrl = server.url(QStringLiteral("/search.json?engine=google&q={query}&api_key={key}"));
    const std::unique_ptr<TApiSource> source = MakeApiSource(TSourceKind::SerpApi);
    // Each call uses its own TApiCall, built over the given cache. query.call points at that local
    // and is reset before the lambda returns, so the query never holds a pointer to an object that
    // is gone. The result is the overview's addresses, an empty string when the overview line has
    // no addresses, or "none" when there is no overview line.
    const auto collect = [&](int aiOverview, TMemoryCache& cache) {
        query.params.AiOverview = aiOverview;
        TApiCall call = MakeApiCall(QStringLiteral("Google"), TSourceKind::SerpApi, &cache, true);
        query.call = &call;
        QList<TSerpFeature> features;
        CollectFromApi(
            *source, query, [](const TSerpItem&) {}, nullptr, &features);
        query.call = nullptr;
        const TSerpFeature* f = Find(features, K::AiOverview);
        return f ? f->urls.join(u' ') : QStringLiteral("none");
    };

    // Off by default: the announced overview counts, without its sources.
    TMemoryCache first;
    // With AiOverview=0, the announced overview still gives a line, but with no sources and
    // without any overview request.
    QCOMPARE(collect(0, first), QString());
    QCOMPARE(overviewRequests(), 0);
    // A fresh cache, separate from `first`, so this call is not answered with the page cached by
    // the AiOverview=0 call.
    TMemoryCache cache;
    QCOMPARE(collect(1, cache), QStringLiteral("https://cats.example/ https://vet.example/cats"));
    QCOMPARE(overviewRequests(), 1);
    // The second request carries the answer's token and the key, at the same endpoint.
    const QList<TestHttpServer::Request> requests = server.requests();
    // The overview request goes to the same /search.json endpoint and carries the first answer's
    // page token. It also carries the key written in place of {key}.
    QVERIFY(requests.last().target.startsWith("/search.json?engine=google_ai_overview&page_token=TOKEN-1"));
    QVERIFY(requests.last().target.contains("api_key=secret-key"));
    // From the cache: no second request, and the cached answer holds the first page only.
    QCOMPARE(collect(1, cache), QString());
    QCOMPARE(overviewRequests(), 1);

    // The estimate is taken on a call with no cache. For Google it counts 2 requests with
    // AiOverview=1 and 1 without it. For Yandex it counts 1 even with the overview asked for.
    TApiCall call = MakeApiCall(QStringLiteral("Google"), TSourceKind::SerpApi, nullptr, false);
    query.params.AiOverview = 1;
    QCOMPARE(EstimateApiRequests(*source, query, call).needed, 2);
    query.params.AiOverview = 0;
    QCOMPARE(EstimateApiRequests(*source, query, call).needed, 1);
    query.params.AiOverview = 1;
    query.engine = TEngine::Yandex;
    QCOMPARE(EstimateApiRequests(*source, query, call).needed, 1);
}

void TestSerpFeatures::csvLines() {
    // Only the texts, urls, region and kind differ between the lines below, since each one is
    // copied from ads and changed.
    TSerpFeature ads;
    ads.phrase = QStringLiteral("купить слона");
    ads.engine = QStringLiteral("Google");
    ads.feature = K::AdsTop;
    ads.count = 4;
    ads.position = 1;
    TSerpFeature panel = ads;
    panel.feature = K::KnowledgePanel;
    panel.count = 1;
    panel.position = 0;
    panel.texts = {QStringLiteral("=Slon"), QStringLiteral("a;b")};
    TSerpFeature overview = ads;
    overview.feature = K::AiOverview;
    overview.count = 1;
    overview.urls = {QStringLiteral("https://a.example/"), QStringLiteral("https://b.example/")};
    // `none` keeps the default kind and count, and is written as "unavailable" with empty count
    // and position fields, carrying only its phrase, engine and region.
    TSerpFeature none;
    none.phrase = QStringLiteral("купить слона");
    none.engine = QStringLiteral("Яндекс");
    none.region = QStringLiteral("213");
    // Called with true, the output opens with the header. Position 0 is written as an empty field.
    // The panel's texts are joined with " | ", and that field is written quoted, with its leading
    // '=' behind an apostrophe. The overview's addresses are joined by a space. A Google line has
    // an empty region field.
    QCOMPARE(FeaturesCsvLines({ads, panel, overview, none}, true),
             (QStringList{QStringLiteral("keyword;engine;region;feature;count;position;urls;texts"),
                          QStringLiteral("купить слона;Google;;ads_top;4;1;;"),
                          QStringLiteral("купить слона;Google;;knowledge_panel;1;;;\"'=Slon | a;b\""),
                          QStringLiteral(
                              "купить слона;Google;;ai_overview;1;1;https://a.example/ https://b.example/;"),
                          QStringLiteral("купить слона;Яндекс;213;unavailable;;;;")}));
}

// Only the overview and the ads are listed: the sitelinks at position 1 are not, and the questions
// at position 3 are not. The ads carry their count in brackets, the overview does not, and the
// names keep the order of the input.
void TestSerpFeatures::aboveTheFirstResult() {
    TSerpFeature overview;
    overview.feature = K::AiOverview;
    overview.count = 1;
    overview.position = 1;
    TSerpFeature ads = overview;
    ads.feature = K::AdsTop;
    ads.count = 4;
    TSerpFeature sitelinks = overview;
    sitelinks.feature = K::Sitelinks;
    TSerpFeature questions = overview;
    questions.feature = K::PeopleAlsoAsk;
    questions.position = 3;
    QCOMPARE(AboveFirstResult({overview, ads, sitelinks, questions}), QStringLiteral("AI overview, ads (4)"));
    // A list with nothing at position 1 gives an empty string.
    QCOMPARE(AboveFirstResult({questions}), QString());
    QCOMPARE(AboveFirstResult({UnavailableFeature()}), QStringLiteral("not visible to this source"));
}

// The history keeps each page's lines as they came; a page read again (a resumed run) counts once.
void TestSerpFeatures::storedWithTheRun() {
    // The store lives in a temporary directory, so every run of the test starts with an empty
    // history.
    QTemporaryDir dir;
    THistoryStore store;
    QVERIFY2(store.Open(dir.filePath(QStringLiteral("history.sqlite"))), qPrintable(store.LastError()));
    THistoryRunStart start;
    start.started = QDateTime::currentDateTime();
    start.phrases = {QStringLiteral("cats")};
    start.sources = {{QStringLiteral("Google"), QStringLiteral("html")}};
    start.yandexName = QStringLiteral("Яндекс");
    start.settingsJson = QStringLiteral("{}");
    const std::optional<qint64> runId = store.BeginRun(start);
    QVERIFY(runId);

    // The plumber page gives four lines (ads_top, local_pack, sitelinks, ads_bottom), and ads_top
    // comes first. So google.mid(1) is the same page without its ads.
    const QList<TSerpFeature> page =
        FixtureFeatures(QStringLiteral("serp/google-2018-03-plumber-london.html"));
    QList<TSerpFeature> google = page;
    // LabelFeatures stamps the phrase, engine and region onto each line, and the Yandex line keeps
    // region 213.
    LabelFeatures(google, QStringLiteral("cats"), QStringLiteral("Google"), QString());
    QList<TSerpFeature> yandex{UnavailableFeature()};
    LabelFeatures(yandex, QStringLiteral("cats"), QStringLiteral("Яндекс"), QStringLiteral("213"));
    THistoryBatch batch;
    batch.runId = *runId;
    batch.features.assign(google.begin(), google.end());
    batch.features.insert(batch.features.end(), yandex.begin(), yandex.end());
    // The first batch holds the whole Google page followed by the one Yandex line.
    QVERIFY2(store.AppendFeatures(batch), qPrintable(store.LastError()));
    // The Google page once more, with its ads gone.
    QList<TSerpFeature> again = google.mid(1);
    // The same batch, with the same run id, is reused for the second reading of the Google page.
    batch.features.assign(again.begin(), again.end());
    QVERIFY2(store.AppendFeatures(batch), qPrintable(store.LastError()));

    const std::optional<QList<TSerpFeature>> stored = store.Features(*runId);
    QVERIFY(stored);
    // Nothing is replaced in the store: both readings are kept in the order they came, 4 + 1 + 3 =
    // 8 lines.
    QCOMPARE(stored->size(), google.size() + 1 + again.size());
    QCOMPARE(stored->mid(0, google.size()), google);
    QCOMPARE(stored->at(google.size()), yandex.first());
    TRunFeatures run;
    // Assign keeps only the last reading of each phrase and engine. So Google gives the three-line
    // reading, while Yandex, read once, keeps its line.
    run.Assign(*stored);
    QCOMPARE(run.Of(QStringLiteral("cats"), QStringLiteral("Google")), again);
    QCOMPARE(run.Of(QStringLiteral("cats"), QStringLiteral("Яндекс")), yandex);
    QVERIFY2(store.DeleteRun(*runId), qPrintable(store.LastError()));
    // After the run is deleted, Features still answers, with an empty list rather than no value,
    // which is why the optional is dereferenced directly.
    QVERIFY(store.Features(*runId)->isEmpty());
}

namespace {

// Every line made here has position 1 and an empty region. Callers set the region where it
// matters.
TSerpFeature Line(const QString& phrase, const QString& engine, K kind, int count, QStringList urls = {}) {
    TSerpFeature f;
    f.phrase = phrase;
    f.engine = engine;
    f.feature = kind;
    f.count = count;
    f.position = 1;
    f.urls = urls;
    return f;
}

} // namespace

// What the window asks of a run's features: the results a page's answers cite, and per engine the
// pages that show each block, both still right after a page was read again.
void TestSerpFeatures::runIndexes() {
    // The three lines of the first Add form one page, "cats" on Google. "dogs" is a second page.
    // The unavailable line has no phrase or engine, so it is not one of Google's pages.
    const QString google = QStringLiteral("Google");
    TRunFeatures run;
    run.Add(
        {Line(QStringLiteral("cats"), google, K::AiOverview, 1, {QStringLiteral("https://www.a.example/x/")}),
         Line(QStringLiteral("cats"), google, K::Sitelinks, 3),
         Line(QStringLiteral("cats"), google, K::Sitelinks, 2)});
    run.Add({Line(QStringLiteral("dogs"), google, K::Sitelinks, 4)});
    run.Add({UnavailableFeature()});
    QVERIFY(run.IsCited(QStringLiteral("cats"), google, QStringLiteral("http://a.example/x")));
    QVERIFY(!run.IsCited(QStringLiteral("dogs"), google, QStringLiteral("https://a.example/x")));
    TRunFeatures::TEngineTally tally = run.Tally(google);
    QCOMPARE(tally.pages, 2);
    // Tally counts pages, not lines: cats has two sitelinks lines and dogs one, so 2 pages show
    // sitelinks.
    QCOMPARE(tally.pagesWith[size_t(K::Sitelinks)], 2); // two lines of one page count it once
    QCOMPARE(tally.pagesWith[size_t(K::AiOverview)], 1);

    // "cats" read again without its overview: nothing of the first reading stays.
    run.Add({Line(QStringLiteral("cats"), google, K::AdsTop, 2)});
    QVERIFY(!run.IsCited(QStringLiteral("cats"), google, QStringLiteral("https://a.example/x")));
    tally = run.Tally(google);
    QCOMPARE(tally.pages, 2);
    QCOMPARE(tally.pagesWith[size_t(K::AiOverview)], 0);
    QCOMPARE(tally.pagesWith[size_t(K::AdsTop)], 1);
    QCOMPARE(run.OfPhrase(QStringLiteral("cats")).size(), 1);
    QCOMPARE(run.OfPhrase(QStringLiteral("dogs")).size(), 1);
}

// The blocks that came or went between two runs, only for pages both runs read and could see.
void TestSerpFeatures::featuresThatCameOrWent() {
    // The comparison is traced case by case. On cats/Google, the ads went with count 3 and the
    // questions came, while the related searches are in both runs, 8 against 6, which is no
    // change. On cats/Yandex, B could not see the page, so nothing is compared there. The two
    // changes come out as the ads that went, then the questions that came.
    const QString g = QStringLiteral("Google");
    const QString y = QStringLiteral("Яндекс");
    TSerpFeature yandexBlind = UnavailableFeature();
    yandexBlind.phrase = QStringLiteral("cats");
    yandexBlind.engine = y;
    const QList<TSerpFeature> a = {
        Line(QStringLiteral("cats"), g, K::AdsTop, 3), Line(QStringLiteral("cats"), g, K::RelatedSearches, 8),
        Line(QStringLiteral("cats"), y, K::AdsTop, 1), Line(QStringLiteral("dogs"), g, K::Video, 2)};
    const QList<TSerpFeature> b = {Line(QStringLiteral("cats"), g, K::PeopleAlsoAsk, 4),
                                   Line(QStringLiteral("cats"), g, K::RelatedSearches, 6), yandexBlind};
    // "dogs" has results in A only: B never read its page, so its video did not go.
    TComparisonRow dogs;
    dogs.phrase = QStringLiteral("dogs");
    dogs.engine = g;
    dogs.positionA = 1;
    // cats has no comparison row, yet its blocks are compared, because both runs hold features of
    // that page. The dogs row, with a position in A only, keeps its video out of the changes.
    const QList<TFeatureChange> changes = CompareFeatures(a, b, {dogs});
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].feature, K::AdsTop);
    QVERIFY(!changes[0].came);
    QCOMPARE(changes[0].count, 3);
    QCOMPARE(changes[1].feature, K::PeopleAlsoAsk);
    QVERIFY(changes[1].came);
    QCOMPARE(changes[1].engine, g);
    // A page without a block is read all the same when the run has its results.
    TComparisonRow dogsInB = dogs;
    // Once B also has results for dogs, B's lack of any dogs line means the video went. That
    // change comes first in the list.
    dogsInB.positionB = 2;
    const QList<TFeatureChange> withDogs = CompareFeatures(a, b, {dogsInB});
    QCOMPARE(withDogs.size(), 3);
    QCOMPARE(withDogs[0].phrase, QStringLiteral("dogs"));
    QCOMPARE(withDogs[0].feature, K::Video);
    QVERIFY(!withDogs[0].came);
}

// A run stored before regions were kept: its blocks carry no region (Google) or the old setting's
// code (Yandex), while the comparison put its results in the new run's one region. The same blocks
// on both sides are no change, and a block that came is counted once, in that region.
void TestSerpFeatures::featuresOfARunWithoutRegions() {
    const QString g = QStringLiteral("Google");
    const QString y = QStringLiteral("Яндекс");
    // Every row has results on both sides and carries B's region, which is the region the
    // comparison gives its results.
    const auto row = [](const QString& engine, const QString& region) {
        TComparisonRow r;
        r.phrase = QStringLiteral("cats");
        r.engine = engine;
        r.region = region;
        r.positionA = 1;
        r.positionB = 1;
        return r;
    };
    // Takes a copy of the line, so the original is left as it was.
    const auto inRegion = [](TSerpFeature f, const QString& region) {
        f.region = region;
        return f;
    };
    // Run A is the old one: its Google ads have no region and its Yandex ads carry 213. In B, the
    // same ads stand in regions "us" and "2".
    const QList<TSerpFeature> a = {
        Line(QStringLiteral("cats"), g, K::AdsTop, 2),
        inRegion(Line(QStringLiteral("cats"), y, K::AdsTop, 1), QStringLiteral("213"))};
    const QList<TSerpFeature> b = {
        inRegion(Line(QStringLiteral("cats"), g, K::AdsTop, 3), QStringLiteral("us")),
        inRegion(Line(QStringLiteral("cats"), y, K::AdsTop, 1), QStringLiteral("2")),
        inRegion(Line(QStringLiteral("cats"), y, K::Video, 2), QStringLiteral("2"))};
    // The Google ads (2 in A, 3 in B) and the Yandex ads (1 and 1) are no change, despite the
    // regions that differ. The video exists only in B's Yandex page, so it is the one change and
    // carries the row's region "2".
    const QList<TFeatureChange> changes =
        CompareFeatures(a, b, {row(g, QStringLiteral("us")), row(y, QStringLiteral("2"))});
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].engine, y);
    QCOMPARE(changes[0].region, QStringLiteral("2"));
    QCOMPARE(changes[0].feature, K::Video);
    QVERIFY(changes[0].came);
}

QTEST_GUILESS_MAIN(TestSerpFeatures)
#include "test_serp_features.moc"
