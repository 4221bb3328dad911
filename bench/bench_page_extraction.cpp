// Page extraction (document, title, metas, headings, innerText, counts) over every corpus
// page, against the bare gumbo parse of the same page's UTF-8 bytes with the same parser
// options (parse errors not recorded). Target: at most 1.5 times the bare parse.

#include "support/BenchSupport.h"

#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"

#include <gumbo.h>

#include <ctime>

namespace {

const std::vector<QByteArray>& Utf8Pages() {
    static const std::vector<QByteArray> pages = [] {
        std::vector<QByteArray> list;
        for (const TCorpusPage& page : CorpusPages())
            list.push_back(page.text.toUtf8());
        return list;
    }();
    return pages;
}

qint64 TotalBytes() {
    qint64 total = 0;
    for (const QByteArray& page : Utf8Pages())
        total += page.size();
    return total;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both, page by page and in alternating order, so that a busy stretch of the shared machine or
// a page still in the cache favours neither. The extraction is the page analysis's whole work
// on a decoded body; the floor parses the same page's UTF-8 bytes and frees the tree.
void BM_ExtractionAndBareParse(benchmark::State& state) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    const auto bareParse = [&options](const QByteArray& page) {
        GumboOutput* output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&options, output);
    };
    const auto extract = [](const QString& text) {
        TSiteInfo record;
        ExtractPageFields(record, text);
        benchmark::DoNotOptimize(record.plaintext_words);
    };
    double parseSeconds = 0;
    double extractSeconds = 0;
    bool parseFirst = true;
    for (auto _ : state) {
        for (size_t i = 0; i < CorpusPages().size(); ++i) {
            const double t0 = ThreadCpuSeconds();
            if (parseFirst)
                bareParse(Utf8Pages()[i]);
            else
                extract(CorpusPages()[i].text);
            const double t1 = ThreadCpuSeconds();
            if (parseFirst)
                extract(CorpusPages()[i].text);
            else
                bareParse(Utf8Pages()[i]);
            const double t2 = ThreadCpuSeconds();
            parseSeconds += parseFirst ? t1 - t0 : t2 - t1;
            extractSeconds += parseFirst ? t2 - t1 : t1 - t0;
            parseFirst = !parseFirst;
        }
    }
    const double pages = double(state.iterations()) * double(CorpusPages().size());
    state.counters["parse_ms_per_page"] = parseSeconds * 1e3 / pages;
    state.counters["extract_ms_per_page"] = extractSeconds * 1e3 / pages;
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_ExtractionAndBareParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    (void)Utf8Pages();
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& counters = r.Result("BM_ExtractionAndBareParse").counters;
        return std::vector<TFigure>{
            {"page extraction, ms per corpus page", counters.at("extract_ms_per_page"), "ms",
             counters.at("parse_ms_per_page"), "bare gumbo parse of the same bytes", 1.5, 0}};
    });
}
