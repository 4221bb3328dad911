// Whole page extraction (parse, title, visible text, meta texts, headings) against the bare
// lexbor parse of the same pages.
#include "platform/html/HtmlDocument.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <lexbor/html/html.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <vector>

namespace {

struct TPage {
    QByteArray utf8;
    QString text;
};

// The corpus pages as the fetch hands them over: decoded text (and its UTF-8 for the bare parse).
const std::vector<TPage>& Pages() {
    static const std::vector<TPage> pages = [] {
        std::vector<TPage> loaded;
        const QDir dir(CorpusDir() + QStringLiteral("/pages"));
        for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            QStringDecoder utf8(QStringConverter::Utf8);
            QString text = utf8(bytes);
            if (utf8.hasError())
                text = QStringDecoder("windows-1251").decode(bytes);
            loaded.push_back({text.toUtf8(), text});
        }
        return loaded;
    }();
    return pages;
}

// The bare parse: lexbor's document with its defaults, parsed and freed.
void BM_LexborParse(benchmark::State& state) {
    const std::vector<TPage>& pages = Pages();
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const TPage& page : pages) {
            lxb_html_document_t* document = lxb_html_document_create();
            lxb_html_document_parse(document, reinterpret_cast<const lxb_char_t*>(page.utf8.constData()),
                                    size_t(page.utf8.size()));
            benchmark::DoNotOptimize(lxb_dom_interface_node(document)->first_child);
            lxb_html_document_destroy(document);
            bytes += page.utf8.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_PageExtraction(benchmark::State& state) {
    const std::vector<TPage>& pages = Pages();
    static const QString headings[] = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                                       QStringLiteral("H4"), QStringLiteral("H5"), QStringLiteral("H6")};
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const TPage& page : pages) {
            THtmlDocument doc;
            doc.write(page.text);
            qsizetype total = doc.title().size();
            if (const THtmlElement* body = doc.body())
                total += body->innerText().size();
            for (const THtmlElement* meta : doc.tags(QStringLiteral("meta")))
                total += meta->name().size() + meta->content().size();
            for (const QString& h : headings)
                for (const THtmlElement* e : doc.tags(h))
                    total += e->innerText().size();
            benchmark::DoNotOptimize(total);
            bytes += page.utf8.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_LexborParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageExtraction)->Unit(benchmark::kMillisecond);

// Google Benchmark's own main, plus the corpus line the other programs print with their figures.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintCorpus();
    return 0;
}
