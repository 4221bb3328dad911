// A whole run in batch mode (the built program, --batch) against a local server that serves
// the corpus pages as both engines' results, with no pause between phrases and the default
// worker count, in pages per second, against a floor: the same fetches (every results page and
// every result page, one libcurl handle each) and parses (the results pages loaded into a
// document, the result pages decoded and extracted) done by a bare loop of as many threads.
// Target: at least 0.8 of the floor.

#include "support/BenchSupport.h"
#include "support/CorpusResultsPage.h"

#include "collect/BodyDecoding.h"
#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "platform/html/HtmlDocument.h"
#include "platform/threads/ThreadPool.h"
#include "settings/TOptions.h"
#include "support/TestHttpServer.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <curl/curl.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

// 100 phrases, 2,000 pages: a day's batch rather than a quick look. The run has a fixed cost
// besides its pages (start-up, the completion watchers' 500 ms polls, the export), about a
// second here, so a short run judges mostly that; PK_BENCH_PHRASES changes the count.
const int kPhrases =
    qEnvironmentVariableIsSet("PK_BENCH_PHRASES") ? qEnvironmentVariableIntValue("PK_BENCH_PHRASES") : 100;
constexpr int kResultsPerPhrase = 10; // the default NumResults
const int kPages = 2 * kPhrases * kResultsPerPhrase;

// The corpus page behind result `position` of phrase `phrase` of an engine.
int PageIndex(int engine, int phrase, int position) {
    return (engine * 7 + phrase * kResultsPerPhrase + position) % int(CorpusPages().size());
}

class TCorpusEngines final {
public:
    TCorpusEngines() {
        for (size_t i = 0; i < CorpusPages().size(); ++i) {
            const TCorpusPage& page = CorpusPages()[i];
            server.Serve("/pages/" + page.name.toStdString(), page.raw, "text/html");
        }
        server.Get("/search", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(ResultsPage(0, QString::fromStdString(req.get_param_value("q"))), "text/html");
        });
        server.Get("/yandsearch", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(ResultsPage(1, QString::fromStdString(req.get_param_value("text"))), "text/html");
        });
    }

    QString Domain() const { return QStringLiteral("127.0.0.1:") + QString::number(server.port()); }
    QString Url(const QString& path) const { return server.url(path); }

    static QString Phrase(int i) { return QStringLiteral("фраза %1").arg(i); }
    static int PhraseNumber(const QString& phrase) { return phrase.section(u' ', 1).toInt(); }

    QString PageUrl(int engine, int phrase, int position) const {
        return Url(QStringLiteral("/pages/") +
                   CorpusPages()[size_t(PageIndex(engine, phrase, position))].name +
                   QStringLiteral("?e=%1&p=%2&n=%3").arg(engine).arg(phrase).arg(position));
    }

    // Google markup for engine 0, Yandex markup for engine 1.
    std::string ResultsPage(int engine, const QString& phrase) const {
        const int p = PhraseNumber(phrase);
        return CorpusResultsPage(engine, kResultsPerPhrase,
                                 [&](int i) { return PageUrl(engine, p, i).toHtmlEscaped(); });
    }

private:
    TestHttpServer server;
};

TCorpusEngines& Engines() {
    static TCorpusEngines engines;
    return engines;
}

int DefaultWorkers() {
    ThreadPool pool;
    ApplyThreadCount(pool, TOptions::DefaultThreadCount);
    return pool.MaxWorkerThreads();
}

// From the first page analysis started to the last one finished, by the run's log rows: the
// run without its start, its completion watchers' polling and its export.
double PagePhaseSeconds(const QString& runLog) {
    QFile file(runLog);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QDateTime first;
    QDateTime last;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QDateTime at = QDateTime::fromString(text.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!first.isValid() && text.contains(QStringLiteral("Начинаем парсить сайт")))
            first = at;
        if (text.contains(QStringLiteral("Парсинг сайта завершен")))
            last = at;
    }
    return first.isValid() && last.isValid() ? first.msecsTo(last) / 1000.0 : 0;
}

void BM_WholeRunBatch(benchmark::State& state) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config.ini"));
    const QString phrases = dir.filePath(QStringLiteral("phrases.txt"));
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const QString runLog = dir.filePath(QStringLiteral("run.log"));
    double pagePhaseSeconds = 0;
    {
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        const QByteArray domain = Engines().Domain().toLatin1();
        file.write("[General]\nFreqRequests=0\n[Google]\nDomain=" + domain + "\n[Yandex]\nDomain=" + domain +
                   "\n");
        QFile list(phrases);
        list.open(QIODevice::WriteOnly);
        for (int i = 0; i < kPhrases; ++i)
            list.write((TCorpusEngines::Phrase(i) + u'\n').toUtf8());
    }
    for (auto _ : state) {
        QProcess program;
        // The run's log rows (one per line, with times) tell how long its pages took.
        program.setStandardErrorFile(runLog);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.start(QStringLiteral(PK_PROGRAM_PATH),
                      {QStringLiteral("--batch"), phrases, QStringLiteral("--export"), csv,
                       QStringLiteral("--config"), config});
        if (!program.waitForFinished(600000) || program.exitCode() != 0) {
            state.SkipWithError("the batch run failed");
            break;
        }
        state.PauseTiming();
        QFile file(csv);
        file.open(QIODevice::ReadOnly);
        // Header, one row per page, two engine averages and the overall line.
        if (file.readAll().count("\r\n") != 1 + kPages + 3)
            state.SkipWithError("the export does not hold every page");
        pagePhaseSeconds = PagePhaseSeconds(runLog);
        state.ResumeTiming();
    }
    state.counters["pages_per_s"] = benchmark::Counter(kPages, benchmark::Counter::kIsRate);
    state.counters["page_phase_s"] = pagePhaseSeconds;
}
BENCHMARK(BM_WholeRunBatch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// One fetch on its own libcurl handle, as every request of the program has its own client.
QByteArray Fetch(const QString& url, QByteArray& contentType) {
    CURL* curl = curl_easy_init();
    QByteArray body;
    const QByteArray target = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, target.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_perform(curl);
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    contentType = type ? QByteArray(type) : QByteArray();
    curl_easy_cleanup(curl);
    return body;
}

void BM_BareLoopFloor(benchmark::State& state) {
    const int threads = DefaultWorkers();
    for (auto _ : state) {
        // Work items: first the 2 * kPhrases results pages, then the kPages result pages.
        std::atomic<int> next{0};
        std::atomic<int> measured{0};
        const auto work = [&] {
            for (int item = next++; item < 2 * kPhrases + kPages; item = next++) {
                QByteArray contentType;
                if (item < 2 * kPhrases) {
                    const int engine = item % 2;
                    const QString phrase =
                        QString::fromLatin1(QUrl::toPercentEncoding(TCorpusEngines::Phrase(item / 2)));
                    const QByteArray body =
                        Fetch(Engines().Url(engine == 0 ? QStringLiteral("/search?q=") + phrase
                                                        : QStringLiteral("/yandsearch?text=") + phrase),
                              contentType);
                    THtmlDocument document;
                    document.write(DecodeBody(body, contentType));
                    continue;
                }
                const int page = item - 2 * kPhrases;
                const int engine = page / (kPhrases * kResultsPerPhrase);
                const int within = page % (kPhrases * kResultsPerPhrase);
                const QByteArray body =
                    Fetch(Engines().PageUrl(engine, within / kResultsPerPhrase, within % kResultsPerPhrase),
                          contentType);
                TSiteInfo record;
                ExtractPageFields(record, DecodeBody(body, contentType));
                measured += record.plaintext_chars > 0 ? 1 : 0;
            }
        };
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i)
            pool.emplace_back(work);
        for (std::thread& t : pool)
            t.join();
        if (measured.load() < kPages / 2)
            state.SkipWithError("the floor's fetches failed");
    }
    state.counters["pages_per_s"] = benchmark::Counter(kPages, benchmark::Counter::kIsRate);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_BareLoopFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)Engines();
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& run = r.Result("BM_WholeRunBatch");
        const double floor = kPages / r.Result("BM_BareLoopFloor").seconds;
        std::vector<TFigure> figures{{"whole batch run, pages/s", kPages / run.seconds, "pages/s", floor,
                                      "bare loop, same fetches and parses", 0, 0.8}};
        // Not a target: the same run without its fixed start and end, to tell where the time goes.
        if (run.counters.at("page_phase_s") > 0)
            figures.push_back({"whole batch run, page phase only, pages/s",
                               kPages / run.counters.at("page_phase_s"), "pages/s", floor,
                               "bare loop, same fetches and parses", 0, 0});
        return figures;
    });
}
