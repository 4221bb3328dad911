#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The blocks of a results page beside its organic links, and the line of a source that cannot
// see them. The order is the order files and views list them in.
enum class TSerpFeatureKind : int {
    AiOverview,
    FeaturedSnippet,
    QuickAnswer,
    AdsTop,
    Shopping,
    LocalPack,
    PeopleAlsoAsk,
    TopStories,
    Video,
    Images,
    KnowledgePanel,
    Wizard,
    Sitelinks,
    RelatedSearches,
    AdsBottom,
    Unavailable,
};

inline constexpr int kSerpFeatureKindCount = int(TSerpFeatureKind::Unavailable) + 1;

// The keyword of a feature in files and in the history ("ads_top", "ai_overview", ...): data,
// never translated.
QString FeatureKeyword(TSerpFeatureKind kind);
// The feature of a keyword; none for a word that names none.
std::optional<TSerpFeatureKind> FeatureFromKeyword(QStringView keyword);

// One feature of one results page: what a page walk or an API answer reader hands over, what
// the run keeps, the files write and the history stores. `phrase`, `engine` and `region` are
// filled by whoever asked the page; the readers fill the rest.
struct TSerpFeature {
    QString phrase;
    QString engine; // the engine's display name, as the result rows have it
    QString region; // the region or location code the answer was asked for; empty when none is set
    TSerpFeatureKind feature = TSerpFeatureKind::Unavailable;
    qint32 count = 0;
    // The organic position the block stands before: 1 above the first organic result, their
    // number plus 1 after the last. 0: none (a side column, or a source that does not say where
    // the block stands). For sitelinks, the position of the result that has them.
    qint32 position = 0;
    QStringList urls;  // http and https addresses only, each once, at most kMaxFeatureItems
    QStringList texts; // single-line texts, each at most kMaxFeatureTextChars, at most kMaxFeatureItems

    bool operator==(const TSerpFeature&) const = default;
};

// The bounds on what one feature keeps of a page or an answer, whatever it holds: a block of
// 10,000 items counts them all and keeps the first addresses and texts; a question of 1 MB is
// cut; an address longer than a browser takes is left out.
inline constexpr int kMaxFeatureItems = 100;
inline constexpr int kMaxFeatureTextChars = 300;
inline constexpr int kMaxFeatureUrlChars = 2048;

// Adds `url` to the feature's addresses when it is an http or https address (any other scheme,
// "javascript:" among them, is never kept), not there yet and within the bounds.
void AddFeatureUrl(TSerpFeature& feature, const QString& url);
// Adds `text` as one line (white space collapsed, control characters out, cut to the bound) when
// it is not empty and within the bounds.
void AddFeatureText(TSerpFeature& feature, const QString& text);

// Merges the features of one page that are of the same kind into one (counts added, addresses
// and texts joined within the bounds, the first position kept), except sitelinks, which stay one
// per result; then orders them by kind and position, and drops those that count nothing.
void NormalizeFeatures(QList<TSerpFeature>& features);

// The line of a source that cannot see the features of a page: feature "unavailable", the other
// fields empty, so that "none" and "not visible" never look alike.
TSerpFeature UnavailableFeature();

// Fills the phrase, engine and region of each feature.
void LabelFeatures(QList<TSerpFeature>& features, const QString& phrase, const QString& engine,
                   const QString& region);
