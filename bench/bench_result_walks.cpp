// The html source on today's Google pages: the parse alone, the parse with the walk of the
// described markup (all the source did before), and the parse with every step the source now
// takes on a page where the described walk finds nothing (today's markup walk, block notice).
#include "collect/BlockedPage.h"
#include "collect/GoogleParser.h"
#include "collect/TodayMarkup.h"
#include "platform/html/HtmlDocument.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <vector>

namespace {

const std::vector<QString>& Pages() {
    static const std::vector<QString> pages = [] {
        std::vector<QString> loaded;
        for (const char* name : {"google-2023-desktop.html", "google-2023-featured-snippet.html",
                                 "google-2024-desktop.html", "google-2024-09-basic-html.html"}) {
            QFile f(CorpusDir() + QStringLiteral("/serp-modern/") + QLatin1String(name));
            if (f.open(QIODevice::ReadOnly))
                loaded.push_back(QString::fromUtf8(f.readAll()));
        }
        return loaded;
    }();
    return pages;
}

// range(0): 0 parse only, 1 parse and the described walk, 2 parse and every step.
void BM_GoogleResultPage(benchmark::State& state) {
    TGParser parser(nullptr);
    qint64 results = 0;
    for (auto _ : state) {
        for (const QString& page : Pages()) {
            THtmlDocument document;
            document.write(page);
            if (state.range(0) >= 1)
                results += parser.WalkResults(document, QStringLiteral("k"), [](TSiteInfo* r) { delete r; });
            if (state.range(0) >= 2) {
                results += WalkGoogleToday(document).size();
                benchmark::DoNotOptimize(DescribeBlockNotice(document));
            }
        }
    }
    benchmark::DoNotOptimize(results);
    state.counters["pages"] = double(Pages().size());
}

} // namespace

BENCHMARK(BM_GoogleResultPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
