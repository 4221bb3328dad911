#include "history/RunComparison.h"

#include "files/CsvLine.h"
#include "history/HistoryStore.h"
#include "history/RunResume.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// One stored result as the comparison needs it.
struct TEntry {
    QString url;
    std::optional<int> position;
    std::optional<int> titleWords;
    std::optional<int> textWords;
    std::optional<int> respCode;
};

std::optional<int> IntOf(const TMemTable& t, int row, TResultField f) {
    const QVariant v = t.Value(row, FieldIndexOf(f));
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// An engine and the region it was asked in.
using TEngineRegion = std::pair<QString, QString>;

// Engines descending ("Яндекс" before "Google"), as the view orders them; an engine's regions
// ascending.
struct TEngineRegionOrder {
    bool operator()(const TEngineRegion& x, const TEngineRegion& y) const {
        if (x.first != y.first)
            return x.first > y.first;
        return x.second < y.second;
    }
};

using TEngineEntries = std::map<TEngineRegion, QList<TEntry>, TEngineRegionOrder>;

// Entries per phrase, engine and region, in position order; the phrases in order of first
// appearance.
struct TRunEntries {
    QStringList phrases;
    QHash<QString, TEngineEntries> byPhrase;
};

TRunEntries EntriesOf(const TComparedRun& run) {
    TRunEntries out;
    const auto add = [&out](const QString& phrase, const QString& engine, const QString& region,
                            TEntry entry) {
        if (!out.byPhrase.contains(phrase))
            out.phrases << phrase;
        out.byPhrase[phrase][{engine, region}].append(std::move(entry));
    };
    if (run.results) {
        const TMemTable& t = *run.results;
        const int keyword = FieldIndexOf(TResultField::Keyword);
        const int engine = FieldIndexOf(TResultField::Engine);
        const int region = FieldIndexOf(TResultField::Region);
        const int url = FieldIndexOf(TResultField::Url);
        for (int row = 0; row < t.RecordCount(); ++row)
            add(t.TextValue(row, keyword), t.TextValue(row, engine), t.TextValue(row, region),
                {t.TextValue(row, url), IntOf(t, row, TResultField::Num),
                 IntOf(t, row, TResultField::SiteTitleWords), IntOf(t, row, TResultField::ContentWords),
                 IntOf(t, row, TResultField::RespCode)});
    }
    // Found but never measured: the URL stood there, its measures are unknown.
    for (const THistoryFound& found : run.unmeasured)
        add(found.keyword, found.engine, found.region,
            {found.url, found.num, std::nullopt, std::nullopt, std::nullopt});
    // Pages arrive in the order their analysis ends, not by position.
    for (auto& engines : out.byPhrase) {
        for (auto& [name, entries] : engines) {
            std::stable_sort(entries.begin(), entries.end(), [](const TEntry& x, const TEntry& y) {
                return x.position.value_or(INT_MAX) < y.position.value_or(INT_MAX);
            });
        }
    }
    return out;
}

// A run stored before regions were kept has no region on its rows. Where it meets a run that
// asked the same engine in one region, its rows count as that region's, so that comparing an
// old run with a new one still matches their URLs.
void MatchRegionNotKept(TEngineEntries& a, TEngineEntries& b) {
    QHash<QString, QStringList> regionsA;
    QHash<QString, QStringList> regionsB;
    for (const auto& [key, entries] : a)
        regionsA[key.first] << key.second;
    for (const auto& [key, entries] : b)
        regionsB[key.first] << key.second;
    const auto moveInto = [](TEngineEntries& run, const QString& engine, const QString& region) {
        auto it = run.find({engine, QString()});
        run[{engine, region}] = std::move(it->second);
        run.erase(it);
    };
    for (auto it = regionsA.cbegin(); it != regionsA.cend(); ++it) {
        const QStringList& inA = it.value();
        const QStringList inB = regionsB.value(it.key());
        if (inA.size() != 1 || inB.size() != 1 || inA.first() == inB.first())
            continue;
        if (inA.first().isEmpty())
            moveInto(a, it.key(), inB.first());
        else if (inB.first().isEmpty())
            moveInto(b, it.key(), inA.first());
    }
}

TComparisonRow RowOf(const QString& phrase, const TEngineRegion& engine, const TEntry* a, const TEntry* b) {
    TComparisonRow row;
    row.phrase = phrase;
    row.engine = engine.first;
    row.region = engine.second;
    if (a) {
        row.url = a->url;
        row.positionA = a->position;
        row.titleWordsA = a->titleWords;
        row.textWordsA = a->textWords;
        row.respCodeA = a->respCode;
    }
    if (b) {
        row.url = b->url;
        row.positionB = b->position;
        row.titleWordsB = b->titleWords;
        row.textWordsB = b->textWords;
        row.respCodeB = b->respCode;
    }
    if (!a) {
        row.change = TPositionChange::New;
    } else if (!b) {
        row.change = TPositionChange::Lost;
    } else {
        const int before = a->position.value_or(0);
        const int after = b->position.value_or(0);
        row.change = after < before   ? TPositionChange::Up
                     : after > before ? TPositionChange::Down
                                      : TPositionChange::Same;
        row.shift = std::abs(after - before);
    }
    return row;
}

void CompareEngine(const QString& phrase, const TEngineRegion& engine, const QList<TEntry>& a,
                   const QList<TEntry>& b, QList<TComparisonRow>& out) {
    // The k-th occurrence of a URL in B pairs with its k-th occurrence in A.
    QHash<QString, QList<int>> unmatchedA;
    for (int i = 0; i < a.size(); ++i)
        unmatchedA[a[i].url].append(i);
    std::vector<bool> matched(static_cast<size_t>(a.size()), false);
    for (const TEntry& entry : b) {
        QList<int>& candidates = unmatchedA[entry.url];
        const TEntry* partner = nullptr;
        if (!candidates.isEmpty()) {
            const int i = candidates.takeFirst();
            matched[static_cast<size_t>(i)] = true;
            partner = &a[i];
        }
        out << RowOf(phrase, engine, partner, &entry);
    }
    for (int i = 0; i < a.size(); ++i) {
        if (matched[static_cast<size_t>(i)])
            continue;
        out << RowOf(phrase, engine, &a[i], nullptr);
    }
}

QString Difference(const std::optional<int>& a, const std::optional<int>& b) {
    if (!a || !b)
        return QString();
    const int d = *b - *a;
    return d > 0 ? u'+' + QString::number(d) : QString::number(d);
}

} // namespace

QString ChangeText(const TComparisonRow& row) {
    switch (row.change) {
    case TPositionChange::New:
        return QStringLiteral("new");
    case TPositionChange::Lost:
        return QStringLiteral("lost");
    case TPositionChange::Up:
        return QStringLiteral("up %1").arg(row.shift);
    case TPositionChange::Down:
        return QStringLiteral("down %1").arg(row.shift);
    case TPositionChange::NotCollected:
        return QStringLiteral("not collected");
    case TPositionChange::Same:
        break;
    }
    return QStringLiteral("same");
}

QString CollectedKey(const QString& engine, const QString& phrase) {
    return engine + u'\t' + phrase;
}

QString CollectedKey(const QString& engine, const QString& phrase, const QString& region) {
    return CollectedKey(engine, phrase) + u'\t' + region;
}

bool ReadComparedRun(THistoryStore& store, const THistoryRunInfo& run, const TMemTable& results,
                     TComparedRun& compared) {
    compared = TComparedRun();
    compared.results = &results;
    TRunProgress progress;
    if (!store.ReadRunProgress(run.id, progress))
        return false;
    QSet<QString> measured;
    for (const TRunProgress::TMeasured& m : progress.measured)
        measured.insert(ResultKey(m.engine, m.keyword, m.num, m.region));
    for (THistoryFound& found : progress.found) {
        if (!measured.contains(ResultKey(found.engine, found.keyword, found.num, found.region)))
            compared.unmeasured.push_back(std::move(found));
    }
    QSet<QString> collected;
    if (run.state == THistoryRunState::Completed || run.state == THistoryRunState::Failed) {
        // Every phrase of every engine the run used: those its sources name, and those its rows
        // show (a run kept without its sources).
        QSet<QString> engines;
        for (const auto& [engine, source] : run.sources)
            engines.insert(engine);
        if (results.Active()) {
            const int engineField = FieldIndexOf(TResultField::Engine);
            for (int row = 0; row < results.RecordCount(); ++row)
                engines.insert(results.TextValue(row, engineField));
        }
        for (const THistoryFound& found : compared.unmeasured)
            engines.insert(found.engine);
        for (const QString& engine : engines) {
            for (const QString& phrase : run.phrases)
                collected.insert(CollectedKey(engine, phrase));
        }
    } else {
        // A stopped run collected what its engines were done with (a phrase is done with after
        // its last region), and, for runs kept before the marks were, what brought results in
        // the region that brought them.
        for (const THistoryAsked& asked : progress.asked)
            collected.insert(CollectedKey(asked.engine, asked.keyword));
        for (const TRunProgress::TMeasured& m : progress.measured)
            collected.insert(CollectedKey(m.engine, m.keyword, m.region));
        for (const THistoryFound& found : compared.unmeasured)
            collected.insert(CollectedKey(found.engine, found.keyword, found.region));
    }
    compared.collected = std::move(collected);
    return true;
}

QList<TComparisonRow> CompareRuns(const TMemTable& a, const TMemTable& b) {
    TComparedRun runA;
    runA.results = &a;
    TComparedRun runB;
    runB.results = &b;
    return CompareRuns(runA, runB);
}

QList<TComparisonRow> CompareRuns(const TComparedRun& compareA, const TComparedRun& compareB) {
    const TRunEntries runA = EntriesOf(compareA);
    const TRunEntries runB = EntriesOf(compareB);
    const auto collected = [](const TComparedRun& run, const TEngineRegion& engine, const QString& phrase) {
        // A run stored before regions were kept marked what it measured with no region; its rows
        // may stand in the other run's region now (MatchRegionNotKept). A run with regions never
        // marks an empty one.
        return !run.collected || run.collected->contains(CollectedKey(engine.first, phrase)) ||
               run.collected->contains(CollectedKey(engine.first, phrase, engine.second)) ||
               run.collected->contains(CollectedKey(engine.first, phrase, QString()));
    };
    QStringList phrases = runA.phrases;
    for (const QString& p : runB.phrases) {
        if (!runA.byPhrase.contains(p))
            phrases << p;
    }
    const QList<TEntry> none;
    QList<TComparisonRow> out;
    for (const QString& phrase : phrases) {
        TEngineEntries enginesA = runA.byPhrase.value(phrase);
        TEngineEntries enginesB = runB.byPhrase.value(phrase);
        MatchRegionNotKept(enginesA, enginesB);
        std::map<TEngineRegion, int, TEngineRegionOrder> engines;
        for (const auto& [name, entries] : enginesA)
            engines[name] = 0;
        for (const auto& [name, entries] : enginesB)
            engines[name] = 0;
        for (const auto& [engine, unused] : engines) {
            const auto ia = enginesA.find(engine);
            const auto ib = enginesB.find(engine);
            const qsizetype first = out.size();
            CompareEngine(phrase, engine, ia == enginesA.end() ? none : ia->second,
                          ib == enginesB.end() ? none : ib->second, out);
            // What one run never collected is neither lost nor new.
            if (!collected(compareA, engine, phrase) || !collected(compareB, engine, phrase)) {
                for (qsizetype i = first; i < out.size(); ++i) {
                    out[i].change = TPositionChange::NotCollected;
                    out[i].shift = 0;
                }
            }
        }
    }
    return out;
}

QStringList ComparisonCsvLines(const QList<TComparisonRow>& rows, bool formulaGuard) {
    QStringList lines;
    lines << QStringLiteral("keyword;engine;url;position_a;position_b;change;SiteTitle_words_a;"
                            "SiteTitle_words_b;SiteTitle_words_change;plaintext_words_a;plaintext_words_b;"
                            "plaintext_words_change;respcode_a;respcode_b;region");
    for (const TComparisonRow& r : rows) {
        lines << TCsvLine(formulaGuard)
                     .Text(r.phrase)
                     .Text(r.engine)
                     .Text(r.url)
                     .Number(r.positionA)
                     .Number(r.positionB)
                     .Value(ChangeText(r))
                     .Number(r.titleWordsA)
                     .Number(r.titleWordsB)
                     .Value(Difference(r.titleWordsA, r.titleWordsB))
                     .Number(r.textWordsA)
                     .Number(r.textWordsB)
                     .Value(Difference(r.textWordsA, r.textWordsB))
                     .Number(r.respCodeA)
                     .Number(r.respCodeB)
                     .Text(r.region)
                     .Line();
    }
    return lines;
}

namespace {

struct TPageKinds {
    bool unavailable = false;
    std::array<int, kSerpFeatureKindCount> counts{};
};

using TPageKey = std::tuple<QString, QString, QString>; // phrase, engine, region

using TPhraseEngine = std::pair<QString, QString>;

// The region a run's blocks of a phrase and engine are compared in: the region the comparison put
// that run's results in. They differ for a run stored before regions were kept, whose results
// MatchRegionNotKept moved into the other run's region and whose blocks carry no region (Google)
// or the old setting's code (Yandex); the blocks follow their results when the run shows one
// region of each for the phrase and engine.
std::map<TPhraseEngine, QString> RegionMoves(const QList<TSerpFeature>& features,
                                             const QList<TComparisonRow>& rows, bool sideA) {
    std::map<TPhraseEngine, QSet<QString>> ofResults;
    for (const TComparisonRow& r : rows)
        if (sideA ? r.positionA : r.positionB)
            ofResults[{r.phrase, r.engine}].insert(r.region);
    std::map<TPhraseEngine, QSet<QString>> ofFeatures;
    for (const TSerpFeature& f : features)
        ofFeatures[{f.phrase, f.engine}].insert(f.region);
    std::map<TPhraseEngine, QString> moves;
    for (const auto& [key, regions] : ofFeatures) {
        const auto results = ofResults.find(key);
        if (regions.size() == 1 && results != ofResults.end() && results->second.size() == 1 &&
            *regions.cbegin() != *results->second.cbegin())
            moves[key] = *results->second.cbegin();
    }
    return moves;
}

std::map<TPageKey, TPageKinds> KindsByPage(const QList<TSerpFeature>& features,
                                           const QList<TComparisonRow>& rows, bool sideA) {
    const std::map<TPhraseEngine, QString> moves = RegionMoves(features, rows, sideA);
    std::map<TPageKey, TPageKinds> pages;
    for (const TSerpFeature& f : features) {
        const auto moved = moves.find({f.phrase, f.engine});
        TPageKinds& page = pages[{f.phrase, f.engine, moved == moves.end() ? f.region : moved->second}];
        if (f.feature == TSerpFeatureKind::Unavailable)
            page.unavailable = true;
        else
            page.counts[size_t(f.feature)] += f.feature == TSerpFeatureKind::Sitelinks ? 1 : f.count;
    }
    return pages;
}

} // namespace

QList<TFeatureChange> CompareFeatures(const QList<TSerpFeature>& a, const QList<TSerpFeature>& b,
                                      const QList<TComparisonRow>& rows) {
    const std::map<TPageKey, TPageKinds> pagesA = KindsByPage(a, rows, true);
    const std::map<TPageKey, TPageKinds> pagesB = KindsByPage(b, rows, false);
    // Pages in the comparison's order; a page either run has results or features for.
    std::vector<TPageKey> order;
    std::set<TPageKey> results[2];
    std::set<TPageKey> listed;
    const auto list = [&](const TPageKey& key) {
        if (listed.insert(key).second)
            order.push_back(key);
    };
    for (const TComparisonRow& r : rows) {
        const TPageKey key{r.phrase, r.engine, r.region};
        list(key);
        if (r.positionA)
            results[0].insert(key);
        if (r.positionB)
            results[1].insert(key);
    }
    for (const auto& [key, kinds] : pagesA)
        list(key);
    for (const auto& [key, kinds] : pagesB)
        list(key);
    QList<TFeatureChange> out;
    const TPageKinds none;
    for (const TPageKey& key : order) {
        const auto inA = pagesA.find(key);
        const auto inB = pagesB.find(key);
        // A page read by both: it had results or features in each.
        if ((inA == pagesA.end() && !results[0].count(key)) ||
            (inB == pagesB.end() && !results[1].count(key)))
            continue;
        const TPageKinds& kindsA = inA == pagesA.end() ? none : inA->second;
        const TPageKinds& kindsB = inB == pagesB.end() ? none : inB->second;
        if (kindsA.unavailable || kindsB.unavailable)
            continue;
        for (int k = 0; k < kSerpFeatureKindCount; ++k) {
            const int countA = kindsA.counts[size_t(k)];
            const int countB = kindsB.counts[size_t(k)];
            if ((countA > 0) != (countB > 0))
                out.append({std::get<0>(key), std::get<1>(key), TSerpFeatureKind(k), countB > 0,
                            countB > 0 ? countB : countA, std::get<2>(key)});
        }
    }
    return out;
}
