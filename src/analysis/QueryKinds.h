#pragma once

#include "analysis/Brief.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What kind of query a phrase is, counted openly from the pages of its top: how many of them
// sell, what the results page shows around them, and whether the top changes from region to
// region. Plain functions over plain structs; `advice/` feeds them a run.

// The words and hosts that make a page commercial, and the overlap below which a phrase
// depends on the region.
struct TQueryRules {
    QSet<QString> words;      // lower-case whole words (English and other non-Cyrillic words)
    QSet<QString> stems;      // Snowball stems of the Russian words, matched in any form
    QStringList marketplaces; // lower-case hosts; their sub-domains count too
    double geoOverlap = 0.6;
};

// The rules from a list of commercial words (lower case, "ё" read as "е"), the marketplaces (as
// written: trimmed, lower-cased, a leading "www." taken off, each once) and the geo threshold.
TQueryRules MakeQueryRules(const QStringList& words, const QStringList& marketplaces, double geoOverlap);

// One page of a phrase's top as the query kind reads it: the brief's page (position, URL,
// failed, left out) and the page's facts.
struct TQueryPage {
    TBriefPage page;
    QString schemaTypes;
    int priceCount = 0;
    int cart = 0;
    QString title;   // the page's own title
    QStringList h1s; // the texts of its H1 headings
};

// The page's points: Product, Offer or AggregateOffer in its types +2; a price +1; a cart +1;
// a commercial word in its title or an H1 +1; a marketplace host +2. Two or more make a
// commercial page.
inline constexpr int kCommercialScore = 2;
int CommercialScore(const TQueryPage& page, const TQueryRules& rules);

// Whether `text` holds one of the rules' words as a whole word (any case, Russian in any form).
bool HasCommercialWord(const QString& text, const TQueryRules& rules);

// The host of `url`, lower case, without a leading "www."; empty for no address.
QString PageHost(const QString& url);

// What the results page of one phrase, engine and region showed around the links.
struct TSerpSignals {
    std::optional<int> ads; // ads_top + ads_bottom; none where the source cannot see them
    bool shopping = false;
    bool local = false;     // a local pack or Yandex's organisations
    int firstSitelinks = 0; // the sitelinks of the first result
};

// The figures of one phrase, engine and region.
struct TQueryFigures {
    int pages = 0;            // pages of the brief's competitor set
    int commercialPages = 0;  // of those, commercial ones
    std::optional<int> share; // 100 x commercial / pages, half up; none below 3 pages
    QString commerciality;    // "informational", "mixed", "commercial"; empty below 3 pages
    std::optional<int> ads;
    QString intent; // "local", "navigational", "transactional", "commercial", "informational", or empty
};

// The figures of one top (`top`: every result of the phrase, engine and region; the competitor
// set is taken from it by `brief`).
TQueryFigures QueryFigures(const std::vector<TQueryPage>& top, const TSerpSignals& serp,
                           const TBriefSettings& brief, const TQueryRules& rules);

// The commerciality of a rounded share: "informational" below 30, "mixed" to 69, else "commercial".
QString CommercialityOf(int share);

// The mean over all pairs of regions of |A ∩ B| / max(|A|, |B|) of their hosts at positions 1-10;
// none with fewer than two regions. Two empty sets count as the same top (1).
std::optional<double> TopOverlap(const QList<QSet<QString>>& hostsPerRegion);

// "dependent" below `threshold`, else "independent".
QString GeoOf(double overlap, double threshold);
