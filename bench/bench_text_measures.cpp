// CalcCharsWords over the visible text of every corpus page, in MB/s of UTF-16 text, against
// a floor: one bare pass over the same text that counts word starts with a lookup table and
// knows nothing of the spaced-hyphen rule. The floor is the least work any word count needs.

#include "support/BenchSupport.h"

#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "pages/TextMeasures.h"

#include <array>

namespace {

const QString& AllVisibleText() {
    static const QString text = [] {
        QString all;
        for (const TCorpusPage& page : CorpusPages()) {
            TSiteInfo record;
            ExtractPageFields(record, page.text);
            all += record.plaintext;
        }
        return all;
    }();
    return text;
}

qint32 BareWordCount(const QString& text) {
    static const std::array<bool, 128> separator = [] {
        std::array<bool, 128> table{};
        for (char c : {' ', '!', ',', '.', ':', ';', '?'})
            table[size_t(c)] = true;
        return table;
    }();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qint32 words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < n; ++i) {
        const bool sep = p[i] < 128 && separator[p[i]];
        words += !sep && !inWord;
        inWord = !sep;
    }
    return words;
}

void BM_CalcCharsWords(benchmark::State& state) {
    const QString& text = AllVisibleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCharsWords(text));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(char16_t)));
}
BENCHMARK(BM_CalcCharsWords)->Unit(benchmark::kMillisecond);

void BM_BareWordCountFloor(benchmark::State& state) {
    const QString& text = AllVisibleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(BareWordCount(text));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(char16_t)));
}
BENCHMARK(BM_BareWordCountFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double bytes = double(AllVisibleText().size()) * 2;
        const double mbps = bytes / r.Result("BM_CalcCharsWords").cpuSeconds / 1e6;
        const double floorMbps = bytes / r.Result("BM_BareWordCountFloor").cpuSeconds / 1e6;
        // A speed: the figure is the share of the floor's speed reached.
        return std::vector<TFigure>{{"CalcCharsWords, visible text of the corpus", mbps, "MB/s", floorMbps,
                                     "bare word-start count", 0, 0}};
    });
}
