// The features of the results page against the parse of the page they are read from: the saved
// result pages of the corpus (serp/ and serp-modern/), each parsed by the document service of the
// day, its organic results found by the engine parser's walks; the reading of the features on the
// parsed page must cost at most a tenth of the parse.
#include "collect/GoogleParser.h"
#include "collect/TodayMarkup.h"
#include "collect/YandexParser.h"
#include "collect/features/PageFeatures.h"
#include "platform/html/HtmlDocument.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

namespace {

struct TSerpPage {
    QString name;
    QString html;
    TEngine engine;
};

// Every saved result page of the corpus, block pages included (they have nothing to read).
const std::vector<TSerpPage>& Pages() {
    static const std::vector<TSerpPage> pages = [] {
        std::vector<TSerpPage> loaded;
        for (const QString& folder : {QStringLiteral("serp"), QStringLiteral("serp-modern")}) {
            QDir dir(CorpusDir() + u'/' + folder);
            // The small corpus of the tests has no result pages: those beside it then.
            if (!dir.exists())
                dir.setPath(CorpusDir() + QStringLiteral("/../") + folder);
            for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
                QFile f(dir.filePath(name));
                if (f.open(QIODevice::ReadOnly))
                    loaded.push_back(
                        {folder + u'/' + name, QString::fromUtf8(f.readAll()),
                         name.startsWith(QLatin1String("yandex")) ? TEngine::Yandex : TEngine::Google});
            }
        }
        return loaded;
    }();
    return pages;
}

// The organic results' links as the engine parser finds them.
TOrganicLinks OrganicLinks(const THtmlDocument& document, TEngine engine) {
    TOrganicLinks links;
    static TGParser google(nullptr);
    static TYParser yandex(nullptr);
    TEngineParser& parser = engine == TEngine::Yandex ? static_cast<TEngineParser&>(yandex) : google;
    parser.WalkResults(
        document, QStringLiteral("q"), [](TSiteInfo* r) { delete r; }, &links);
    if (links.empty()) {
        if (engine == TEngine::Yandex)
            WalkYandexToday(document, &links);
        else
            WalkGoogleToday(document, &links);
    }
    return links;
}

// The floor: every page parsed.
void BM_ParsePages(benchmark::State& state) {
    qint64 elements = 0;
    for (auto _ : state) {
        for (const TSerpPage& page : Pages()) {
            THtmlDocument document;
            document.write(page.html);
            elements += qint64(document.all().size());
        }
    }
    benchmark::DoNotOptimize(elements);
    state.counters["pages"] = double(Pages().size());
}

// The subject: the features of every page read from its parsed document (parsed, and its organic
// results found, once before the timing).
void BM_ReadFeatures(benchmark::State& state) {
    struct TParsed {
        std::unique_ptr<THtmlDocument> document;
        TOrganicLinks links;
        TEngine engine;
    };
    std::vector<TParsed> parsed;
    for (const TSerpPage& page : Pages()) {
        TParsed p{std::make_unique<THtmlDocument>(), {}, page.engine};
        p.document->write(page.html);
        p.links = OrganicLinks(*p.document, page.engine);
        parsed.push_back(std::move(p));
    }
    qint64 features = 0;
    for (auto _ : state)
        for (const TParsed& p : parsed)
            features += ReadPageFeatures(*p.document, p.engine, p.links).size();
    benchmark::DoNotOptimize(features);
    state.counters["features"] = double(features) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_ParsePages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFeatures)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double pages = double(Pages().size());
        return std::vector<TFigure>{{"reading the features of the saved result pages, ms per page",
                                     r.Result("BM_ReadFeatures").cpuSeconds * 1000 / pages, "ms",
                                     r.Result("BM_ParsePages").cpuSeconds * 1000 / pages,
                                     "parsing the same pages (the document service of the day)", 0.1, 0}};
    });
}
