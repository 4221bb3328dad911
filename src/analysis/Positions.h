#pragma once

#include "settings/SitesSettings.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <utility>

// Where the user's sites stand in the results of stored runs, and how that moves: the positions of
// my domains and competitors per phrase, their moves across runs, the visibility of every domain in
// a run and the changes worth a look. Plain functions over plain structs; the history turns its
// runs into TRunResults. Nothing here touches a table, a file or a window, so any thread may call it.
// The structs hold Qt's implicitly shared values and plain numbers only, so lists of them grow by
// moving their bytes (Q_RELOCATABLE_TYPE) rather than by copying each element.

// The domains the user follows: `mine` and `competitors` as configured (lower case, no "www."),
// each gathering its subdomains under its own name.
struct TSiteList {
    QStringList mine;
    QStringList competitors;
};

// A result's domain: its host in lower case without a leading "www."; empty for an address
// without a host.
QString ResultDomain(const QString& url);
// For a reader of many addresses in UTF-8: the host of `url` when it is an ordinary web address
// with a plain ASCII name, found by a scan of its bytes; none where ResultDomain must read it as
// text. PlainHostDomain(host) is then the address's ResultDomain.
std::optional<QByteArrayView> PlainResultHost(QByteArrayView url);
QString PlainHostDomain(QByteArrayView host);

// The entry of `sites` that `domain` is, or is a subdomain of: mine first, then competitors;
// none when it is neither.
struct TSiteMatch {
    QString name;
    bool mine = false;
};
std::optional<TSiteMatch> MatchSite(const QString& domain, const TSiteList& sites);

// What a run and a phrase are known by across runs.
struct TPhraseKey {
    QString keyword;
    QString engine;
    QString region;
    QString device;
    bool operator==(const TPhraseKey&) const = default;
};
size_t qHash(const TPhraseKey& key, size_t seed = 0);
Q_DECLARE_TYPEINFO(TPhraseKey, Q_RELOCATABLE_TYPE);

// A result's address: a text of its own, or a slice of a block of UTF-8 that the results of a whole
// stored run share (the history's read copies a run's addresses into a few blocks rather than making
// a string of each, as only the addresses a computation shows are ever needed as text). Either way
// it reads as the QString it stands for; null stands for no address at all.
class TResultUrl {
public:
    TResultUrl() = default;
    TResultUrl(const QString& text);
    // `size` bytes of `block` from `at`, which nothing writes to while the slice lives.
    TResultUrl(const QByteArray& block, qsizetype at, qsizetype size);

    bool isNull() const { return bytes.isNull(); }
    QString toString() const;
    operator QString() const { return toString(); }

private:
    // A text of its own is kept as its UTF-16 code units (`at` -1, `size` in code units), so it
    // reads back exactly as it was; a slice as its block and where in it (sizes in bytes).
    QByteArray bytes;
    qint32 at = 0;
    qint32 size = 0;
};
Q_DECLARE_TYPEINFO(TResultUrl, Q_RELOCATABLE_TYPE);

struct TRankedResult {
    TRankedResult() = default;
    TRankedResult(int position, TResultUrl url, QString domain = QString())
        : position(position), url(std::move(url)), domain(std::move(domain)) {}

    int position = 0; // 1 for the first organic result
    TResultUrl url;
    // The URL's domain (ResultDomain) where whoever made the result worked it out already, as the
    // history's read does once per address; null where not, and then worked out when needed.
    QString domain;
};
Q_DECLARE_TYPEINFO(TRankedResult, Q_RELOCATABLE_TYPE);

// The domain of `result`: the one it carries, else worked out from its URL.
QString ResultDomain(const TRankedResult& result);

// One phrase a run reached with one engine, region and device: its results, or none when it failed
// (an error, a block page). A phrase the run never reached has no entry at all.
struct TPhraseResults {
    TPhraseKey key;
    std::optional<qint64> frequency; // none weighs as 1
    bool failed = false;
    QList<TRankedResult> results; // ascending by position
    QString myPage;               // my page for the phrase, empty when none was given
};
Q_DECLARE_TYPEINFO(TPhraseResults, Q_RELOCATABLE_TYPE);

struct TRunResults {
    qint64 id = 0;
    QDateTime started;
    QList<TPhraseResults> phrases;
};

enum class TPositionStatus { Position, NotInTop, Failed };

// One followed domain for one phrase of a run.
struct TSitePosition {
    QString domain; // the configured name
    bool mine = false;
    TPositionStatus status = TPositionStatus::NotInTop;
    int position = 0;       // the best of the domain and its subdomains; 0 unless a position
    QString url;            // the URL at that position
    bool twoPages = false;  // mine: two or more of its URLs in positions 1-10
    bool wrongPage = false; // mine: the ranking URL is not my page for the phrase
};
Q_DECLARE_TYPEINFO(TSitePosition, Q_RELOCATABLE_TYPE);

// Every followed domain for `phrase`, mine in configured order, then competitors.
QList<TSitePosition> PhrasePositions(const TPhraseResults& phrase, const TSiteList& sites);

// Whether two addresses name the same page: scheme, "www.", letter case of the host, a fragment
// and a final "/" do not count.
bool SamePage(const QString& a, const QString& b);

// One line of the positions across runs.
struct TPositionRow {
    TPhraseKey key;
    qint64 runId = 0;
    QDateTime started;
    TSitePosition site;
    std::optional<int> change; // up is positive; none where this or the previous line is no position
    std::optional<int> best;   // the best position over all the listed runs; none when it never had one
    std::optional<int> worst;  // and the worst
    bool urlChanged = false;   // the URL differs from the previous listed run's, both positions
};
Q_DECLARE_TYPEINFO(TPositionRow, Q_RELOCATABLE_TYPE);

// `runs` oldest first: one row per phrase key, followed domain and run that reached the phrase,
// grouped by phrase key and domain in order of first appearance, oldest run first in each group.
QList<TPositionRow> PositionRows(const QList<TRunResults>& runs, const TSiteList& sites);

// The weight of each position under `curve` (index 0 for position 1), 0 beyond the list.
QList<double> CurveWeights(TVisibilityCurve curve, const QList<double>& custom = {});

// A domain of a run's top: every domain with a result in positions 1-10 for an engine and region,
// followed ones under their configured name.
struct TDomainVisibility {
    QString engine;
    QString region;
    QString domain;
    bool mine = false;
    double visibility = 0;   // 100 * sum(w(position) * f) / sum(f), over the phrases not failed
    int top3 = 0;            // phrases where it stands in positions 1-3
    int top10 = 0;           // and 1-10
    double meanPosition = 0; // over the phrases where it stands in positions 1-10
};
Q_DECLARE_TYPEINFO(TDomainVisibility, Q_RELOCATABLE_TYPE);

// The domains of the top of `run`, per engine and region in order of first appearance, most
// visible first (ties by name).
QList<TDomainVisibility> TopDomains(const TRunResults& run, const TSiteList& sites,
                                    const QList<double>& weights);

// The positions across `runs` (PositionRows) and the domains of each run's top (TopDomains, parallel
// to `runs`), the two worked out at the same time on two threads.
struct TPositionsOverview {
    QList<TPositionRow> rows;
    QList<QList<TDomainVisibility>> visibility;
};
TPositionsOverview PositionsOverview(const QList<TRunResults>& runs, const TSiteList& sites,
                                     const QList<double>& weights);

// A change worth a look, against the newest earlier run that reached the same phrase key.
enum class TChangeKind { Drop, LeftTop10, UrlChanged, CompetitorTop3 };
// "drop", "left_top10", "url_changed", "competitor_top3", as the files write them.
QString ChangeKindName(TChangeKind kind);

struct TSiteChange {
    TPhraseKey key;
    TChangeKind kind = TChangeKind::Drop;
    TSitePosition before;
    TSitePosition after;
    // The run asked the key's engine in several regions, so the region tells this change from
    // another of the same phrase and engine (EngineGroupName names the two together).
    bool severalRegions = false;
};

// The changes of run `runs[index]` (runs oldest first) against the runs before it. A failed phrase,
// before or after, is never a change; `alertDrop`: the fall in positions that is a drop.
QList<TSiteChange> PositionChanges(const QList<TRunResults>& runs, qsizetype index, const TSiteList& sites,
                                   int alertDrop);
