// Page extraction (document, title, metas, headings, innerText, counts) over every corpus
// page, against the bare gumbo parse of the same page's UTF-8 bytes with the same parser
// options (parse errors not recorded). Target: at most 1.5 times the bare parse.

#include "support/BenchSupport.h"

#include "collect/Records.h"
#include "pages/PageExtraction.h"

#include <gumbo.h>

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

// The whole extraction as the page analysis runs it on a decoded body.
void BM_ExtractPageFields(benchmark::State& state) {
    for (auto _ : state) {
        for (const TCorpusPage& page : CorpusPages()) {
            TSiteInfo record;
            ExtractPageFields(record, page.text);
            benchmark::DoNotOptimize(record.plaintext_words);
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_ExtractPageFields)->Unit(benchmark::kMillisecond);

void BM_BareGumboParseFloor(benchmark::State& state) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    for (auto _ : state) {
        for (const QByteArray& page : Utf8Pages()) {
            GumboOutput* output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
            benchmark::DoNotOptimize(output->root);
            gumbo_destroy_output(&options, output);
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_BareGumboParseFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double pages = double(CorpusPages().size());
        return std::vector<TFigure>{
            {"page extraction, ms per corpus page", r.Result("BM_ExtractPageFields").cpuSeconds * 1e3 / pages,
             "ms", r.Result("BM_BareGumboParseFloor").cpuSeconds * 1e3 / pages, "bare gumbo parse", 1.5, 0}};
    });
}
