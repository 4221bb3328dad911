/*
 * Groups search phrases into clusters by the result URLs they share. BuildClusterUrlIndex turns
 * each result within the depth, and not on an excluded host, into a normalised URL key with a
 * numeric id tagged by engine. From those ids it builds two lists: the ids of each phrase and the
 * phrases of each id. ClusterPhrases counts the entries each pair of phrases has in common and
 * keeps only pairs that reach the strength as links. It then picks heads in frequency and link
 * order, and greedily gathers their unassigned linked phrases. ParseClusterSettings checks the
 * text settings first and gives nothing if any of them is wrong.
 */
#include "analysis/PhraseClusters.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {

// Gives tr() the "PhraseClusters" context for the error messages.
struct TText {
    Q_DECLARE_TR_FUNCTIONS(PhraseClusters)
};

// Views into the caller's string, valid only while that string lives.
struct TUrlParts {
    QStringView authority; // as written: may hold a port
    QStringView rest;      // path and query, fragment gone
};

bool IsSchemeChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'-' || c == u'.';
}

TUrlParts SplitUrl(QStringView url) {
    url = url.trimmed();
    if (const qsizetype hash = url.indexOf(u'#'); hash >= 0)
        url = url.left(hash);
    if (const qsizetype sep = url.indexOf(u"://"); sep > 0) {
        const QStringView scheme = url.left(sep);
        if (std::all_of(scheme.begin(), scheme.end(), IsSchemeChar))
            url = url.mid(sep + 3);
    } else if (url.startsWith(u"//")) {
        url = url.mid(2);
    }
    qsizetype end = 0;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?')
        ++end;
    return {url.left(end), url.mid(end)};
}

// A port is cut only when no "]" follows the last colon, which keeps bracketed IPv6 hosts whole:
// "[::1]:80" gives "[::1]", and "[::1]" stays as it is.
QStringView HostOf(QStringView authority) {
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    if (const qsizetype colon = authority.lastIndexOf(u':');
        colon >= 0 && !authority.mid(colon).contains(u']'))
        authority = authority.left(colon);
    return authority;
}

// Whether a head or a candidate is linked to `other`: links are kept sorted by phrase.
struct TLink {
    // Index of the other phrase.
    int phrase;
    // Index entries the two phrases have in common. An entry is a URL in one engine, so a URL both
    // phrases hold in both engines counts 2.
    int shared;
};

// A binary search, which needs `links` sorted by phrase; ClusterPhrases builds them in that order.
bool Linked(const std::vector<TLink>& links, int other) {
    const auto it = std::lower_bound(links.begin(), links.end(), other,
                                     [](const TLink& l, int p) { return l.phrase < p; });
    return it != links.end() && it->phrase == other;
}

} // namespace

QString ClusterUrlKey(QStringView url) {
    const TUrlParts parts = SplitUrl(url);
    QString authority = parts.authority.toString().toLower();
    if (authority.startsWith(u"www."))
        authority.remove(0, 4);
    if (HostOf(authority).isEmpty())
        return QString();
    QStringView path = parts.rest;
    QStringView query;
    if (const qsizetype q = path.indexOf(u'?'); q >= 0) {
        query = path.mid(q);
        path = path.left(q);
    }
    if (path.endsWith(u'/'))
        path.chop(1);
    return authority + path + query;
}

QString ClusterUrlHost(QStringView url) {
    return HostOf(SplitUrl(url).authority).toString().toLower();
}

// Case-sensitive: callers pass a lower-cased host and domains lower-cased by ParseExcludedDomains.
bool IsHostOfDomain(QStringView host, QStringView domain) {
    return host == domain || (host.size() > domain.size() && host.endsWith(domain) &&
                              host[host.size() - domain.size() - 1] == u'.');
}

bool IsExcludedHost(QStringView host, const QStringList& domains) {
    return std::any_of(domains.begin(), domains.end(),
                       [host](const QString& domain) { return IsHostOfDomain(host, domain); });
}

// Leading dots are dropped, so ".example.com" acts as "example.com". Empty items are skipped, and
// entries are not otherwise checked.
QStringList ParseExcludedDomains(const QString& value) {
    QStringList domains;
    for (const QString& item : value.split(u',')) {
        QString domain = item.trimmed().toLower();
        while (domain.startsWith(u'.'))
            domain.remove(0, 1);
        if (!domain.isEmpty())
            domains << domain;
    }
    return domains;
}

// Engine Both sets both flags below. Results outside 1..depth, on an excluded host, or without a
// host are skipped.
TClusterUrlIndex BuildClusterUrlIndex(const QList<TClusterPhrase>& phrases,
                                      const TClusterSettings& settings) {
    TClusterUrlIndex index;
    index.phraseUrls.resize(size_t(phrases.size()));
    QHash<QString, int> keyIds;
    const bool yandex = settings.engine != TClusterEngine::Google;
    const bool google = settings.engine != TClusterEngine::Yandex;
    const auto add = [&](std::vector<int>& ids, const QList<TClusterResult>& results, int engineBit) {
        for (const TClusterResult& r : results) {
            if (r.position < 1 || r.position > settings.depth)
                continue;
            if (!settings.excludeDomains.isEmpty() &&
                IsExcludedHost(ClusterUrlHost(r.url), settings.excludeDomains))
                continue;
            const QString key = ClusterUrlKey(r.url);
            if (key.isEmpty())
                continue;
            int id = 0;
            if (const auto it = keyIds.constFind(key); it != keyIds.cend()) {
                id = *it;
            } else {
                id = int(index.urlKeys.size());
                keyIds.insert(key, id);
                index.urlKeys << key;
            }
            // The engine goes into the lowest bit: key id 3 seen in Google is stored as 7. id / 2
            // gives the key back and id % 2 the engine.
            ids.push_back(2 * id + engineBit);
        }
    };
    for (qsizetype p = 0; p < phrases.size(); ++p) {
        std::vector<int>& ids = index.phraseUrls[size_t(p)];
        if (yandex)
            add(ids, phrases[p].yandex, 0);
        if (google)
            add(ids, phrases[p].google, 1);
        // Sorting and removing duplicates makes a URL repeated in one engine's results count once
        // for the phrase.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    // One phrase list per key and engine. Phrases are appended in ascending order, so each list
    // comes out sorted.
    index.urlPhrases.resize(2 * size_t(index.urlKeys.size()));
    for (size_t p = 0; p < index.phraseUrls.size(); ++p) {
        for (const int id : index.phraseUrls[p])
            index.urlPhrases[size_t(id)].push_back(int(p));
    }
    return index;
}

QList<TCluster> ClusterPhrases(const QList<TClusterPhrase>& phrases, const TClusterSettings& settings) {
    const TClusterUrlIndex index = BuildClusterUrlIndex(phrases, settings);
    const int n = int(phrases.size());

    // Links through the index: for each phrase, the phrases met on its URLs' lists, counted.
    std::vector<std::vector<TLink>> links(static_cast<size_t>(n));
    std::vector<int> shared(static_cast<size_t>(n), 0);
    std::vector<int> touched;
    // `shared` is reused for every phrase, and `touched` records which counters to reset, so each
    // phrase costs only its neighbours rather than n. Sorting `touched` leaves each links list
    // sorted by phrase, as Linked needs. Example: two phrases sharing URL X in Yandex and Y in
    // Google count 2, so with strength 3 they are not linked. The count is the same from either
    // side, so links are mutual.
    for (int p = 0; p < n; ++p) {
        for (const int id : index.phraseUrls[size_t(p)]) {
            for (const int q : index.urlPhrases[size_t(id)]) {
                if (q != p && shared[size_t(q)]++ == 0)
                    touched.push_back(q);
            }
        }
        std::sort(touched.begin(), touched.end());
        for (const int q : touched) {
            if (shared[size_t(q)] >= settings.strength)
                links[size_t(p)].push_back({q, shared[size_t(q)]});
            shared[size_t(q)] = 0;
        }
        touched.clear();
    }

    // Heads: by frequency when any phrase has one, then by links, then by list order.
    const bool byFrequency = std::any_of(phrases.begin(), phrases.end(),
                                         [](const TClusterPhrase& p) { return p.frequency.has_value(); });
    std::vector<int> order(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p)
        order[size_t(p)] = p;
    // The stable sort keeps list order among phrases of equal frequency and link count. When
    // frequencies are in use, a phrase without one counts as 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (byFrequency) {
            const qint64 fa = phrases[a].frequency.value_or(0);
            const qint64 fb = phrases[b].frequency.value_or(0);
            if (fa != fb)
                return fa > fb;
        }
        return links[size_t(a)].size() > links[size_t(b)].size();
    });

    QList<TCluster> clusters;
    std::vector<bool> assigned(static_cast<size_t>(n), false);
    std::vector<TLink> candidates;
    // Greedy: a phrase taken by an earlier cluster is never reconsidered, so the heads' order
    // decides the grouping.
    for (const int head : order) {
        if (assigned[size_t(head)])
            continue;
        assigned[size_t(head)] = true;
        TCluster cluster;
        cluster.members.append({head, int(index.phraseUrls[size_t(head)].size())});
        candidates.clear();
        for (const TLink& l : links[size_t(head)]) {
            if (!assigned[size_t(l.phrase)])
                candidates.push_back(l);
        }
        // Hard mode tries the strongest links first, which are kept stable on ties, so they win
        // places before weaker ones narrow the cluster. In Soft mode every unassigned linked
        // phrase joins.
        if (settings.mode == TClusterMode::Hard) {
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const TLink& a, const TLink& b) { return a.shared > b.shared; });
        }
        for (const TLink& c : candidates) {
            if (settings.mode == TClusterMode::Hard) {
                const auto& own = links[size_t(c.phrase)];
                // The head is skipped, as every candidate is already linked to it.
                const bool toAll =
                    std::all_of(cluster.members.begin() + 1, cluster.members.end(),
                                [&](const TClusterMember& m) { return Linked(own, m.phrase); });
                if (!toAll)
                    continue;
            }
            assigned[size_t(c.phrase)] = true;
            cluster.members.append({c.phrase, c.shared});
        }

        // The URL keys every member holds, in any engine compared, in the head's order.
        std::vector<int> common;
        for (const int id : index.phraseUrls[size_t(head)])
            common.push_back(id / 2);
        common.erase(std::unique(common.begin(), common.end()), common.end());
        for (qsizetype m = 1; m < cluster.members.size() && !common.empty(); ++m) {
            const auto& ids = index.phraseUrls[size_t(cluster.members[m].phrase)];
            std::erase_if(common, [&ids](int key) {
                return !std::binary_search(ids.begin(), ids.end(), 2 * key) &&
                       !std::binary_search(ids.begin(), ids.end(), 2 * key + 1);
            });
        }
        for (const int key : common)
            cluster.commonUrls << index.urlKeys[key];
        clusters.append(std::move(cluster));
    }
    return clusters;
}

// Any other value gives "yandex".
QString ClusterEngineKey(TClusterEngine engine) {
    switch (engine) {
    case TClusterEngine::Google:
        return QStringLiteral("google");
    case TClusterEngine::Both:
        return QStringLiteral("both");
    case TClusterEngine::Yandex:
        break;
    }
    return QStringLiteral("yandex");
}

QString ClusterModeKey(TClusterMode mode) {
    return mode == TClusterMode::Hard ? QStringLiteral("hard") : QStringLiteral("soft");
}

// Every setting is checked before returning, so all faults are reported at once. Only errors added
// by this call count, not those already in `errors`. Strength is bounded by Depth when Depth is
// valid: Depth=10 with Strength=12 reports "from 1 to Depth (10)". ExcludeDomains never fails.
std::optional<TClusterSettings> ParseClusterSettings(const TClusterSettingsText& text, QStringList& errors) {
    const qsizetype errorsBefore = errors.size();
    const auto bad = [&errors](const QString& key, const QString& value, const QString& allowed) {
        errors << TText::tr("[Clusters] %1=%2 is not allowed: %1 takes %3").arg(key, value, allowed);
    };
    TClusterSettings settings;
    bool ok = false;
    const int depth = text.depth.trimmed().toInt(&ok);
    const bool depthOk = ok && depth >= 1 && depth <= kMaxClusterDepth;
    if (depthOk)
        settings.depth = depth;
    else
        bad(QStringLiteral("Depth"), text.depth,
            TText::tr("a whole number from 1 to %1").arg(kMaxClusterDepth));

    const int strength = text.strength.trimmed().toInt(&ok);
    const int maxStrength = depthOk ? settings.depth : kMaxClusterDepth;
    if (ok && strength >= 1 && strength <= maxStrength)
        settings.strength = strength;
    else
        bad(QStringLiteral("Strength"), text.strength,
            depthOk ? TText::tr("a whole number from 1 to Depth (%1)").arg(settings.depth)
                    : TText::tr("a whole number from 1 to Depth"));

    const QString engine = text.engine.trimmed().toLower();
    if (engine == u"yandex")
        settings.engine = TClusterEngine::Yandex;
    else if (engine == u"google")
        settings.engine = TClusterEngine::Google;
    else if (engine == u"both")
        settings.engine = TClusterEngine::Both;
    else
        bad(QStringLiteral("Engine"), text.engine, TText::tr("yandex, google or both"));

    const QString mode = text.mode.trimmed().toLower();
    if (mode == u"soft")
        settings.mode = TClusterMode::Soft;
    else if (mode == u"hard")
        settings.mode = TClusterMode::Hard;
    else
        bad(QStringLiteral("Mode"), text.mode, TText::tr("soft or hard"));

    settings.excludeDomains = ParseExcludedDomains(text.excludeDomains);
    if (errors.size() != errorsBefore)
        return std::nullopt;
    return settings;
}
