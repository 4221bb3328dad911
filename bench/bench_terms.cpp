// The terms' cost against a floor measured in the same run: tokenising, stemming and counting
// the terms of every corpus page (its title, meta description, headings and visible text, once
// per page, as the terms of a run count them) against the page extraction that gives those
// texts: at most 0.3 of its processor time. The stop words and stems of the forms a thread has
// met are kept, so the first pass over the corpus is measured apart (no target).

#include "support/BenchSupport.h"

#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "results/TermsTables.h"

#include <ctime>
#include <thread>

namespace {

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Page by page: the extraction, then the terms of the texts it extracted.
void BM_TermsAgainstExtraction(benchmark::State& state) {
    double extraction = 0;
    double counting = 0;
    for (auto _ : state) {
        for (const TCorpusPage& page : CorpusPages()) {
            TSiteInfo record;
            double t0 = ThreadCpuSeconds();
            ExtractPageFields(record, page.text);
            extraction += ThreadCpuSeconds() - t0;
            const TPageTexts texts = PageTextsOf(record);
            t0 = ThreadCpuSeconds();
            const TPageTerms terms = PageTermsOf(texts);
            counting += ThreadCpuSeconds() - t0;
            benchmark::DoNotOptimize(terms.words.size() + terms.bigrams.size());
        }
    }
    const double pages = double(state.iterations()) * double(CorpusPages().size());
    state.counters["extract_ms_per_page"] = extraction * 1e3 / pages;
    state.counters["terms_ms_per_page"] = counting * 1e3 / pages;
}
BENCHMARK(BM_TermsAgainstExtraction)->Unit(benchmark::kMillisecond);

// The same on a thread of its own per pass, so that every form is new to the thread's cache of
// stop words and stems (the first pages of a run), against the same extraction.
void BM_TermsColdCache(benchmark::State& state) {
    double extraction = 0;
    double counting = 0;
    for (auto _ : state) {
        std::thread pass([&] {
            for (const TCorpusPage& page : CorpusPages()) {
                TSiteInfo record;
                double t0 = ThreadCpuSeconds();
                ExtractPageFields(record, page.text);
                extraction += ThreadCpuSeconds() - t0;
                const TPageTexts texts = PageTextsOf(record);
                t0 = ThreadCpuSeconds();
                const TPageTerms terms = PageTermsOf(texts);
                counting += ThreadCpuSeconds() - t0;
                benchmark::DoNotOptimize(terms.words.size() + terms.bigrams.size());
            }
        });
        pass.join();
    }
    const double pages = double(state.iterations()) * double(CorpusPages().size());
    state.counters["extract_ms_per_page"] = extraction * 1e3 / pages;
    state.counters["terms_ms_per_page"] = counting * 1e3 / pages;
}
BENCHMARK(BM_TermsColdCache)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& warm = r.Result("BM_TermsAgainstExtraction").counters;
        const auto& cold = r.Result("BM_TermsColdCache").counters;
        return std::vector<TFigure>{{"terms of a page (tokens, stems, counts), ms per corpus page",
                                     warm.at("terms_ms_per_page"), "ms", warm.at("extract_ms_per_page"),
                                     "the page extraction", 0.3, 0},
                                    {"the same, every form new to the thread", cold.at("terms_ms_per_page"),
                                     "ms", cold.at("extract_ms_per_page"), "the page extraction", 0, 0}};
    });
}
