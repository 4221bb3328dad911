// Result pages measured as the embedded browser renders them ([Pages] Render=browser) against
// the same pages fetched as they are (Render=raw), in pages per second, in one run: every corpus
// page served on 127.0.0.1, two pages at a time both ways (the default RenderThreads), each
// measured by the same extraction. The raw path is the floor; the figure says how many times
// slower rendering is. No target: rendering is the slow path a user asks for, and its settle
// time (SettleMs, default 500 ms) is a wait by design, so it is measured with the default and
// with no settle time at all (the engine's own cost).

#include "support/BenchSupport.h"

#include "browser/BrowserEnvironment.h"
#include "browser/BrowserRenderer.h"
#include "collect/Parser.h"
#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <atomic>
#include <functional>
#include <thread>

namespace {

constexpr int kThreads = 2; // the default RenderThreads

// Corpus pages name scripts, styles and images on the internet: the browser may load only what
// the local server serves.
class TLocalOnly final : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (url.host() != u"127.0.0.1" && url.scheme() != u"data")
            info.block(true);
    }
};

struct TBench {
    TBench() {
        for (const TCorpusPage& page : CorpusPages()) {
            server.Serve("/pages/" + page.name.toStdString(), page.raw, "text/html");
            urls << server.url(QStringLiteral("/pages/") + page.name);
        }
        browser = std::make_unique<TBrowserRenderer>(profileDir.path(), false);
        browser->Profile()->setUrlRequestInterceptor(&localOnly);
    }
    TestHttpServer server;
    QStringList urls;
    TempConfig config;
    QTemporaryDir profileDir;
    TLocalOnly localOnly;
    std::unique_ptr<TBrowserRenderer> browser;
};

// Made at first use and gone before the application, which the browser needs to the end.
std::unique_ptr<TBench> bench;

TBench& Bench() {
    if (!bench)
        bench = std::make_unique<TBench>();
    return *bench;
}

class TFetchParser final : public TParser {
public:
    TFetchParser() : TParser(nullptr) {}
    void GetDataFromEngine(const QString&) override {}
    void LoadParam() override {}
    void SaveParam() override {}
};

// Every corpus page through `page` (url -> body) on kThreads workers, each body measured;
// the GUI thread serves the browser meanwhile. Returns how many bodies were empty.
int MeasureAll(const std::function<QString(const QString&)>& page) {
    const QStringList& urls = Bench().urls;
    std::atomic<int> next{0}, done{0}, empty{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            for (int i = next++; i < urls.size(); i = next++) {
                const QString body = page(urls[i]);
                TSiteInfo record;
                ExtractPageFields(record, body);
                benchmark::DoNotOptimize(record.plaintext_chars);
                if (body.isEmpty())
                    ++empty;
                ++done;
            }
        });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done.load() == urls.size())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    for (std::thread& w : workers)
        w.join();
    return empty.load();
}

void Report(benchmark::State& state, int empty) {
    state.counters["pages_per_s"] = benchmark::Counter(
        double(Bench().urls.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["empty"] = empty;
}

void BM_RawPages(benchmark::State& state) {
    Bench().config.write("");
    int empty = 0;
    for (auto _ : state) {
        TFetchParser parser;
        empty = MeasureAll([&](const QString& url) { return parser.GetPage(url).body; });
    }
    Report(state, empty);
}

void Rendered(benchmark::State& state, int settleMs) {
    Bench().config.write("[Browser]\nSettleMs=" + QByteArray::number(settleMs) + "\n");
    const TStopFlag stop{false};
    int empty = 0;
    for (auto _ : state)
        empty =
            MeasureAll([&](const QString& url) { return Bench().browser->Render(url, 20000, stop).html; });
    Report(state, empty);
}

void BM_RenderedPages(benchmark::State& state) {
    Rendered(state, 500);
}

void BM_RenderedPagesNoSettle(benchmark::State& state) {
    Rendered(state, 0);
}

BENCHMARK(BM_RawPages)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RenderedPages)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RenderedPagesNoSettle)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The browser needs no display to render.
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserEnvironment();
    QApplication app(argc, argv);
    const int result = RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double raw = r.Result("BM_RawPages").counters.at("pages_per_s");
        return std::vector<TFigure>{
            {"rendered pages/s (SettleMs=500)", r.Result("BM_RenderedPages").counters.at("pages_per_s"),
             "pages/s", raw, "raw pages/s"},
            {"rendered pages/s (SettleMs=0)", r.Result("BM_RenderedPagesNoSettle").counters.at("pages_per_s"),
             "pages/s", raw, "raw pages/s"},
        };
    });
    bench.reset();
    return result;
}
