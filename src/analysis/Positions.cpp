#include "analysis/Positions.h"

#include "analysis/PhraseClusters.h"
#include "analysis/QueryKinds.h"

#include <QHashFunctions>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

// The positions that count as the first page.
constexpr int kTop10 = 10;
constexpr int kTop3 = 3;
// A drop is reported only while the phrase still stands within this many positions.
constexpr int kDropWithin = 20;

TSitePosition Unranked(const QString& name, bool mine, bool failed) {
    TSitePosition p;
    p.domain = name;
    p.mine = mine;
    p.status = failed ? TPositionStatus::Failed : TPositionStatus::NotInTop;
    return p;
}

// The domain of each of a phrase's results, worked out once for all the followed sites: those the
// results carry, or where one lacks its domain a list made from the URLs.
class TPhraseDomains {
public:
    explicit TPhraseDomains(const TPhraseResults& phrase) : results(phrase.results) {
        const bool carried = std::all_of(results.begin(), results.end(),
                                         [](const TRankedResult& r) { return !r.domain.isNull(); });
        if (!carried) {
            worked.reserve(results.size());
            for (const TRankedResult& r : results)
                worked << ResultDomain(r.url);
        }
    }
    const QString& operator[](qsizetype i) const { return worked.isEmpty() ? results[i].domain : worked[i]; }

private:
    const QList<TRankedResult>& results;
    QStringList worked;
};

TSitePosition SitePosition(const TPhraseResults& phrase, const TPhraseDomains& domains, const QString& name,
                           bool mine) {
    TSitePosition p = Unranked(name, mine, phrase.failed);
    if (phrase.failed)
        return p;
    int inTop10 = 0;
    for (qsizetype i = 0; i < phrase.results.size(); ++i) {
        const TRankedResult& r = phrase.results[i];
        if (!IsHostOfDomain(domains[i], name))
            continue;
        if (p.status != TPositionStatus::Position || r.position < p.position) {
            p.status = TPositionStatus::Position;
            p.position = r.position;
            p.url = r.url;
        }
        if (r.position >= 1 && r.position <= kTop10)
            ++inTop10;
    }
    if (mine && p.status == TPositionStatus::Position) {
        p.twoPages = inTop10 >= 2;
        p.wrongPage = !phrase.myPage.isEmpty() && !SamePage(p.url, phrase.myPage);
    }
    return p;
}

bool IsPosition(const TSitePosition& p) {
    return p.status == TPositionStatus::Position;
}

// The changes of one followed domain between two runs of one phrase key; neither failed.
void AddChanges(const TPhraseKey& key, const TSitePosition& before, const TSitePosition& after, int alertDrop,
                bool severalRegions, QList<TSiteChange>& out) {
    const auto add = [&](TChangeKind kind) { out.append({key, kind, before, after, severalRegions}); };
    if (after.mine) {
        if (IsPosition(before) && IsPosition(after) && after.position - before.position >= alertDrop &&
            after.position <= kDropWithin)
            add(TChangeKind::Drop);
        if (IsPosition(before) && before.position <= kTop10 &&
            (!IsPosition(after) || after.position > kTop10))
            add(TChangeKind::LeftTop10);
        if (IsPosition(before) && IsPosition(after) && !SamePage(before.url, after.url))
            add(TChangeKind::UrlChanged);
    } else if (IsPosition(after) && after.position <= kTop3 &&
               (!IsPosition(before) || before.position > kTop3)) {
        add(TChangeKind::CompetitorTop3);
    }
}

// The code of the `i`th character of `text`, a QStringView or a QByteArrayView in UTF-8 (where
// every byte of a multi-byte character is 0x80 or above, which no plain host holds).
char16_t CodeAt(QStringView text, qsizetype i) {
    return text[i].unicode();
}
char16_t CodeAt(QByteArrayView text, qsizetype i) {
    return char16_t(uchar(text[i]));
}

// Whether `text` starts with `prefix` (lower case ASCII), in any letter case.
template <typename TView> bool StartsWithAscii(TView text, std::string_view prefix) {
    if (text.size() < qsizetype(prefix.size()))
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = CodeAt(text, qsizetype(i));
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(prefix[i]))
            return false;
    }
    return true;
}

// The host of an ordinary web address, "http(s)://" and a plain ASCII name, found by a scan; none
// when the address is anything else (a port, user info, an IP address, an international name,
// odd labels), which QUrl then reads. The scan gives what QUrl gives for the addresses it takes.
template <typename TView> std::optional<TView> PlainHost(TView url) {
    qsizetype i = 0;
    if (StartsWithAscii(url, "https://"))
        i = 8;
    else if (StartsWithAscii(url, "http://"))
        i = 7;
    else
        return std::nullopt;
    const qsizetype start = i;
    qsizetype labelStart = i;
    const auto labelOk = [&](qsizetype end) {
        const qsizetype size = end - labelStart;
        return size > 0 && size <= 63 && CodeAt(url, labelStart) != u'-' && CodeAt(url, end - 1) != u'-' &&
               !(size >= 4 && CodeAt(url, labelStart + 2) == u'-' && CodeAt(url, labelStart + 3) == u'-');
    };
    for (; i < url.size(); ++i) {
        const char16_t c = CodeAt(url, i);
        if (c == u'/' || c == u'?' || c == u'#')
            break;
        if (c == u'.') {
            if (!labelOk(i))
                return std::nullopt;
            labelStart = i + 1;
        } else if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                     c == u'-')) {
            return std::nullopt;
        }
    }
    // The last label must not start with a digit: an IPv4 address in one of its many spellings.
    if (!labelOk(i) || (CodeAt(url, labelStart) >= u'0' && CodeAt(url, labelStart) <= u'9') ||
        i - start > 253)
        return std::nullopt;
    return url.sliced(start, i - start);
}

} // namespace

TResultUrl::TResultUrl(const QString& text) : at(-1), size(qint32(text.size())) {
    if (!text.isNull())
        bytes = QByteArray(reinterpret_cast<const char*>(text.constData()),
                           text.size() * qsizetype(sizeof(QChar)));
}

TResultUrl::TResultUrl(const QByteArray& block, qsizetype at, qsizetype size)
    : bytes(block), at(qint32(at)), size(qint32(size)) {}

QString TResultUrl::toString() const {
    if (bytes.isNull())
        return QString();
    if (at < 0)
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), size);
    return QString::fromUtf8(QByteArrayView(bytes.constData() + at, size));
}

QString ResultDomain(const TRankedResult& result) {
    return result.domain.isNull() ? ResultDomain(result.url) : result.domain;
}

std::optional<QByteArrayView> PlainResultHost(QByteArrayView url) {
    // Text around the address goes through ResultDomain, which trims it as text.
    const auto plain = [](char c) { return uchar(c) > ' ' && uchar(c) < 0x80; };
    if (url.isEmpty() || !plain(url.front()) || !plain(url.back()))
        return std::nullopt;
    return PlainHost(url);
}

QString PlainHostDomain(QByteArrayView host) {
    if (StartsWithAscii(host, "www."))
        host = host.sliced(4);
    return QString::fromLatin1(host).toLower();
}

QString ResultDomain(const QString& url) {
    const QStringView trimmed = QStringView(url).trimmed();
    if (const auto host = PlainHost(trimmed)) {
        QStringView name = *host;
        if (name.startsWith(u"www.", Qt::CaseInsensitive))
            name = name.sliced(4);
        return name.toString().toLower();
    }
    return PageHost(trimmed.toString());
}

std::optional<TSiteMatch> MatchSite(const QString& domain, const TSiteList& sites) {
    for (const QString& entry : sites.mine) {
        if (IsHostOfDomain(domain, entry))
            return TSiteMatch{entry, true};
    }
    for (const QString& entry : sites.competitors) {
        if (IsHostOfDomain(domain, entry))
            return TSiteMatch{entry, false};
    }
    return std::nullopt;
}

size_t qHash(const TPhraseKey& key, size_t seed) {
    return qHashMulti(seed, key.keyword, key.engine, key.region, key.device);
}

bool SamePage(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const auto normal = [](const QString& address) {
        const QUrl url(address.trimmed());
        QString path = url.path();
        while (path.endsWith(u'/'))
            path.chop(1);
        return std::make_tuple(ResultDomain(address), url.port(), path, url.query());
    };
    return normal(a) == normal(b);
}

namespace {

// PhrasePositions appended to `out`: my sites, then competitors.
void AppendPhrasePositions(const TPhraseResults& phrase, const TSiteList& sites, QList<TSitePosition>& out) {
    const TPhraseDomains domains(phrase);
    for (const QString& name : sites.mine)
        out << SitePosition(phrase, domains, name, true);
    for (const QString& name : sites.competitors)
        out << SitePosition(phrase, domains, name, false);
}

} // namespace

QList<TSitePosition> PhrasePositions(const TPhraseResults& phrase, const TSiteList& sites) {
    QList<TSitePosition> out;
    out.reserve(sites.mine.size() + sites.competitors.size());
    AppendPhrasePositions(phrase, sites, out);
    return out;
}

QList<TPositionRow> PositionRows(const QList<TRunResults>& runs, const TSiteList& sites) {
    // The phrase keys in order of first appearance, each with the phrases of the runs that reached
    // it, oldest first; every phrase's positions worked out once, in one list (`sitesCount` each).
    const qsizetype sitesCount = sites.mine.size() + sites.competitors.size();
    struct TEntry {
        qsizetype run = 0;
        const TPhraseResults* phrase = nullptr;
        qsizetype positions = 0; // where its positions start in `positions`
    };
    QList<QList<TEntry>> keys;
    QHash<TPhraseKey, qsizetype> keyIndex;
    QList<TSitePosition> positions;
    qsizetype entries = 0;
    for (const TRunResults& run : runs)
        entries += run.phrases.size();
    positions.reserve(entries * sitesCount);
    for (qsizetype r = 0; r < runs.size(); ++r) {
        for (const TPhraseResults& phrase : runs[r].phrases) {
            auto found = keyIndex.constFind(phrase.key);
            if (found == keyIndex.cend()) {
                found = keyIndex.insert(phrase.key, keys.size());
                keys.append(QList<TEntry>());
                keys.back().reserve(runs.size());
            }
            keys[*found].append({r, &phrase, positions.size()});
            AppendPhrasePositions(phrase, sites, positions);
        }
    }
    // One group per key and followed domain, its lines oldest first.
    QList<TPositionRow> out;
    out.reserve(positions.size());
    for (const QList<TEntry>& key : std::as_const(keys)) {
        for (qsizetype site = 0; site < sitesCount; ++site) {
            const qsizetype first = out.size();
            std::optional<int> best;
            std::optional<int> worst;
            for (const TEntry& entry : key) {
                const TRunResults& run = runs[entry.run];
                out.append({entry.phrase->key,
                            run.id,
                            run.started,
                            std::move(positions[entry.positions + site]),
                            {},
                            {},
                            {},
                            false});
                const TSitePosition& now = out.back().site;
                if (IsPosition(now)) {
                    best = best ? std::min(*best, now.position) : now.position;
                    worst = worst ? std::max(*worst, now.position) : now.position;
                }
                if (out.size() - 1 > first) {
                    TPositionRow& row = out.back();
                    const TSitePosition& before = out[out.size() - 2].site;
                    if (IsPosition(now) && IsPosition(before)) {
                        row.change = before.position - now.position;
                        row.urlChanged = !SamePage(before.url, now.url);
                    }
                }
            }
            for (qsizetype i = first; i < out.size(); ++i) {
                out[i].best = best;
                out[i].worst = worst;
            }
        }
    }
    return out;
}

QList<double> CurveWeights(TVisibilityCurve curve, const QList<double>& custom) {
    switch (curve) {
    case TVisibilityCurve::Weights:
        return {1,   1,   1,   0.85, 0.6, 0.5,  0.5,  0.3,  0.3,  0.2,
                0.1, 0.1, 0.1, 0.1,  0.1, 0.05, 0.05, 0.05, 0.05, 0.05};
    case TVisibilityCurve::Ctr2019: {
        // Click-through rates of positions 1-10 (per cent), relative to position 1's.
        const QList<double> ctr{31.7, 24.7, 18.7, 13.6, 9.5, 6.2, 4.2, 3.1, 3.0, 3.1};
        QList<double> out;
        for (double c : ctr)
            out << c / ctr.front();
        return out;
    }
    case TVisibilityCurve::Custom:
        return custom;
    }
    return {};
}

QList<TDomainVisibility> TopDomains(const TRunResults& run, const TSiteList& sites,
                                    const QList<double>& weights) {
    const auto weight = [&](int position) {
        return position >= 1 && position <= weights.size() ? weights[position - 1] : 0.0;
    };
    struct TTally {
        bool mine = false;
        double weighted = 0;
        int top3 = 0;
        int top10 = 0;
        qint64 top10Sum = 0;
    };
    struct TGroup {
        QString engine;
        QString region;
        double frequencies = 0;
        QStringList names;     // each domain tallied, followed ones under their configured name
        QList<TTally> tallies; // parallel to names
        QHash<QString, qsizetype> byName;
        // The tally of a result's domain by where its text lies (and its length): the results'
        // domains are mostly shared strings (the history's read keeps one per host), so one met
        // before is found without hashing its text. Only strings the run holds are kept, which
        // outlive this call.
        QHash<std::pair<const QChar*, qsizetype>, qsizetype> byText;

        qsizetype Tally(const QString& name, bool mine) {
            const auto found = byName.constFind(name);
            if (found != byName.cend())
                return *found;
            names << name;
            tallies.append({mine, 0, 0, 0, 0});
            byName.insert(name, names.size() - 1);
            return names.size() - 1;
        }
    };
    QList<TGroup> groups;
    for (const TPhraseResults& phrase : run.phrases) {
        if (phrase.failed)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const TGroup& g) {
            return g.engine == phrase.key.engine && g.region == phrase.key.region;
        });
        if (group == groups.end()) {
            groups.append({phrase.key.engine, phrase.key.region, 0, {}, {}, {}, {}});
            group = groups.end() - 1;
        }
        const double f = phrase.frequency ? double(*phrase.frequency) : 1.0;
        group->frequencies += f;
        // Each domain's best position for this phrase: a phrase has a handful of results, so a
        // list looked through beats a table.
        struct TBest {
            qsizetype tally = 0;
            int position = 0;
        };
        QVarLengthArray<TBest, 16> best;
        for (const TRankedResult& r : phrase.results) {
            if (r.position < 1)
                continue;
            qsizetype tally = -1;
            const bool carried = !r.domain.isNull();
            if (carried) {
                const auto known = group->byText.constFind({r.domain.constData(), r.domain.size()});
                if (known != group->byText.cend())
                    tally = *known;
            }
            if (tally < 0) {
                QString domain = ResultDomain(r);
                if (domain.isEmpty())
                    continue;
                bool mine = false;
                if (const auto match = MatchSite(domain, sites)) {
                    domain = match->name;
                    mine = match->mine;
                }
                tally = group->Tally(domain, mine);
                if (carried)
                    group->byText.insert({r.domain.constData(), r.domain.size()}, tally);
            }
            const auto it =
                std::find_if(best.begin(), best.end(), [&](const TBest& b) { return b.tally == tally; });
            if (it == best.end())
                best.append({tally, r.position});
            else if (r.position < it->position)
                it->position = r.position;
        }
        for (const TBest& b : best) {
            const int position = b.position;
            TTally& tally = group->tallies[b.tally];
            tally.weighted += weight(position) * f;
            if (position <= kTop10) {
                ++tally.top10;
                tally.top10Sum += position;
            }
            if (position <= kTop3)
                ++tally.top3;
        }
    }
    QList<TDomainVisibility> out;
    for (const TGroup& group : groups) {
        QList<TDomainVisibility> rows;
        for (qsizetype i = 0; i < group.names.size(); ++i) {
            const QString& domain = group.names[i];
            const TTally& tally = group.tallies[i];
            if (tally.top10 == 0)
                continue;
            TDomainVisibility v;
            v.engine = group.engine;
            v.region = group.region;
            v.domain = domain;
            v.mine = tally.mine;
            v.visibility = group.frequencies > 0 ? 100.0 * tally.weighted / group.frequencies : 0.0;
            v.top3 = tally.top3;
            v.top10 = tally.top10;
            v.meanPosition = double(tally.top10Sum) / tally.top10;
            rows << v;
        }
        std::sort(rows.begin(), rows.end(), [](const TDomainVisibility& a, const TDomainVisibility& b) {
            return a.visibility != b.visibility ? a.visibility > b.visibility : a.domain < b.domain;
        });
        out << rows;
    }
    return out;
}

TPositionsOverview PositionsOverview(const QList<TRunResults>& runs, const TSiteList& sites,
                                     const QList<double>& weights) {
    TPositionsOverview out;
    // The top's domains on a thread of their own while this one works the rows out; the two only
    // read the runs. Where that thread could not start, this one does both.
    bool topsDone = false;
    const auto tops = [&] {
        out.visibility.reserve(runs.size());
        for (const TRunResults& run : runs)
            out.visibility << TopDomains(run, sites, weights);
        topsDone = true;
    };
    std::unique_ptr<QThread> helper(QThread::create(tops));
    helper->start();
    out.rows = PositionRows(runs, sites);
    helper->wait();
    if (!topsDone)
        tops();
    return out;
}

QString ChangeKindName(TChangeKind kind) {
    switch (kind) {
    case TChangeKind::Drop:
        return QStringLiteral("drop");
    case TChangeKind::LeftTop10:
        return QStringLiteral("left_top10");
    case TChangeKind::UrlChanged:
        return QStringLiteral("url_changed");
    case TChangeKind::CompetitorTop3:
        return QStringLiteral("competitor_top3");
    }
    return {};
}

QList<TSiteChange> PositionChanges(const QList<TRunResults>& runs, qsizetype index, const TSiteList& sites,
                                   int alertDrop) {
    QList<TSiteChange> out;
    if (index < 0 || index >= runs.size())
        return out;
    // Each phrase key's entry in the newest earlier run that reached it (its last there): the
    // runs are looked through newest first, until every key of the run has one.
    QHash<TPhraseKey, const TPhraseResults*> latest;
    for (const TPhraseResults& phrase : runs[index].phrases)
        latest.insert(phrase.key, nullptr);
    qsizetype missing = latest.size();
    for (qsizetype i = index - 1; i >= 0 && missing > 0; --i) {
        const QList<TPhraseResults>& phrases = runs[i].phrases;
        for (auto earlier = phrases.crbegin(); earlier != phrases.crend(); ++earlier) {
            const auto it = latest.find(earlier->key);
            if (it != latest.end() && !*it) {
                *it = &*earlier;
                --missing;
            }
        }
    }
    // The engines the run asked in more than one region.
    QHash<QString, QString> firstRegion;
    QSet<QString> severalRegions;
    for (const TPhraseResults& phrase : runs[index].phrases) {
        const auto first = firstRegion.constFind(phrase.key.engine);
        if (first == firstRegion.cend())
            firstRegion.insert(phrase.key.engine, phrase.key.region);
        else if (*first != phrase.key.region)
            severalRegions.insert(phrase.key.engine);
    }
    for (const TPhraseResults& phrase : runs[index].phrases) {
        if (phrase.failed)
            continue;
        const TPhraseResults* before = latest.value(phrase.key);
        // The newest earlier run decides: when it failed, an older one is not looked up instead.
        if (!before || before->failed)
            continue;
        const QList<TSitePosition> was = PhrasePositions(*before, sites);
        const QList<TSitePosition> now = PhrasePositions(phrase, sites);
        for (qsizetype i = 0; i < now.size(); ++i)
            AddChanges(phrase.key, was[i], now[i], alertDrop, severalRegions.contains(phrase.key.engine),
                       out);
    }
    return out;
}
