#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

// Phrases grouped by the organic results they share: two phrases belong on one page when an
// engine shows enough of the same URLs for both. Plain functions over plain structs; the caller
// turns its run (live or stored) into TClusterPhrase values and its settings into
// TClusterSettings. Nothing here touches a table, a file or a window, so any thread may call it.

enum class TClusterEngine : quint8 { Yandex, Google, Both };
enum class TClusterMode : quint8 { Soft, Hard };

struct TClusterSettings {
    int depth = 10;   // results at positions 1..depth are compared
    int strength = 3; // shared URLs that link two phrases, 1..depth
    TClusterEngine engine = TClusterEngine::Yandex;
    TClusterMode mode = TClusterMode::Soft;
    QStringList excludeDomains; // lower case; a host equal to one or ending in "." + one is left out
};

struct TClusterResult {
    int position = 0; // 1 for the first organic result
    QString url;
};

// One phrase of the list with its organic results, in the order of the phrase list.
struct TClusterPhrase {
    QString keyword;
    std::optional<qint64> frequency; // from "PHRASE<TAB>123"; none counts as 0
    QList<TClusterResult> yandex;
    QList<TClusterResult> google;
};

struct TClusterMember {
    int phrase = 0; // index into the phrase list
    // Shared URLs with the head, summed over the engines compared; for the head itself, the
    // number of its own URLs that were compared.
    int common = 0;
};

// One cluster: the head first, then the others in the order they joined.
struct TCluster {
    QList<TClusterMember> members;
    QStringList commonUrls; // compared URL keys held by every member, in the order the index met them
};

// The key a URL is compared by: the host in lower case without a leading "www.", no scheme, no
// fragment, no trailing "/" on the path (so the root path is empty), the query as it is. An
// empty key for a URL without a host.
QString ClusterUrlKey(QStringView url);
// The host of a URL in lower case, "www." kept: what ExcludeDomains is matched against.
QString ClusterUrlHost(QStringView url);
// Whether `host` (lower case) equals `domain` or ends in "." followed by it: the domain or one of
// its subdomains.
bool IsHostOfDomain(QStringView host, QStringView domain);
// Whether `host` (lower case) is one of `domains` or a subdomain of one.
bool IsExcludedHost(QStringView host, const QStringList& domains);
// The comma-separated ExcludeDomains value as a list: trimmed, lower case, empty items dropped,
// a leading "." taken off.
QStringList ParseExcludedDomains(const QString& value);

// The index from every compared URL to the phrases whose top holds it. A URL of Google and the
// same URL of Yandex are two entries, so that a URL shared in both engines counts twice.
struct TClusterUrlIndex {
    // Per phrase: the ids of its compared URLs, ascending, each once. An id is
    // 2 * (index into urlKeys) + (1 for Google, 0 for Yandex).
    std::vector<std::vector<int>> phraseUrls;
    // Per id: the phrases holding it, in list order.
    std::vector<std::vector<int>> urlPhrases;
    // The compared URL keys, in the order they were first met.
    QStringList urlKeys;
};

// Builds the index of the engines that `settings` compares, with its depth and exclusions.
TClusterUrlIndex BuildClusterUrlIndex(const QList<TClusterPhrase>& phrases, const TClusterSettings& settings);

// Every phrase in exactly one cluster; clusters numbered (listed) in the order of their heads.
// Pairs are found through the index, so the work grows with the phrases that share a URL, not
// with every pair of phrases. The settings must be valid (see the settings reader).
QList<TCluster> ClusterPhrases(const QList<TClusterPhrase>& phrases, const TClusterSettings& settings);

// The [Clusters] values as written in the settings file, before they are checked.
struct TClusterSettingsText {
    QString depth;
    QString strength;
    QString engine;
    QString mode;
    QString excludeDomains;
};

// The highest Depth accepted.
inline constexpr int kMaxClusterDepth = 100;

// Checks and converts the values. Engine and Mode match without regard to case or surrounding
// blanks. On any bad value: none, and one message per bad key in `errors`, naming the key, the
// value and the allowed values; nothing is guessed.
std::optional<TClusterSettings> ParseClusterSettings(const TClusterSettingsText& text, QStringList& errors);

// "yandex", "google", "both"; "soft", "hard": as the settings file writes them.
QString ClusterEngineKey(TClusterEngine engine);
QString ClusterModeKey(TClusterMode mode);
