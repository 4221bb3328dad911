// Where my sites stand across runs: domains and followed sites, the positions of a phrase (failed,
// not in the top, subdomains, two pages, wrong page), the rows across runs, visibility under each
// curve, the domains of the top, the changes worth a look, and the [Sites] settings.

#include "analysis/Positions.h"
#include "app/outputs/PositionWriters.h"
#include "settings/SitesSettings.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One phrase: u"KEYWORD[=FREQ] ITEM ITEM ..."_s where the items fill positions 1, 2, ... (u"a.ru/x"_s
// stands for https://a.ru/x, u"-"_s for a page of a domain of its own nobody follows), u"!"_s marks the
// phrase failed and u"my:ADDRESS"_s gives my page.
TPhraseResults Phrase(const QString& text) {
    TPhraseResults phrase;
    const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    const QStringList name = tokens.value(0).split(u'=');
    phrase.key = {name[0], QStringLiteral("Google"), QString(), QStringLiteral("desktop")};
    if (name.size() > 1)
        phrase.frequency = name[1].toLongLong();
    int position = 1;
    for (const QString& token : tokens.mid(1)) {
        if (token == u"!") {
            phrase.failed = true;
        } else if (token.startsWith(QStringLiteral("my:"))) {
            phrase.myPage = QStringLiteral("https://") + token.mid(3);
        } else {
            const QString url = token == u"-" ? QStringLiteral("https://other%1.org/").arg(position)
                                              : QStringLiteral("https://") + token;
            phrase.results.append({position++, url});
        }
    }
    return phrase;
}

TRunResults Run(qint64 id, const QStringList& phrases) {
    TRunResults run;
    run.id = id;
    run.started = QDateTime(QDate(2026, 1, int(id)), QTime(6, 0));
    for (const QString& p : phrases)
        run.phrases << Phrase(p);
    return run;
}

const TSiteList kSites{{QStringLiteral("site.ru")}, {QStringLiteral("rival.com")}};

// A position as the tests write it: u"3"_s, u"not in top"_s, u"failed"_s.
QString Shown(const TSitePosition& p) {
    switch (p.status) {
    case TPositionStatus::Position:
        return QString::number(p.position);
    case TPositionStatus::NotInTop:
        return QStringLiteral("not in top");
    case TPositionStatus::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString Shown(const std::optional<int>& value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

class TestPositions final : public QObject {
    Q_OBJECT

private slots:
    void domains_data();
    void domains();
    void domainsAsQUrlReadsThem_data();
    void domainsAsQUrlReadsThem();
    void phrasePositions_data();
    void phrasePositions();
    void rowsAcrossRuns();
    void rowsOfEveryFollowedSite();
    void overviewAsEachAlone();
    void resultUrls_data();
    void resultUrls();
    void visibility_data();
    void visibility();
    void topDomainsCounts();
    void changes_data();
    void changes();
    void changeNamesItsRegion_data();
    void changeNamesItsRegion();
    void settings_data();
    void settings();
};

void TestPositions::domains_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("site"); // the matched entry, u"mine:"_s or u"rival:"_s before it; empty: none
    QTest::addRow("www and case dropped")
        << u"https://WWW.Site.RU/a?b"_s << u"site.ru"_s << u"mine:site.ru"_s;
    QTest::addRow("subdomain gathered")
        << u"http://shop.site.ru/x"_s << u"shop.site.ru"_s << u"mine:site.ru"_s;
    QTest::addRow("a longer name is not a subdomain") << u"https://notsite.ru/"_s << u"notsite.ru"_s << u""_s;
    QTest::addRow("competitor") << u"https://m.rival.com/"_s << u"m.rival.com"_s << u"rival:rival.com"_s;
    QTest::addRow("no host") << u"not a url"_s << u""_s << u""_s;
}

void TestPositions::domains() {
    QFETCH(QString, url);
    QFETCH(QString, domain);
    QFETCH(QString, site);
    QCOMPARE(ResultDomain(url), domain);
    const auto match = MatchSite(domain, kSites);
    QCOMPARE(match ? (match->mine ? u"mine:" : u"rival:") + match->name : QString(), site);
}

// The domain of addresses on the edge of the plain scan is the host QUrl reads in them.
void TestPositions::domainsAsQUrlReadsThem_data() {
    QTest::addColumn<QString>("url");
    for (const QString& url : {
             u"https://site.ru"_s,
             u"  HTTP://Www.Site.Ru?q#f  "_s,
             u"https://www.ru/"_s,
             u"https://www./"_s,
             u"https://user:pw@site.ru/"_s,
             u"https://site.ru:8080/a"_s,
             u"https://site.ru:99999/a"_s,
             u"https://192.168.0.1/a"_s,
             u"https://0x7f.1/"_s,
             u"https://127.1/"_s,
             u"https://[::1]/"_s,
             u"https://xn--d1acufc.xn--p1ai/"_s,
             u"https://пример.рф/путь"_s,
             u"https://site..ru/"_s,
             u"https://.site.ru/"_s,
             u"https://site.ru./"_s,
             u"https://-site.ru/"_s,
             u"https://ab--cd.ru/"_s,
             u"https://site_1.ru/"_s,
             u"https://site.ru\\path"_s,
             u"https://si%41te.ru/"_s,
             u"https:///path"_s,
             u"https:site.ru/"_s,
             u"ftp://site.ru/"_s,
             u"//site.ru/x"_s,
             u"site.ru/x"_s,
             u"https://site.ru/a b"_s,
             u"https://%s.ru/"_s,
             u""_s,
         })
        QTest::addRow("%s", qPrintable(url)) << url;
}

void TestPositions::domainsAsQUrlReadsThem() {
    QFETCH(QString, url);
    QString expected = QUrl(url.trimmed()).host().toLower();
    if (expected.startsWith(u"www."_s))
        expected.remove(0, 4);
    QCOMPARE(ResultDomain(url), expected);
    // The history's read scans the address's UTF-8 bytes first: where the scan takes an address,
    // it must find the same domain.
    const QByteArray utf8 = url.toUtf8();
    if (const auto host = PlainResultHost(utf8))
        QCOMPARE(PlainHostDomain(*host), expected);
}

void TestPositions::phrasePositions_data() {
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("mine");  // position of site.ru
    QTest::addColumn<QString>("url");   // its URL
    QTest::addColumn<QString>("notes"); // u"two pages"_s, u"wrong page"_s
    QTest::addColumn<QString>("rival");
    QTest::addRow("best of the subdomains")
        << u"p - shop.site.ru/x - - site.ru/y my:site.ru/y"_s << u"2"_s << u"https://shop.site.ru/x"_s
        << u"two pages, wrong page"_s << u"not in top"_s;
    QTest::addRow("same page despite www and final slash")
        << u"p rival.com site.ru/a my:www.site.ru/a/"_s << u"2"_s << u"https://site.ru/a"_s << u""_s
        << u"1"_s;
    QTest::addRow("second page beyond 10 is not two pages")
        << u"p - - site.ru/a - - - - - - - - site.ru/b"_s << u"3"_s << u"https://site.ru/a"_s << u""_s
        << u"not in top"_s;
    QTest::addRow("no page given is never wrong")
        << u"p site.ru/z"_s << u"1"_s << u"https://site.ru/z"_s << u""_s << u"not in top"_s;
    QTest::addRow("not in the top") << u"p - - rival.com/q"_s << u"not in top"_s << u""_s << u""_s << u"3"_s;
    QTest::addRow("failed") << u"p !"_s << u"failed"_s << u""_s << u""_s << u"failed"_s;
}

void TestPositions::phrasePositions() {
    QFETCH(QString, phrase);
    const QList<TSitePosition> positions = PhrasePositions(Phrase(phrase), kSites);
    QCOMPARE(positions.size(), 2);
    const TSitePosition& mine = positions[0];
    QVERIFY(mine.mine);
    QCOMPARE(mine.domain, QStringLiteral("site.ru"));
    QTEST(Shown(mine), "mine");
    QTEST(mine.url, "url");
    QStringList notes;
    if (mine.twoPages)
        notes << QStringLiteral("two pages");
    if (mine.wrongPage)
        notes << QStringLiteral("wrong page");
    QTEST(notes.join(QStringLiteral(", ")), "notes");
    QVERIFY(!positions[1].mine);
    QTEST(Shown(positions[1]), "rival");
}

// Four runs; the third is stopped before phrase u"b"_s, the second failed phrase u"a"_s: a failed line is
// listed without a change, the not-collected one has no line and the change skips it.
void TestPositions::rowsAcrossRuns() {
    const QList<TRunResults> runs{
        Run(1, {u"a - - - - site.ru/1"_s, u"b - site.ru/2"_s}),
        Run(2, {u"a !"_s, u"b site.ru/2"_s}),
        Run(3, {u"a - - site.ru/1"_s}),
        Run(4, {u"a - - - site.ru/1"_s, u"b - - - - - - - - - - - rival.com/"_s}),
    };
    const TSiteList mineOnly{{QStringLiteral("site.ru")}, {}};
    const QList<TPositionRow> rows = PositionRows(runs, mineOnly);
    QStringList shown;
    for (const TPositionRow& r : rows)
        shown << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(r.key.keyword, QString::number(r.runId), Shown(r.site), Shown(r.change),
                          Shown(r.best));
    const QStringList expected{
        u"a 1 5  3"_s, u"a 2 failed  3"_s, u"a 3 3  3"_s,          u"a 4 4 -1 3"_s,
        u"b 1 2  1"_s, u"b 2 1 1 1"_s,     u"b 4 not in top  1"_s,
    };
    QCOMPARE(shown, expected);
    QCOMPARE(rows[0].worst, std::optional<int>(5));
    // The same page at another position is no new URL; another page is.
    QVERIFY(!rows[2].urlChanged && !rows[3].urlChanged);
}

// Mine and a competitor over runs that list the phrases in different orders: one group per phrase
// and followed domain in order of first appearance, each oldest run first, with a failed phrase, one
// a run never reached, a subdomain, two pages, a wrong page, a changed URL and a tie between runs.
void TestPositions::rowsOfEveryFollowedSite() {
    const QList<TRunResults> runs{
        Run(1, {u"b - site.ru/1 rival.com/ shop.site.ru/2"_s, u"a rival.com/x site.ru/a"_s}),
        Run(2, {u"a !"_s, u"c site.ru/z"_s, u"b rival.com/ - site.ru/1 my:site.ru/9"_s}),
        Run(3, {u"b site.ru/1 site.ru/2 rival.com/y"_s, u"a - - - - - - - - - - - site.ru/a"_s}),
        Run(4, {u"c - rival.com/ site.ru/z"_s, u"a site.ru/b rival.com/x"_s}),
    };
    QStringList shown;
    for (const TPositionRow& r : PositionRows(runs, kSites))
        shown << u"%1 %2 %3: %4 %5 change %6 best %7 worst %8%9%10%11"_s.arg(
            r.key.keyword, QString::number(r.runId), r.site.domain, Shown(r.site), r.site.url,
            Shown(r.change), Shown(r.best), Shown(r.worst), r.urlChanged ? u" url changed"_s : QString(),
            r.site.twoPages ? u" two pages"_s : QString(), r.site.wrongPage ? u" wrong page"_s : QString());
    const QStringList expected{
        u"b 1 site.ru: 2 https://site.ru/1 change  best 1 worst 3 two pages"_s,
        u"b 2 site.ru: 3 https://site.ru/1 change -1 best 1 worst 3 wrong page"_s,
        u"b 3 site.ru: 1 https://site.ru/1 change 2 best 1 worst 3 two pages"_s,
        u"b 1 rival.com: 3 https://rival.com/ change  best 1 worst 3"_s,
        u"b 2 rival.com: 1 https://rival.com/ change 2 best 1 worst 3"_s,
        u"b 3 rival.com: 3 https://rival.com/y change -2 best 1 worst 3 url changed"_s,
        u"a 1 site.ru: 2 https://site.ru/a change  best 1 worst 12"_s,
        u"a 2 site.ru: failed  change  best 1 worst 12"_s,
        u"a 3 site.ru: 12 https://site.ru/a change  best 1 worst 12"_s,
        u"a 4 site.ru: 1 https://site.ru/b change 11 best 1 worst 12 url changed"_s,
        u"a 1 rival.com: 1 https://rival.com/x change  best 1 worst 2"_s,
        u"a 2 rival.com: failed  change  best 1 worst 2"_s,
        u"a 3 rival.com: not in top  change  best 1 worst 2"_s,
        u"a 4 rival.com: 2 https://rival.com/x change  best 1 worst 2"_s,
        u"c 2 site.ru: 1 https://site.ru/z change  best 1 worst 3"_s,
        u"c 4 site.ru: 3 https://site.ru/z change -2 best 1 worst 3"_s,
        u"c 2 rival.com: not in top  change  best 2 worst 2"_s,
        u"c 4 rival.com: 2 https://rival.com/ change  best 2 worst 2"_s,
    };
    QCOMPARE(shown, expected);
}

// The rows and the top's domains worked out together are those each gives alone, over runs with a
// failed phrase, a phrase a stopped run never reached, ties, a subdomain and two pages.
void TestPositions::overviewAsEachAlone() {
    const QList<TRunResults> runs{
        Run(1, {u"a - - - - site.ru/1"_s, u"b - site.ru/2 shop.site.ru/3 rival.com/"_s}),
        Run(2, {u"a !"_s, u"b site.ru/2 x.com y.com"_s}),
        Run(3, {u"a - - site.ru/1"_s}),
        Run(4, {u"a=20 rival.com/a - - site.ru/1"_s, u"b=5 x.com y.com rival.com/"_s}),
    };
    const QList<double> weights = CurveWeights(TVisibilityCurve::Ctr2019);
    const auto rowText = [](const QList<TPositionRow>& rows) {
        QStringList out;
        for (const TPositionRow& r : rows)
            out << u"%1 %2 %3 %4 %5 %6 %7 %8 %9"_s.arg(
                r.key.keyword, QString::number(r.runId), r.site.domain, Shown(r.site), r.site.url,
                Shown(r.change), Shown(r.best), Shown(r.worst), r.site.twoPages ? u"two"_s : u"one"_s);
        return out;
    };
    const auto topText = [](const QList<TDomainVisibility>& top) {
        QStringList out;
        for (const TDomainVisibility& v : top)
            out << u"%1 %2 %3 %4 %5"_s.arg(v.domain, QString::number(v.visibility, 'f', 6),
                                           QString::number(v.top3), QString::number(v.top10),
                                           v.mine ? u"mine"_s : QString());
        return out;
    };
    const TPositionsOverview overview = PositionsOverview(runs, kSites, weights);
    QCOMPARE(rowText(overview.rows), rowText(PositionRows(runs, kSites)));
    QCOMPARE(overview.visibility.size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i)
        QCOMPARE(topText(overview.visibility[i]), topText(TopDomains(runs[i], kSites, weights)));
    QVERIFY(!overview.rows.isEmpty() && !overview.visibility.back().isEmpty());
}

// A result's address reads back as the text it was made of, or as the UTF-8 of its slice of a
// shared block: null stays null, empty stays empty, and text that is not valid UTF-16 is kept.
void TestPositions::resultUrls_data() {
    QTest::addColumn<QString>("text");
    QTest::addRow("null") << QString();
    QTest::addRow("empty") << u""_s;
    QTest::addRow("plain") << u"https://site.ru/a?b=1#c"_s;
    QTest::addRow("international") << u"https://пример.рф/путь"_s;
    QTest::addRow("lone surrogate") << (u"https://a.ru/"_s + QChar(0xD800));
}

void TestPositions::resultUrls() {
    QFETCH(QString, text);
    const TResultUrl own(text);
    QCOMPARE(own.isNull(), text.isNull());
    QCOMPARE(own.toString().isNull(), text.isNull());
    QCOMPARE(own.toString(), text);
    QCOMPARE(QString(TRankedResult(1, text).url), text);
    if (text.isNull())
        return;
    // A slice between two other addresses of the block.
    const QByteArray utf8 = text.toUtf8();
    const QByteArray block = "https://before.ru/" + utf8 + "https://after.ru/";
    const TResultUrl slice(block, 18, utf8.size());
    QVERIFY(!slice.isNull() && !slice.toString().isNull());
    QCOMPARE(slice.toString(), QString::fromUtf8(utf8));
}

void TestPositions::visibility_data() {
    QTest::addColumn<int>("curve");
    QTest::addColumn<QString>("weights");
    QTest::addColumn<QStringList>("expected"); // u"domain visibility"_s in the order of the list
    // p1 (f 10): site.ru 1, x.com 2, y.com 3; p2 (f 30): x.com 1, y.com 2, z.com 3, shop.site.ru 4;
    // p3 failed (f 100) is left out of both sums.
    QTest::addRow("weights, tie by name")
        << int(TVisibilityCurve::Weights) << QString()
        << QStringList{u"x.com 100.00"_s, u"y.com 100.00"_s, u"site.ru 88.75"_s, u"z.com 75.00"_s};
    QTest::addRow("ctr-2019") << int(TVisibilityCurve::Ctr2019) << QString()
                              << QStringList{u"x.com 94.48"_s, u"y.com 73.19"_s, u"site.ru 57.18"_s,
                                             u"z.com 44.24"_s};
    QTest::addRow("custom, zero beyond the list")
        << int(TVisibilityCurve::Custom) << QStringLiteral("1, 0.5")
        << QStringList{u"x.com 87.50"_s, u"y.com 37.50"_s, u"site.ru 25.00"_s, u"z.com 0.00"_s};
}

void TestPositions::visibility() {
    QFETCH(int, curve);
    QFETCH(QString, weights);
    QFETCH(QStringList, expected);
    QStringList problems;
    const TSitesSettings s =
        ParseSitesSettings(QStringLiteral("site.ru"), QString(), VisibilityCurveName(TVisibilityCurve(curve)),
                           weights, QString(), &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u';')));
    const TRunResults run = Run(1, {u"p1=10 site.ru/a x.com y.com"_s,
                                    u"p2=30 x.com y.com/1 z.com shop.site.ru/b y.com/2"_s, u"p3=100 !"_s});
    const QList<TDomainVisibility> top =
        TopDomains(run, {s.mine, s.competitors}, CurveWeights(s.curve, s.weights));
    QStringList shown;
    for (const TDomainVisibility& v : top)
        shown << v.domain + u' ' + QString::number(v.visibility, 'f', 2);
    QCOMPARE(shown, expected);
}

// Counts of the top: phrases in positions 1-3 and 1-10, the mean position there, mine marked, and
// a domain whose only result lies beyond 10 left out though it weighs in the sums.
void TestPositions::topDomainsCounts() {
    const TRunResults run = Run(1, {u"p1 site.ru/a - - - - - - - - - far.net"_s,
                                    u"p2 - - - - blog.site.ru far.net"_s, u"p3 - site.ru/c"_s});
    const QList<TDomainVisibility> top = TopDomains(run, kSites, CurveWeights(TVisibilityCurve::Weights));
    const auto site =
        std::find_if(top.begin(), top.end(), [](const auto& v) { return v.domain == u"site.ru"; });
    QVERIFY(site != top.end());
    QVERIFY(site->mine);
    QCOMPARE(site->top3, 2);
    QCOMPARE(site->top10, 3);
    QCOMPARE(QString::number(site->meanPosition, 'f', 2), QStringLiteral("2.67"));
    // 100 * (1 + 0.6 + 1) / 3
    QCOMPARE(QString::number(site->visibility, 'f', 2), QStringLiteral("86.67"));
    const auto far =
        std::find_if(top.begin(), top.end(), [](const auto& v) { return v.domain == u"far.net"; });
    QVERIFY(far != top.end());
    QCOMPARE(far->top10, 1);
    QVERIFY(!far->mine);
    QCOMPARE(top.front().domain, QStringLiteral("site.ru"));
}

void TestPositions::changes_data() {
    QTest::addColumn<QStringList>(
        "runs"); // one phrase u"p"_s per run; u"-"_s alone: the run never reached it
    QTest::addColumn<QStringList>("expected");
    const auto at = [](int position, const QString& url) -> QString {
        QString text = QStringLiteral("p");
        for (int i = 1; i < position; ++i)
            text += QStringLiteral(" -");
        return text + u' ' + url;
    };
    QTest::addRow("4 to 14 is a drop and leaves the top 10")
        << QStringList{at(4, u"site.ru/a"_s), at(14, u"site.ru/a"_s)}
        << QStringList{u"site.ru drop 4 14"_s, u"site.ru left_top10 4 14"_s};
    QTest::addRow("a fall below the drop is nothing")
        << QStringList{at(4, u"site.ru/a"_s), at(8, u"site.ru/a"_s)} << QStringList{};
    QTest::addRow("a fall beyond 20 is no drop") << QStringList{at(3, u"site.ru/a"_s), at(25, u"site.ru/a"_s)}
                                                 << QStringList{u"site.ru left_top10 3 25"_s};
    QTest::addRow("gone from the results leaves the top 10")
        << QStringList{at(5, u"site.ru/a"_s), u"p - -"_s}
        << QStringList{u"site.ru left_top10 5 not in top"_s};
    QTest::addRow("url changed") << QStringList{at(2, u"site.ru/a"_s), at(2, u"site.ru/b"_s)}
                                 << QStringList{u"site.ru url_changed 2 2"_s};
    QTest::addRow("competitor enters the top 3")
        << QStringList{at(5, u"rival.com/"_s), at(2, u"rival.com/"_s)}
        << QStringList{u"rival.com competitor_top3 5 2"_s};
    QTest::addRow("competitor already there")
        << QStringList{at(2, u"rival.com/"_s), at(1, u"rival.com/"_s)} << QStringList{};
    QTest::addRow("failed before is no change")
        << QStringList{u"p !"_s, at(1, u"rival.com/"_s)} << QStringList{};
    QTest::addRow("failed after is no change")
        << QStringList{at(1, u"site.ru/a"_s), u"p !"_s} << QStringList{};
    QTest::addRow("an older run is not looked up past a failed one")
        << QStringList{at(1, u"site.ru/a"_s), u"p !"_s, at(15, u"site.ru/a"_s)} << QStringList{};
    QTest::addRow("a run that never reached the phrase is skipped")
        << QStringList{at(1, u"site.ru/a"_s), u"-"_s, at(12, u"site.ru/a"_s)}
        << QStringList{u"site.ru drop 1 12"_s, u"site.ru left_top10 1 12"_s};
    QTest::addRow("no earlier run") << QStringList{at(30, u"site.ru/a"_s)} << QStringList{};
}

void TestPositions::changes() {
    QFETCH(QStringList, runs);
    QList<TRunResults> stored;
    for (qsizetype i = 0; i < runs.size(); ++i)
        stored << (runs[i] == u"-" ? Run(i + 1, {}) : Run(i + 1, {runs[i]}));
    QStringList shown;
    for (const TSiteChange& c : PositionChanges(stored, stored.size() - 1, kSites, 5))
        shown << QStringLiteral("%1 %2 %3 %4")
                     .arg(c.after.domain, ChangeKindName(c.kind), Shown(c.before), Shown(c.after));
    QTEST(shown, "expected");
}

void TestPositions::changeNamesItsRegion_data() {
    QTest::addColumn<QStringList>("regions"); // the regions the runs asked Google in
    QTest::addColumn<QStringList>("engines"); // as each change's text names the engine
    QTest::addRow("two regions") << QStringList{u"213"_s, u"2"_s}
                                 << QStringList{u"(Google · 213)"_s, u"(Google · 2)"_s};
    QTest::addRow("one region") << QStringList{u"213"_s} << QStringList{u"(Google)"_s};
}

// Site.ru leaves the top 10 in every region the runs asked: with several regions each change
// names its own, so that two changes of one phrase and engine do not read alike.
void TestPositions::changeNamesItsRegion() {
    QFETCH(QStringList, regions);
    QFETCH(QStringList, engines);
    QList<TRunResults> runs{Run(1, {}), Run(2, {})};
    for (const QString& region : regions) {
        runs[0].phrases << Phrase(u"p site.ru/a"_s);
        runs[1].phrases << Phrase(u"p - - - - - - - - - - - site.ru/a"_s);
        runs[0].phrases.back().key.region = runs[1].phrases.back().key.region = region;
    }
    const QList<TSiteChange> changes = PositionChanges(runs, 1, kSites, 20);
    QCOMPARE(changes.size(), regions.size());
    for (qsizetype i = 0; i < changes.size(); ++i)
        QVERIFY2(ChangeText(changes[i]).contains(u"\"p\" "_s + engines[i] + u':'),
                 qPrintable(ChangeText(changes[i])));
}

void TestPositions::settings_data() {
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("curve");
    QTest::addColumn<QString>("weights");
    QTest::addColumn<QString>("alertDrop");
    QTest::addColumn<QString>("problem"); // the key the problem names; empty: none
    QTest::addColumn<QStringList>("domains");
    QTest::addRow("entries cleaned") << u" https://WWW.Site.ru/path , shop.example.com., site.ru"_s << u""_s
                                     << u""_s << u""_s << u""_s
                                     << QStringList{u"site.ru"_s, u"shop.example.com"_s};
    QTest::addRow("unknown curve") << u""_s << u"ctr-2020"_s << u""_s << u""_s << u"[Sites] Curve"_s
                                   << QStringList{};
    QTest::addRow("weight not a number")
        << u""_s << u"custom"_s << u"1,x"_s << u""_s << u"[Sites] Weights"_s << QStringList{};
    QTest::addRow("custom without weights")
        << u""_s << u"custom"_s << u""_s << u""_s << u"[Sites] Weights"_s << QStringList{};
    QTest::addRow("drop below 1") << u""_s << u""_s << u""_s << u"0"_s << u"[Sites] AlertDrop"_s
                                  << QStringList{};
    QTest::addRow("drop not a number")
        << u""_s << u""_s << u""_s << u"five"_s << u"[Sites] AlertDrop"_s << QStringList{};
}

void TestPositions::settings() {
    QFETCH(QString, mine);
    QFETCH(QString, curve);
    QFETCH(QString, weights);
    QFETCH(QString, alertDrop);
    QFETCH(QString, problem);
    QStringList problems;
    const TSitesSettings s = ParseSitesSettings(mine, QString(), curve, weights, alertDrop, &problems);
    QTEST(s.mine, "domains");
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u';')));
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].startsWith(problem), qPrintable(problems[0]));
    }
}

QTEST_GUILESS_MAIN(TestPositions)
#include "test_positions.moc"
