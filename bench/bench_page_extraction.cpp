// Page extraction (document, title, metas, headings, innerText, counts, phrase measures) over
// every corpus page, against the floor of the bare parse of the same page's UTF-8 bytes by
// lexbor, the parser under the document: a document parsed with lexbor's own defaults and
// freed, nothing read from it. What the extraction costs beyond that is the markup pass, the
// walk that makes the document's elements, the reads and the measures (docs/benchmarks.md).
//
// Also measured in the same run: the extraction of the whole markup, script and style text
// included (no markup limits); the markup limits' pass by itself, against the
// extraction it is part of (ordinary pages should pay next to nothing for it: at most 5 % of
// the extraction); how many corpus pages the limits change at all and how many are measured
// differently for the script text left out (none should be, either way). And the page
// analysis from the bytes as fetched (size cut, decoding, text check, extraction) against the
// same with the decoding as it was before the size cut and the text check came (a UTF-8 decoder,
// then windows-1251 when it failed): ordinary pages should pay nothing for them.

#include "support/BenchSupport.h"

#include "collect/BodyDecoding.h"
#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/MarkupLimits.h"

#include <QStringDecoder>

#include <lexbor/html/html.h>

#include <cstdio>
#include <functional>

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

// The bare parse: lexbor's document with its defaults (parse errors recorded, as lexbor does
// unless told otherwise), parsed and freed.
void BareParse(const QByteArray& page) {
    lxb_html_document_t* document = lxb_html_document_create();
    lxb_html_document_parse(document, reinterpret_cast<const lxb_char_t*>(page.constData()),
                            size_t(page.size()));
    benchmark::DoNotOptimize(lxb_dom_interface_node(document)->first_child);
    lxb_html_document_destroy(document);
}

// Each variant runs on every page, page by page and in an order that rotates from page to
// page, so that a busy stretch of the shared machine or a page still in the cache favours
// none. The extraction is the page analysis's whole work on a decoded body.
void BM_ExtractionAgainstSharedParse(benchmark::State& state) {
    const std::vector<std::function<void(size_t)>> variants = {
        [](size_t i) { BareParse(Utf8Pages()[i]); },
        [](size_t i) {
            TSiteInfo record;
            ExtractPageFields(record, CorpusPages()[i].text);
            benchmark::DoNotOptimize(record.plaintext_words);
        },
        // The whole markup, script text included, no limits.
        [](size_t i) {
            TSiteInfo record;
            THtmlDocument document;
            document.write(CorpusPages()[i].text, TMarkupLimits::None());
            ExtractPageFields(record, document);
            benchmark::DoNotOptimize(record.plaintext_words);
        },
        // The markup limits' pass alone (it copies nothing on a page within the limits).
        [](size_t i) {
            QByteArray page = Utf8Pages()[i];
            benchmark::DoNotOptimize(LimitMarkup(page, TMarkupLimits()).any());
        },
        // From the bytes as fetched: cut to the default MaxPageMB, decoded, checked for text.
        [](size_t i) {
            const QString text = DecodeBody(CutBody(CorpusPages()[i].raw, 16 * 1024 * 1024), "text/html");
            TSiteInfo record;
            if (IsTextBody(text))
                ExtractPageFields(record, text);
            benchmark::DoNotOptimize(record.plaintext_words);
        },
        // The same with the decoding as it was, and no cut or check.
        [](size_t i) {
            const QByteArray& raw = CorpusPages()[i].raw;
            QStringDecoder utf8(QStringConverter::Utf8);
            QString text = utf8(raw);
            if (utf8.hasError())
                text = QStringDecoder("windows-1251").decode(raw);
            TSiteInfo record;
            ExtractPageFields(record, text);
            benchmark::DoNotOptimize(record.plaintext_words);
        },
    };
    std::vector<double> seconds(variants.size(), 0.0);
    size_t turn = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < CorpusPages().size(); ++i, ++turn) {
            for (size_t k = 0; k < variants.size(); ++k) {
                const size_t v = (turn + k) % variants.size();
                const double t0 = ThreadCpuSeconds();
                variants[v](i);
                seconds[v] += ThreadCpuSeconds() - t0;
            }
        }
    }
    const double pages = double(state.iterations()) * double(CorpusPages().size());
    state.counters["parse_ms_per_page"] = seconds[0] * 1e3 / pages;
    state.counters["extract_ms_per_page"] = seconds[1] * 1e3 / pages;
    state.counters["extract_whole_markup_ms_per_page"] = seconds[2] * 1e3 / pages;
    state.counters["limits_ms_per_page"] = seconds[3] * 1e3 / pages;
    state.counters["from_bytes_ms_per_page"] = seconds[4] * 1e3 / pages;
    state.counters["from_bytes_before_ms_per_page"] = seconds[5] * 1e3 / pages;
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_ExtractionAgainstSharedParse)->Unit(benchmark::kMillisecond);

// Corpus pages whose markup the limits change (expected: none).
int PagesChangedByLimits() {
    int changed = 0;
    for (const QByteArray& page : Utf8Pages()) {
        QByteArray bounded = page;
        if (LimitMarkup(bounded, TMarkupLimits()).any() || bounded != page)
            ++changed;
    }
    return changed;
}

// Corpus pages whose measures differ when the page analysis parses them (limits, no script
// text) from those of the whole markup (expected: none).
int PagesMeasuredDifferently() {
    int differ = 0;
    for (const TCorpusPage& page : CorpusPages()) {
        TSiteInfo analysed;
        ExtractPageFields(analysed, page.text);
        TSiteInfo whole;
        THtmlDocument document;
        document.write(page.text, TMarkupLimits::None());
        ExtractPageFields(whole, document);
        bool same = analysed.sitetitle == whole.sitetitle && analysed.plaintext == whole.plaintext &&
                    analysed.sitemeta_keywords == whole.sitemeta_keywords &&
                    analysed.sitemeta_descr == whole.sitemeta_descr &&
                    analysed.metainfo.size() == whole.metainfo.size();
        for (qsizetype k = 0; same && k < analysed.metainfo.size(); ++k)
            same = analysed.metainfo[k].name == whole.metainfo[k].name &&
                   analysed.metainfo[k].value == whole.metainfo[k].value;
        if (!same) {
            ++differ;
            std::printf("measured differently: %s\n", qPrintable(page.name));
        }
    }
    return differ;
}

} // namespace

int main(int argc, char** argv) {
    (void)Utf8Pages();
    std::printf("corpus pages changed by the markup limits: %d of %zu\n", PagesChangedByLimits(),
                CorpusPages().size());
    std::printf("corpus pages measured differently without script text: %d of %zu\n",
                PagesMeasuredDifferently(), CorpusPages().size());
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& counters = r.Result("BM_ExtractionAgainstSharedParse").counters;
        return std::vector<TFigure>{
            {"page extraction, ms per corpus page", counters.at("extract_ms_per_page"), "ms",
             counters.at("parse_ms_per_page"), "bare parse by lexbor, its defaults", 0, 0},
            {"extraction of the whole markup (script text kept)",
             counters.at("extract_whole_markup_ms_per_page"), "ms", counters.at("parse_ms_per_page"),
             "bare parse by lexbor, its defaults", 0, 0},
            {"markup limits' pass, ms per corpus page", counters.at("limits_ms_per_page"), "ms",
             counters.at("extract_ms_per_page"), "the page extraction it is part of", 0.05, 0},
            {"page analysis from the bytes as fetched (size cut, decoding, text check, extraction)",
             counters.at("from_bytes_ms_per_page"), "ms", counters.at("from_bytes_before_ms_per_page"),
             "the same with the decoding as it was, no cut or check", 1.05, 0}};
    });
}
