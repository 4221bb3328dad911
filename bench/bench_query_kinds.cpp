// What the kinds of queries cost. The page facts (schema.org types, prices, a cart, the newest
// date) over every corpus page, against the page extraction they are part of (target: at most
// 0.1 of it). And a whole run of the controller against local engines serving the corpus, asked
// in two regions of each engine against the same run in one (target: at most 2.1 times).

#include "support/BenchSupport.h"
#include "support/CorpusEngines.h"

#include "collect/GoogleParser.h"
#include "collect/YandexParser.h"
#include "control/RunController.h"
#include "pages/PageExtraction.h"
#include "pages/PageFacts.h"
#include "pages/SiteInfo.h"
#include "platform/html/HtmlDocument.h"
#include "support/RunWait.h"
#include "support/TempConfig.h"

#include <QElapsedTimer>

#include <memory>

namespace {

// The page extraction as the page analysis runs it (the text parsed with its limits, then every
// field, the facts included; bench_page_extraction's figure) timed per page, then the facts alone
// on a document of the same page and its visible text. The fields without the parse are timed
// too, for the record.
void BM_PageFactsAgainstExtraction(benchmark::State& state) {
    double extraction = 0;
    double fields = 0;
    double facts = 0;
    for (auto _ : state) {
        for (const TCorpusPage& page : CorpusPages()) {
            TSiteInfo whole;
            double t0 = ThreadCpuSeconds();
            ExtractPageFields(whole, page.text);
            extraction += ThreadCpuSeconds() - t0;
            benchmark::DoNotOptimize(whole.plaintext_words);
            THtmlDocument document;
            document.write(page.text, TMarkupLimits::PageAnalysis());
            TSiteInfo record;
            t0 = ThreadCpuSeconds();
            ExtractPageFields(record, document);
            fields += ThreadCpuSeconds() - t0;
            const QString text = document.body() ? document.body()->innerText() : QString();
            TSiteInfo factsOnly;
            t0 = ThreadCpuSeconds();
            ExtractPageFacts(factsOnly, document, text);
            facts += ThreadCpuSeconds() - t0;
            benchmark::DoNotOptimize(factsOnly.price_count);
        }
    }
    const double pages = double(state.iterations()) * double(CorpusPages().size());
    state.counters["extract_ms_per_page"] = extraction * 1e3 / pages;
    state.counters["fields_ms_per_page"] = fields * 1e3 / pages;
    state.counters["facts_ms_per_page"] = facts * 1e3 / pages;
}
BENCHMARK(BM_PageFactsAgainstExtraction)->Unit(benchmark::kMillisecond);

// Phrases of a run: 10 per engine and region, 10 results each.
const int kPhrases =
    qEnvironmentVariableIsSet("PK_BENCH_PHRASES") ? qEnvironmentVariableIntValue("PK_BENCH_PHRASES") : 10;

const TCorpusEngines& Engines() {
    static const TCorpusEngines engines;
    return engines;
}

// One run of the controller to its end, in one region of each engine or in two; its real time.
double RunSeconds(bool twoRegions) {
    TempConfig config;
    QByteArray ini = Engines().ConfigIni();
    const QByteArray yandex = QByteArray("[Yandex]\nRegion=") + (twoRegions ? "213|2" : "213") + '\n';
    const QByteArray google = QByteArray("[Google]\nRegion=") + (twoRegions ? "ru|us" : "ru") + '\n';
    ini.replace("[Yandex]\n", yandex);
    ini.replace("[Google]\n", google);
    config.write(ini);
    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    QStringList phrases;
    for (int i = 0; i < kPhrases; ++i)
        phrases << CorpusPhrase(i);
    QElapsedTimer timer;
    timer.start();
    if (!controller.Start(phrases) || !WaitForRunEnd(controller, 600000))
        return -1;
    return double(timer.nsecsElapsed()) * 1e-9;
}

// The two runs one after the other, in turns, so that a busy stretch of the machine hits both.
void BM_RunInTwoRegions(benchmark::State& state) {
    double one = 0;
    double two = 0;
    bool first = true;
    for (auto _ : state) {
        if (first) {
            one += RunSeconds(false);
            two += RunSeconds(true);
        } else {
            two += RunSeconds(true);
            one += RunSeconds(false);
        }
        first = !first;
    }
    state.counters["one_region_s"] = one / double(state.iterations());
    state.counters["two_regions_s"] = two / double(state.iterations());
}
BENCHMARK(BM_RunInTwoRegions)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& facts = r.Result("BM_PageFactsAgainstExtraction").counters;
        const auto& runs = r.Result("BM_RunInTwoRegions").counters;
        return std::vector<TFigure>{{"page facts, ms per corpus page", facts.at("facts_ms_per_page"), "ms",
                                     facts.at("extract_ms_per_page"), "the page extraction they are part of",
                                     0.1, 0},
                                    {"a run in two regions of each engine, s", runs.at("two_regions_s"), "s",
                                     runs.at("one_region_s"), "the same run in one region", 2.1, 0}};
    });
}
