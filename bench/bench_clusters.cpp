// Phrase clusters of synthetic runs: 1,000, 10,000 and 50,000 phrases with 10 Yandex results
// each. The phrases fall into topics of 50, each drawing its 10 URLs from its topic's 100, so a
// phrase shares URLs with a few dozen others and a URL is held by about five phrases. The time
// should grow about linearly with the phrases (the exponent between 1,000 and 50,000 is
// stated), and 10,000 phrases take at most five times building the URL index alone, the
// floor, measured in the same run.

#include "support/BenchSupport.h"

#include "analysis/PhraseClusters.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

constexpr int kPhrasesPerTopic = 50;
constexpr int kUrlsPerTopic = 100;
constexpr int kUrlsPerPhrase = 10;

// The same run for the same size in every repetition.
const QList<TClusterPhrase>& SyntheticRun(int phrases) {
    static std::map<int, QList<TClusterPhrase>> runs;
    auto it = runs.find(phrases);
    if (it != runs.end())
        return it->second;
    QRandomGenerator random(20261213u + quint32(phrases));
    QList<TClusterPhrase> run;
    run.reserve(phrases);
    for (int p = 0; p < phrases; ++p) {
        const int topic = p / kPhrasesPerTopic;
        TClusterPhrase phrase;
        phrase.keyword = QStringLiteral("phrase %1").arg(p);
        QList<int> picked;
        while (picked.size() < kUrlsPerPhrase) {
            const int u = int(random.bounded(kUrlsPerTopic));
            if (!picked.contains(u))
                picked << u;
        }
        for (int i = 0; i < picked.size(); ++i)
            phrase.yandex.append({i + 1, QStringLiteral("https://www.site%1-%2.ru/catalog/item-%3/")
                                             .arg(topic)
                                             .arg(picked[i] % 7)
                                             .arg(picked[i])});
        run << phrase;
    }
    return runs.emplace(phrases, std::move(run)).first->second;
}

void Cluster(benchmark::State& state, int phrases) {
    const QList<TClusterPhrase>& run = SyntheticRun(phrases);
    qsizetype clusters = 0;
    for (auto _ : state)
        clusters = ClusterPhrases(run, TClusterSettings{}).size();
    state.counters["clusters"] = double(clusters);
}

void BM_Cluster1k(benchmark::State& state) {
    Cluster(state, 1'000);
}
BENCHMARK(BM_Cluster1k)->Unit(benchmark::kMillisecond);

void BM_Cluster10k(benchmark::State& state) {
    Cluster(state, 10'000);
}
BENCHMARK(BM_Cluster10k)->Unit(benchmark::kMillisecond);

void BM_Cluster50k(benchmark::State& state) {
    Cluster(state, 50'000);
}
BENCHMARK(BM_Cluster50k)->Unit(benchmark::kMillisecond);

// The floor: the URL index of the same 10,000 phrases, nothing else.
void BM_UrlIndex10k(benchmark::State& state) {
    const QList<TClusterPhrase>& run = SyntheticRun(10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildClusterUrlIndex(run, TClusterSettings{}).urlKeys.size());
}
BENCHMARK(BM_UrlIndex10k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double small = r.Result("BM_Cluster1k").cpuSeconds;
        const double medium = r.Result("BM_Cluster10k").cpuSeconds;
        const double large = r.Result("BM_Cluster50k").cpuSeconds;
        // t ~ n^k: k from the two ends; 1 is linear.
        const double exponent = std::log(large / small) / std::log(50.0);
        return std::vector<TFigure>{
            {"clusters of 1,000 phrases, seconds", small, "s", 0, "", 0, 0},
            {"clusters of 50,000 phrases, seconds", large, "s", 0, "", 0, 0},
            {"growth exponent, 1,000 to 50,000 phrases", exponent, "", 1.0, "linear growth (exponent 1)", 1.2,
             0},
            {"clusters of 10,000 phrases, seconds", medium, "s", r.Result("BM_UrlIndex10k").cpuSeconds,
             "the URL index of the same phrases", 5.0, 0},
        };
    });
}
