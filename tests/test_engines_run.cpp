// A whole collection run of both engines against the local test engines: records, pages,
// tag rows and log lines.

#include "advice/BriefTables.h"
#include "collect/GoogleParser.h"
#include "collect/LogMessages.h"
#include "collect/PageRenderer.h"
#include "collect/RequestProfiles.h"
#include "collect/YandexParser.h"
#include "control/RunController.h"
#include "pages/SiteInfo.h"
#include "platform/net/InternetZone.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "settings/TOptions.h"
#include "support/RunWait.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"

#include <QtTest>

namespace {

// The engine names as they appear in the result table's engine column and at the start of log
// lines. Yandex's name is Cyrillic, so every comparison against rows and log text must use this
// exact string.
const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

// Holds one controller that runs over a temporary config. The helpers below read its main, tag and
// log tables by field name. Each test builds its own TRun, so no table contents carry over from
// one test to the next.
struct TRun {
    explicit TRun(const QByteArray& ini) {
        // The ini is written before the controller exists, so any settings the controller loads
        // when it is built come from this run's file.
        config.write(ini);
        // Each engine gets a factory that the controller calls with its host. Google's rows come
        // from TGParser and Yandex's from TYParser.
        controller = std::make_unique<TRunController>(
            [](IParserHost* host) { return std::make_unique<TGParser>(host); },
            [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    }

    // Returns false at once if Start refuses the phrases, as a bad region does. Otherwise it waits
    // up to msecs (60 s by default) for the run to end and returns what WaitForRunEnd reports.
    bool runToEnd(const QStringList& phrases, int msecs = 60000) {
        if (!controller->Start(phrases))
            return false;
        return WaitForRunEnd(*controller, msecs);
    }

    // Looks the field up by name on every call, so a misspelt field name fails here rather than in
    // the caller.
    QString text(int row, const char* field) const {
        TMemTable& t = controller->MainTable();
        return t.TextValue(row, t.FieldByName(QString::fromLatin1(field)));
    }
    qint32 number(int row, const char* field) const {
        TMemTable& t = controller->MainTable();
        return t.IntValue(row, t.FieldByName(QString::fromLatin1(field)));
    }
    // The result row of an engine, phrase and position, or -1.
    int row(const QString& engine, const QString& phrase, int num) const {
        // A linear scan that returns the first row whose engine, keyword and num all match. The
        // tests rely on each (engine, phrase, position) triple being unique.
        for (int r = 0; r < controller->MainTable().RecordCount(); ++r) {
            if (text(r, "engine") == engine && text(r, "keyword") == phrase && number(r, "num") == num)
                return r;
        }
        return -1;
    }
    // "name=value" of the page's tag rows of a result row, in stored order.
    QStringList tags(int row) const { return tagRows(row, false); }
    // The snippet highlights kept as tag rows of a result row, in stored order.
    QStringList highlights(int row) const { return tagRows(row, true); }
    // Tag rows point at their result row through parentid, which holds the result's record id.
    // RecIdOf maps a row index to that id.
    QStringList tagRows(int row, bool highlightRows) const {
        TMemTable& t = controller->TagTable();
        QStringList out;
        for (int r = 0; r < t.RecordCount(); ++r) {
            if (t.IntValue(r, t.FieldByName(QStringLiteral("parentid"))) != TMemTable::RecIdOf(row))
                continue;
            const QString name = t.TextValue(r, t.FieldByName(QStringLiteral("name")));
            const QString value = t.TextValue(r, t.FieldByName(QStringLiteral("Value")));
            // Highlight rows and ordinary page tags share one table and differ only by name, so
            // this single test splits them both ways.
            if ((name == kHighlightTagName) != highlightRows)
                continue;
            // Highlights give only the highlighted word. Page tags give "name=value", joined
            // without escaping, so a value that itself holds '=' (such as "Main = heading") stays
            // whole after the first '='.
            out << (highlightRows ? value : name + QLatin1Char('=') + value);
        }
        return out;
    }
    // Returns the Message column of every log row whose type matches, in table order. Duplicates
    // are kept, so callers can count repeated lines.
    QStringList log(TTypeLogMessage type) const {
        TMemTable& t = controller->LogTable();
        QStringList out;
        for (int r = 0; r < t.RecordCount(); ++r) {
            if (t.IntValue(r, t.FieldByName(QStringLiteral("type"))) == type)
                out << t.TextValue(r, t.FieldByName(QStringLiteral("Message")));
        }
        return out;
    }

    TempConfig config;
    // Declared after config, so the controller is destroyed first and the temporary config
    // outlives it.
    std::unique_ptr<TRunController> controller;
};

} // namespace

// Every slot builds its own TestEngines servers and TRun, so the tests share no state and can run
// in any order.
class TestEnginesRun : public QObject {
    Q_OBJECT
private slots:
    void twoPhrasesBothEngines();
    void pageFields_data();
    void pageFields();
    void snippetHighlightsKept();
    void mobileDeviceAsksAsPhone();
    void blockedAndEmptyAnswers();
    void resultPageCappedAtNumResults();
    void settingsChangedDuringRun();
    void browserWantedWithoutOne();
    void everyPhraseInEachRegion();
    void badRegionStopsTheRun();
};

void TestEnginesRun::twoPhrasesBothEngines() {
    TestEngines engines;
    TRun run(engines.configIni());
    // The first phrase is made of characters that mean something in a query string (&, #, +, =,
    // %). The second phrase ends in a space, which must survive to the engines.
    const QStringList phrases{QStringLiteral("H&M #1+2=3 100%"), QStringLiteral("Купить слона ")};
    QVERIFY(run.runToEnd(phrases));

    // Five organic results per engine and phrase: advertisements, relative links and headings of
    // the wrong class take no position.
    QCOMPARE(run.controller->MainTable().RecordCount(), 20);
    // Each entry is "path|title|description". Position num uses entry num-1.
    const QStringList expected = TestEngines::expectedResults();
    for (const QString& engine : {kGoogle, kYandex}) {
        for (const QString& phrase : phrases) {
            for (int num = 1; num <= expected.size(); ++num) {
                const int r = run.row(engine, phrase, num);
                QVERIFY2(r >= 0, qPrintable(engine + QLatin1Char(' ') + phrase + QString::number(num)));
                const QStringList parts = expected[num - 1].split(QLatin1Char('|'));
                // The url is checked only up to "?q=". What follows the path differs per phrase,
                // so it is not compared.
                QVERIFY(run.text(r, "url").startsWith(engines.baseUrl() + parts[0] + QStringLiteral("?q=")));
                QCOMPARE(run.text(r, "title"), parts[1]);
                QCOMPARE(run.text(r, "description"), parts[2]);
                QCOMPARE(run.number(r, "title_chars"), parts[1].size());
                QCOMPARE(run.number(r, "description_chars"), parts[2].size());
                // A path that contains "missing" is the one page the test servers answer with 404.
                // Every other page answers 200.
                QCOMPARE(run.number(r, "respcode"), parts[0].contains(QLatin1String("missing")) ? 404 : 200);
            }
        }
    }

    // The phrase reached the engines as data, not as query structure; Yandex got its region.
    for (const QString& query : engines.googleQueries() + engines.yandexQueries())
        QVERIFY2(query.contains(QLatin1String("H%26M%20%231%2B2%3D3%20100%25")) ||
                     query.contains(QLatin1String("%D0%9A%D1%83%D0%BF%D0%B8%D1%82%D1%8C%20")),
                 qPrintable(query));
    // Yandex queries end with the result count and the region, here the default lr=213.
    for (const QString& query : engines.yandexQueries())
        QVERIFY(query.endsWith(QLatin1String("&numdoc=10&lr=213")));
    for (const QString& query : engines.googleQueries())
        QVERIFY(query.endsWith(QLatin1String("&num=10")));

    // The info log counts below follow from 2 engines × 2 phrases × 5 results.
    const QStringList info = run.log(lmtInfo);
    for (const QString& engine : {kGoogle, kYandex}) {
        for (const QString& phrase : phrases)
            QVERIFY(info.contains(QStringLiteral("Сбор выдачи ") + engine +
                                  QStringLiteral(". Ключевое слово: ") + phrase));
        // Each engine reports "Количество: 5" once per phrase, so twice.
        QCOMPARE(info.count(engine + QStringLiteral(". Результаты выдачи получены. Количество: 5")), 2);
        // There are 10 page starts per engine (2 phrases × 5). One page per phrase is the missing
        // one, and it logs no completion, so 10 − 2 = 8 pages complete.
        QCOMPARE(info.filter(engine + QStringLiteral(". Начинаем парсить сайт ")).size(), 10);
        // Every page but the missing one completes.
        QCOMPARE(info.filter(engine + QStringLiteral(". Парсинг сайта завершен: ")).size(), 8);
        QCOMPARE(info.count(QStringLiteral("Парсинг результатов ") + engine + QStringLiteral(" завершен.")),
                 1);
    }
    const QStringList errors = run.log(lmtError);
    // There are 4 errors in all: one missing page per engine and phrase, 2 × 2.
    QCOMPARE(errors.size(), 4);
    for (const QString& e : errors)
        QVERIFY2(e.contains(QStringLiteral(". Ошибка выполнения запроса ")) &&
                     e.contains(QLatin1String("missing")),
                 qPrintable(e));
    // Progress steps once per result row, so it reaches the 20 rows and the maximum equals it.
    QCOMPARE(run.controller->ProgressPosition(), 20);
    QCOMPARE(run.controller->ProgressMaximum(), 20);
}

void TestEnginesRun::pageFields_data() {
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("siteTitle");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("textContains");
    QTest::addColumn<QStringList>("tags");

    // The keywords value starts with a space, and the description value is two meta descriptions,
    // each with a leading space. The tag rows keep each description separately, with its own name
    // case (description vs DESCRIPTION).
    QTest::addRow("full page") << 1 << QStringLiteral("Full page title") << QStringLiteral(" a, b")
                               << QStringLiteral(" First description Second  description")
                               << QStringLiteral("Some visible text.")
                               << QStringList{QStringLiteral("title=Full page title"),
                                              QStringLiteral("Keywords=a, b"),
                                              QStringLiteral("description=First description"),
                                              QStringLiteral("DESCRIPTION=Second  description"),
                                              QStringLiteral("H1=Main = heading"),
                                              QStringLiteral("H2=Second level"),
                                              QStringLiteral("H3=Third"),
                                              QStringLiteral("H4=Fourth"),
                                              QStringLiteral("H5=Fifth"),
                                              QStringLiteral("H6=Sixth")};
    // A page with no title still gets an empty title tag row. It has no heading or meta rows.
    QTest::addRow("page without title")
        << 2 << QString() << QString() << QString() << QStringLiteral("Only text")
        << QStringList{QStringLiteral("title=")};
    // A failed page has no pairs of its own, only why it failed: its status line.
    QTest::addRow("404 page") << 3 << QString() << QString() << QString() << QString()
                              << QStringList{QStringLiteral("failed=HTTP/1.1 404 Not Found")};
    QTest::addRow("meta refresh followed")
        << 4 << QStringLiteral("Refresh target") << QString() << QString() << QStringLiteral("Arrived")
        << QStringList{QStringLiteral("title=Refresh target"), QStringLiteral("H1=Arrived")};
    // The Cyrillic title must come through even though the page is not UTF-8.
    QTest::addRow("windows-1251 page")
        << 5 << QStringLiteral("Кириллица") << QString() << QString() << QStringLiteral("Привет, мир")
        << QStringList{QStringLiteral("title=Кириллица")};
}

void TestEnginesRun::pageFields() {
    QFETCH(int, num);
    QFETCH(QString, siteTitle);
    QFETCH(QString, keywords);
    QFETCH(QString, description);
    QFETCH(QString, textContains);
    QFETCH(QStringList, tags);

    TestEngines engines;
    TRun run(engines.configIni());
    // With one phrase "p", each engine's positions 1 to 5 map to the five data rows.
    QVERIFY(run.runToEnd({QStringLiteral("p")}));
    for (const QString& engine : {kGoogle, kYandex}) {
        const int r = run.row(engine, QStringLiteral("p"), num);
        QVERIFY(r >= 0);
        QCOMPARE(run.text(r, "SiteTitle"), siteTitle);
        QCOMPARE(run.number(r, "SiteTitle_chars"), siteTitle.size());
        // The table trims the meta texts, while the counts keep measuring what the page gave.
        QCOMPARE(run.text(r, "sitemeta_keyword"), keywords.trimmed());
        // For " a, b" the stored text is "a, b" (4 characters), but the count stays 5. For the
        // description, the count is the full 38 characters of the joined value.
        QCOMPARE(run.number(r, "sitemeta_keyword_chars"), keywords.size());
        QCOMPARE(run.text(r, "sitemeta_descr"), description.trimmed());
        QCOMPARE(run.number(r, "sitemeta_descr_chars"), description.size());
        const QString text = run.text(r, "plaintext");
        QVERIFY2(textContains.isEmpty() ? text.isEmpty() : text.contains(textContains), qPrintable(text));
        // The test pages hide text marked "hidden". None of it may reach plaintext.
        QVERIFY(!text.contains(QLatin1String("hidden")));
        QCOMPARE(run.number(r, "plaintext_chars"), text.size());
        // Tags are compared in stored order, so a change in the order tags are collected breaks
        // this check.
        QCOMPARE(run.tags(r), tags);
    }
}

void TestEnginesRun::snippetHighlightsKept() {
    TestEngines engines;
    TRun run(engines.configIni());
    QVERIFY(run.runToEnd({QStringLiteral("p")}));
    // Google marks a title word, Yandex two snippet words; the texts stay as they were shown.
    const int google = run.row(kGoogle, QStringLiteral("p"), 1);
    const int yandex = run.row(kYandex, QStringLiteral("p"), 1);
    QVERIFY(google >= 0 && yandex >= 0);
    QCOMPARE(run.highlights(google), QStringList{QStringLiteral("page")});
    QCOMPARE(run.text(google, "title"), QStringLiteral("Full page"));
    QCOMPARE(run.highlights(yandex), (QStringList{QStringLiteral("full"), QStringLiteral("page")}));
    QCOMPARE(run.text(yandex, "description"), QStringLiteral("Description of the full page."));
    // The second Google result has no marked words, so it has no highlight rows at all.
    QCOMPARE(run.highlights(run.row(kGoogle, QStringLiteral("p"), 2)), QStringList{});
}

void TestEnginesRun::mobileDeviceAsksAsPhone() {
    TestEngines engines;
    QByteArray ini = engines.configIni();
    // The key is inserted just before "[Yandex]", so it lands at the end of the section before it.
    // The checks below expect Google's requests to come as a phone.
    ini.replace("[Yandex]", "Device=mobile\n[Yandex]");
    TRun run(ini);
    QVERIFY(run.runToEnd({QStringLiteral("p")}));
    // There are 10 rows: 2 engines × 5 results for the one phrase.
    QCOMPARE(run.controller->MainTable().RecordCount(), 10);
    // Google's result page and its results' pages as a phone asks; Yandex's as before.
    int mobilePages = 0;
    int desktopPages = 0;
    // Requests to "/search?" are Google's result pages and requests to "/yandsearch?" are
    // Yandex's. Every other request is a result page fetch, and it must carry one of the two user
    // agents.
    for (const TestHttpServer::Request& r : engines.requests()) {
        const QByteArray agent = r.header("User-Agent");
        if (r.target.startsWith("/search?"))
            QCOMPARE(agent, QByteArray(MobileUserAgent));
        else if (r.target.startsWith("/yandsearch?"))
            QCOMPARE(agent, QByteArray(GetPageUserAgent));
        else if (agent == MobileUserAgent)
            ++mobilePages;
        else if (agent == GetPageUserAgent)
            ++desktopPages;
        else
            QFAIL(r.target.constData());
    }
    QVERIFY(mobilePages > 0);
    // Both engines list the same result pages, so the pages fetched with each agent must come out
    // equal in number.
    QCOMPARE(mobilePages, desktopPages);
}

void TestEnginesRun::blockedAndEmptyAnswers() {
    TestEngines engines;
    TRun run(engines.configIni());
    QVERIFY(run.runToEnd({QStringLiteral("blocked"), QStringLiteral("nothing")}));
    // Neither phrase yields a single result row.
    QCOMPARE(run.controller->MainTable().RecordCount(), 0);

    const QStringList info = run.log(lmtInfo);
    const QStringList errors = run.log(lmtError);
    for (const QString& engine : {kGoogle, kYandex}) {
        // A phrase without results is an ordinary answer with count 0 ...
        QCOMPARE(info.count(engine + QStringLiteral(". Результаты выдачи получены. Количество: 0")), 1);
        // ... a captcha is an error naming what came back.
        QCOMPARE(
            errors.count(engine + QStringLiteral(". Ошибка при получении результатов выдачи по ключевому "
                                                 "слову blocked")),
            1);
    }
    // The reasons live in the Exception column, not in Message. That column is read for every log
    // row, whatever its type.
    TMemTable& log = run.controller->LogTable();
    QStringList reasons;
    for (int r = 0; r < log.RecordCount(); ++r)
        reasons << log.TextValue(r, log.FieldByName(QStringLiteral("Exception")));
    QVERIFY(!reasons.filter(QStringLiteral("captcha")).isEmpty());
    QVERIFY(!reasons.filter(QStringLiteral("sorry")).isEmpty());
}

// A result page may list more results than were asked for (thousands, from a hostile page):
// only the first NumResults are taken and measured, and the log says how many were left.
void TestEnginesRun::resultPageCappedAtNumResults() {
    TestEngines engines;
    // The second argument makes NumResults 3, matching the "(3)" in the log line below.
    TRun run(engines.configIni(0, 3));
    QVERIFY(run.runToEnd({QStringLiteral("one")}));
    // There are 6 rows, 2 engines × 3. The page lists 5 results, so the "left out" line counts 5 −
    // 3 = 2.
    QCOMPARE(run.controller->MainTable().RecordCount(), 6);
    const QStringList expected = TestEngines::expectedResults();
    const QStringList info = run.log(lmtInfo);
    for (const QString& engine : {kGoogle, kYandex}) {
        for (int num = 1; num <= 3; ++num) {
            const int r = run.row(engine, QStringLiteral("one"), num);
            QVERIFY2(r >= 0, qPrintable(engine + QString::number(num)));
            QVERIFY(run.text(r, "url").startsWith(engines.baseUrl() + expected[num - 1].section(u'|', 0, 0)));
        }
        QCOMPARE(info.count(engine + QStringLiteral(". Результаты выдачи получены. Количество: 3")), 1);
        QCOMPARE(
            info.count(engine + QStringLiteral(". Результаты сверх NumResults (3) не взяты. Количество: 2")),
            1);
        // Only the 3 kept results have their pages fetched.
        QCOMPARE(info.filter(engine + QStringLiteral(". Начинаем парсить сайт ")).size(), 3);
    }
}

void TestEnginesRun::settingsChangedDuringRun() {
    TestEngines first;
    TestEngines second;
    // The run starts without runToEnd, so the test can act while the first phrase is still in
    // flight.
    TRun run(first.configIni(1));
    QVERIFY(run.controller->Start({QStringLiteral("one"), QStringLiteral("two")}));
    // As soon as the first phrase has been asked, point both engines elsewhere and ask for more.
    QTRY_VERIFY(first.googleQueries().size() == 1 && first.yandexQueries().size() == 1);
    // Both parsers are pointed at the second server mid-run. The second phrase must therefore go
    // there, while the first server sees only the first phrase.
    run.controller->GParser()->SetDomain(second.hostPort());
    run.controller->YParser()->SetDomain(second.hostPort());
    // NumResults is changed mid-run. The second server's queries must carry 50, so the count is
    // read per query, not fixed at Start.
    run.controller->Options().SetNumResults(50);
    QVERIFY(WaitForRunEnd(*run.controller));
    QCOMPARE(first.googleQueries().size(), 1);
    QCOMPARE(second.googleQueries().size(), 1);
    QCOMPARE(second.yandexQueries().size(), 1);
    QVERIFY(second.googleQueries().first().endsWith(QLatin1String("&num=50")));
    QVERIFY(second.yandexQueries().first().contains(QLatin1String("&numdoc=50&")));
}

void TestEnginesRun::browserWantedWithoutOne() {
    // The core registers no browser: the browser source fails its phrases, and pages asked to be
    // rendered are fetched as they are, said once per run.
    QVERIFY(PageRenderer() == nullptr);
    TestEngines engines;
    const QByteArray host = engines.hostPort().toLatin1();
    // Google asks for the browser source and pages ask to be rendered, while Yandex fetches
    // plainly. No renderer exists, so both requests fall back or fail.
    TRun run("[General]\nFreqRequests=0\n[Google]\nDomain=" + host +
             "\nSource=browser\n[Yandex]\nDomain=" + host + "\n[Pages]\nRender=browser\n");
    const QString phrase = QStringLiteral("слон");
    QVERIFY(run.runToEnd({phrase}));

    // Google fails its one phrase exactly once and contributes no rows. Yandex still produces all
    // its rows.
    QCOMPARE(run.log(lmtError).count(LogMessages::EngineFailed(kGoogle, phrase)), 1);
    // The render fallback is warned about exactly once, even though five pages asked for it.
    QCOMPARE(run.log(lmtWarning), QStringList{LogMessages::RenderUnavailable()});
    const QStringList expected = TestEngines::expectedResults();
    for (int num = 1; num <= expected.size(); ++num) {
        QCOMPARE(run.row(kGoogle, phrase, num), -1);
        const int r = run.row(kYandex, phrase, num);
        QVERIFY(r >= 0);
        // Yandex's pages were fetched plainly, so their status codes match the earlier run's.
        QCOMPARE(run.number(r, "respcode"), expected[num - 1].contains(QLatin1String("missing")) ? 404 : 200);
    }
}

void TestEnginesRun::everyPhraseInEachRegion() {
    TestEngines engines;
    QByteArray ini = engines.configIni();
    // The Google section gets "ru | us", with spaces around the bar, and Yandex gets "213|2". The
    // gl checks show that the spaces are dropped.
    ini.replace("\n[Yandex]\n", "\nRegion=ru | us\n[Yandex]\nRegion=213|2\n");
    TRun run(ini);
    const QStringList phrases{QStringLiteral("слон"), QStringLiteral("кит")};
    QVERIFY(run.runToEnd(phrases));

    // Each phrase once per region: Yandex's "lr" and Google's "gl" carry it.
    QCOMPARE(engines.yandexQueries().size(), 4);
    // There are 2 phrases × 2 regions, so 4 queries per engine, and each region's value appears on
    // 2 of them.
    QCOMPARE(engines.yandexQueries().filter(QRegularExpression(QStringLiteral("&lr=213$"))).size(), 2);
    QCOMPARE(engines.yandexQueries().filter(QRegularExpression(QStringLiteral("&lr=2$"))).size(), 2);
    QCOMPARE(engines.googleQueries().filter(QRegularExpression(QStringLiteral("&gl=ru$"))).size(), 2);
    QCOMPARE(engines.googleQueries().filter(QRegularExpression(QStringLiteral("&gl=us$"))).size(), 2);

    // Every row carries its region, and the groups, averages and briefs are per engine and region.
    TMemTable& table = run.controller->MainTable();
    // There are 40 rows: 2 engines × 2 regions × 2 phrases × 5 results. Each engine-and-region
    // group therefore holds 2 × 5 = 10 rows.
    QCOMPARE(table.RecordCount(), 40);
    QMap<QString, int> groups;
    for (int r = 0; r < table.RecordCount(); ++r)
        ++groups[EngineGroupOf(table, r)];
    const QMap<QString, int> expected{{QStringLiteral("Google · ru"), 10},
                                      {QStringLiteral("Google · us"), 10},
                                      {QStringLiteral("Яндекс · 2"), 10},
                                      {QStringLiteral("Яндекс · 213"), 10}};
    QCOMPARE(groups, expected);
    // The group order that ComputeAverages produces is fixed by the comparison below: Yandex
    // before Google, and within each engine the regions as listed.
    const TAverages averages = ComputeAverages(table);
    QStringList averaged;
    for (const TAverageLine& line : averages.groups)
        averaged << line.engine;
    QCOMPARE(averaged, (QStringList{QStringLiteral("Яндекс · 213"), QStringLiteral("Яндекс · 2"),
                                    QStringLiteral("Google · us"), QStringLiteral("Google · ru")}));
    const QList<TBrief> briefs =
        RunBriefs(table, run.controller->TagTable(), phrases, {}, {}, TBriefSettings());
    // There are 8 briefs, which equals 2 phrases × 4 engine-and-region groups. The first brief's
    // first row names Yandex and ends with region 213.
    QCOMPARE(briefs.size(), 8);
    QCOMPARE(BriefRowsOf(briefs.first()).first().last(), QStringLiteral("213"));
    QCOMPARE(BriefRowsOf(briefs.first()).first().at(1), kYandex);
    // The progress counts a phrase once it is asked in every region.
    QCOMPARE(run.controller->Counts().phrasesDone, 2);
    // The maximum counts result rows across every region (40), while phrasesDone counts each
    // phrase once.
    QCOMPARE(run.controller->ProgressMaximum(), 40);
}

void TestEnginesRun::badRegionStopsTheRun() {
    TestEngines engines;
    QByteArray ini = engines.configIni();
    // "Moscow" is not a numeric region, which makes the whole region list invalid.
    ini.replace("\n[Yandex]\n", "\n[Yandex]\nRegion=213|Moscow\n");
    TRun run(ini);
    // Start rejects the run before any query is sent, so neither server receives a request.
    QVERIFY(!run.controller->Start({QStringLiteral("слон")}));
    QVERIFY(engines.yandexQueries().isEmpty() && engines.googleQueries().isEmpty());
    const QStringList errors = run.log(lmtError);
    // There is exactly one error row, and it names the section key and the bad value.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("[Yandex] Region")) &&
                 errors.first().contains(QLatin1String("Moscow")),
             qPrintable(errors.first()));
}

// Runs the test object without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestEnginesRun)
#include "test_engines_run.moc"
