/*
 * Works out the kind of query a phrase is from its top pages. MakeQueryRules folds the configured
 * commercial words and marketplace hosts once; CommercialScore then gives each page points for its
 * schema types, prices, cart, title and H1 words, and host. QueryFigures counts the commercial
 * pages of the brief's competitor set into a rounded share, and picks an intent from that share
 * and the results page's signals. TopOverlap and GeoOf compare the hosts at positions 1-10 across
 * regions to say whether the top depends on the region.
 */
#include "analysis/QueryKinds.h"

#include "analysis/PhraseClusters.h"
#include "analysis/Terms.h"

#include <QUrl>

#include <cmath>

namespace {

bool IsCyrillic(QChar c) {
    return c.script() == QChar::Script_Cyrillic;
}

QString Folded(QString word) {
    // Lower-casing comes first, so a capital "Ё" also ends as "е".
    word = word.toLower();
    word.replace(u'ё', u'е');
    return word;
}

bool SellsByType(const QString& schemaTypes) {
    for (const QStringView type : QStringView(schemaTypes).split(u' ', Qt::SkipEmptyParts)) {
        if (type == u"Product" || type == u"Offer" || type == u"AggregateOffer")
            return true;
    }
    return false;
}

} // namespace

TQueryRules MakeQueryRules(const QStringList& words, const QStringList& marketplaces, double geoOverlap) {
    TQueryRules rules;
    for (const QString& written : words) {
        const QString word = Folded(written.trimmed());
        if (word.isEmpty())
            continue;
        // The first character decides the set: a word starting with a Cyrillic letter is kept as
        // its stem, so any inflected form matches it; any other word must match whole.
        if (IsCyrillic(word[0]))
            rules.stems.insert(TermStem(word));
        else
            rules.words.insert(word);
    }
    for (const QString& host : marketplaces) {
        QString h = host.trimmed().toLower();
        if (h.startsWith(QLatin1String("www.")))
            h.remove(0, 4);
        // Duplicates are dropped, and the first order is kept.
        if (!h.isEmpty() && !rules.marketplaces.contains(h))
            rules.marketplaces.append(h);
    }
    rules.geoOverlap = geoOverlap;
    return rules;
}

bool HasCommercialWord(const QString& text, const TQueryRules& rules) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!text[i].isLetterOrNumber()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        // A hyphen stays inside a word only when a letter or digit follows it: "buy-now!" gives
        // "buy-now", while "shop- " gives "shop".
        while (end < n && (text[end].isLetterOrNumber() ||
                           (text[end] == u'-' && end + 1 < n && text[end + 1].isLetterOrNumber())))
            ++end;
        const QString word = Folded(text.mid(i, end - i));
        i = end;
        if (rules.words.contains(word))
            return true;
        // Stems are tried only for Cyrillic-initial words, the same split MakeQueryRules made.
        if (!rules.stems.isEmpty() && IsCyrillic(word[0]) && rules.stems.contains(TermStem(word)))
            return true;
    }
    return false;
}

QString PageHost(const QString& url) {
    QString host = QUrl(url).host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

int CommercialScore(const TQueryPage& page, const TQueryRules& rules) {
    int score = 0;
    if (SellsByType(page.schemaTypes))
        score += 2;
    if (page.priceCount >= 1)
        score += 1;
    if (page.cart == 1)
        score += 1;
    bool word = HasCommercialWord(page.title, rules);
    // The title and the H1s together add at most one point; the H1s are read only until a word is
    // found.
    for (qsizetype i = 0; !word && i < page.h1s.size(); ++i)
        word = HasCommercialWord(page.h1s[i], rules);
    if (word)
        score += 1;
    if (!rules.marketplaces.isEmpty() && IsExcludedHost(PageHost(page.page.url), rules.marketplaces))
        score += 2;
    return score;
}

QString CommercialityOf(int share) {
    if (share < 30)
        return QStringLiteral("informational");
    if (share < 70)
        return QStringLiteral("mixed");
    return QStringLiteral("commercial");
}

TQueryFigures QueryFigures(const std::vector<TQueryPage>& top, const TSerpSignals& serp,
                           const TBriefSettings& brief, const TQueryRules& rules) {
    TQueryFigures figures;
    QString firstHost;
    QList<QString> topHosts; // positions 1-10
    for (const TQueryPage& page : top) {
        // topHosts takes every page at positions 1-10, whether or not it is in the competitor set.
        if (page.page.position >= 1 && page.page.position <= 10) {
            const QString host = PageHost(page.page.url);
            topHosts.append(host);
            if (page.page.position == 1)
                firstHost = host;
        }
        if (!InCompetitorSet(page.page, brief))
            continue;
        ++figures.pages;
        if (CommercialScore(page, rules) >= kCommercialScore)
            ++figures.commercialPages;
    }
    const bool enough = figures.pages >= kBriefMinPages;
    // With 1 commercial page of 8, (200 + 8) / 16 = 13, so 12.5 rounds up.
    if (enough) {
        // Half up on the exact ratio: 100 * c / p is a multiple of 0.5 only when it is exact.
        figures.share = int((200 * figures.commercialPages + figures.pages) / (2 * figures.pages));
        figures.commerciality = CommercialityOf(*figures.share);
    }
    figures.ads = serp.ads;
    const int ads = serp.ads.value_or(0);
    // firstHost is itself among topHosts, so the first result's host plus two more pages of the
    // top make it navigational.
    const bool navigational =
        (!firstHost.isEmpty() && topHosts.count(firstHost) >= 3) || serp.firstSitelinks >= 4;
    // A local pack wins over navigational, which wins over the share; below enough pages the
    // intent stays empty. Ads the source cannot see count as 0 for transactional.
    if (serp.local)
        figures.intent = QStringLiteral("local");
    else if (navigational)
        figures.intent = QStringLiteral("navigational");
    else if (!enough)
        figures.intent.clear();
    else if (*figures.share >= 70 && (serp.shopping || ads >= 3))
        figures.intent = QStringLiteral("transactional");
    else if (*figures.share >= 30)
        figures.intent = QStringLiteral("commercial");
    else
        figures.intent = QStringLiteral("informational");
    return figures;
}

std::optional<double> TopOverlap(const QList<QSet<QString>>& hostsPerRegion) {
    if (hostsPerRegion.size() < 2)
        return std::nullopt;
    double sum = 0;
    int pairs = 0;
    for (qsizetype a = 0; a < hostsPerRegion.size(); ++a) {
        for (qsizetype b = a + 1; b < hostsPerRegion.size(); ++b) {
            const QSet<QString>& x = hostsPerRegion[a];
            const QSet<QString>& y = hostsPerRegion[b];
            const qsizetype larger = std::max(x.size(), y.size());
            // The copy keeps x unchanged, since intersect works in place. Example: {a,b,c} and
            // {a,b} give 2 / 3.
            sum += larger == 0 ? 1.0 : double(QSet<QString>(x).intersect(y).size()) / double(larger);
            ++pairs;
        }
    }
    // There are at least two regions here, so pairs is at least 1.
    return sum / pairs;
}

QString GeoOf(double overlap, double threshold) {
    // An overlap exactly at the threshold counts as independent.
    return overlap < threshold ? QStringLiteral("dependent") : QStringLiteral("independent");
}
