#pragma once

#include "collect/features/SerpFeatures.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>

// The features of a run's results pages, per phrase and engine, as the run read them or the
// history kept them. Lives with the run's tables on the GUI thread (or whoever loaded a stored
// run); a plain store that the views, the files and the history read.
class TRunFeatures final {
public:
    // Takes the lines of one page (one phrase, engine and region): they replace what the run
    // held for that page, so that a phrase asked again (a resumed run) is not counted twice.
    void Add(const QList<TSerpFeature>& page);
    void Clear();
    // Replaces every line with `all` (a stored run's, as the history kept them, each page's
    // lines together): a page read twice (a phrase asked again by a resumed run) counts once,
    // as read last.
    void Assign(const QList<TSerpFeature>& all);
    bool IsEmpty() const { return lines.isEmpty(); }
    // Every line, in the order the pages came.
    const QList<TSerpFeature>& All() const { return lines; }
    // The lines of one phrase and engine (every region), or of one engine group (its region),
    // in order. Tally takes either too.
    QList<TSerpFeature> Of(const QString& phrase, const QString& engine) const;
    // The lines of one phrase (every engine and region), in order.
    QList<TSerpFeature> OfPhrase(const QString& phrase) const;
    // Whether the AI overview or the featured snippet of the phrase's page on the engine cites
    // `url` (compared as CitationKey compares).
    bool IsCited(const QString& phrase, const QString& engine, const QString& url) const;

    // Of one engine's pages: how many were read, and how many show each kind of block.
    struct TEngineTally {
        int pages = 0;
        int unavailable = 0; // pages of a source that cannot see the blocks
        std::array<int, kSerpFeatureKindCount> pagesWith{};
    };
    TEngineTally Tally(const QString& engine) const;

private:
    // Appends a page known not to be there yet, indexing it.
    void Append(const QList<TSerpFeature>& page);
    void Reindex();

    QList<TSerpFeature> lines;
    QSet<QString> pages;                       // "phrase\x1fengine\x1fregion" of each page held
    QHash<QString, QList<qsizetype>> byPhrase; // the lines of each phrase
    QSet<QString> cited;                       // "phrase\x1fengine\x1fcitation key"
};

// The blocks above the first organic result of one phrase and engine (position 1), without
// sitelinks, as the brief and the report name them: "AI overview, featured snippet, ads (4)".
// Empty when nothing stands above it; "not visible" for a source that cannot see the features.
QString AboveFirstResult(const QList<TSerpFeature>& features);

// A feature's name for the user ("AI overview"), and its short label for the strip over a
// phrase tab ("AI"). Translated.
QString FeatureLabel(TSerpFeatureKind kind);
QString FeatureShortLabel(TSerpFeatureKind kind);
// "ads (4)", "AI overview": the feature with its count where a count says more than "it is there".
QString FeatureWithCount(const TSerpFeature& feature);

// The kinds whose count is 1 by definition (the block is there or not).
bool IsSingleFeature(TSerpFeatureKind kind);

// The organic results a feature cites or shows as its source: the AI overview's references and
// the featured snippet's source, compared as the clusters compare URLs (host without "www.",
// no scheme, fragment or trailing "/").
QStringList CitedUrls(const QList<TSerpFeature>& features);
// An address in the form CitedUrls uses.
QString CitationKey(const QString& url);
