// A whole run in batch mode (the built program, --batch, history off) against a local server
// that serves the corpus pages as both engines' results, with no pause between phrases and the
// default worker count, in pages per second and in processor time per page (the program's
// process, all its threads), against a floor: the same fetches (every results page and every
// result page, one libcurl handle each), decoding and bare parses by lexbor (every page's UTF-8
// parsed into a document and freed, nothing read from it) done by a bare loop of as many
// threads, its processor time that of those threads.
//
// PK_COMPARE_PROGRAM=PATH runs another build of the program (an older one) the same way, its
// runs interleaved with this one's, so that two builds are compared in one session.

#include "support/BenchSupport.h"
#include "support/CorpusResultsPage.h"

#include "collect/BodyDecoding.h"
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
#include <lexbor/html/html.h>

#include <atomic>
#include <sys/resource.h>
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

// Processor seconds of the children this process has waited for so far.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

QString ComparedProgram() {
    return qEnvironmentVariable("PK_COMPARE_PROGRAM");
}

// range(0): 0 this build's program, 1 PK_COMPARE_PROGRAM.
void BM_WholeRunBatch(benchmark::State& state) {
    const QString programPath = state.range(0) == 0 ? QStringLiteral(PK_PROGRAM_PATH) : ComparedProgram();
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config.ini"));
    const QString phrases = dir.filePath(QStringLiteral("phrases.txt"));
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const QString runLog = dir.filePath(QStringLiteral("run.log"));
    double pagePhaseSeconds = 0;
    double cpuSeconds = 0;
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
        const double cpu0 = ChildrenCpuSeconds();
        program.start(programPath, {QStringLiteral("--batch"), phrases, QStringLiteral("--export"), csv,
                                    QStringLiteral("--config"), config, QStringLiteral("--no-history")});
        if (!program.waitForFinished(600000) || program.exitCode() != 0) {
            state.SkipWithError("the batch run failed");
            break;
        }
        state.PauseTiming();
        cpuSeconds += ChildrenCpuSeconds() - cpu0;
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
    state.counters["cpu_ms_per_page"] = cpuSeconds * 1e3 / double(kPages) / double(state.iterations());
}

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

// The bare parse of a decoded page: its UTF-8 parsed by lexbor with its defaults; whether the
// page has a body with anything in it.
bool BareParse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    lxb_html_document_t* document = lxb_html_document_create();
    lxb_html_document_parse(document, reinterpret_cast<const lxb_char_t*>(utf8.constData()),
                            size_t(utf8.size()));
    const lxb_html_body_element_t* body = lxb_html_document_body_element(document);
    const bool filled = body && lxb_dom_interface_node(body)->first_child;
    lxb_html_document_destroy(document);
    return filled;
}

void BM_BareLoopFloor(benchmark::State& state) {
    const int threads = DefaultWorkers();
    double cpuSeconds = 0;
    for (auto _ : state) {
        // Work items: first the 2 * kPhrases results pages, then the kPages result pages.
        std::atomic<int> next{0};
        std::atomic<int> measured{0};
        std::atomic<qint64> cpuMicroseconds{0};
        const auto work = [&] {
            const double cpu0 = ThreadCpuSeconds();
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
                    BareParse(DecodeBody(body, contentType));
                    continue;
                }
                const int page = item - 2 * kPhrases;
                const int engine = page / (kPhrases * kResultsPerPhrase);
                const int within = page % (kPhrases * kResultsPerPhrase);
                const QByteArray body =
                    Fetch(Engines().PageUrl(engine, within / kResultsPerPhrase, within % kResultsPerPhrase),
                          contentType);
                measured += BareParse(DecodeBody(body, contentType)) ? 1 : 0;
            }
            cpuMicroseconds += qint64((ThreadCpuSeconds() - cpu0) * 1e6);
        };
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i)
            pool.emplace_back(work);
        for (std::thread& t : pool)
            t.join();
        if (measured.load() < kPages / 2)
            state.SkipWithError("the floor's fetches failed");
        cpuSeconds += double(cpuMicroseconds.load()) * 1e-6;
    }
    state.counters["pages_per_s"] = benchmark::Counter(kPages, benchmark::Counter::kIsRate);
    state.counters["threads"] = threads;
    state.counters["cpu_ms_per_page"] = cpuSeconds * 1e3 / double(kPages) / double(state.iterations());
}
BENCHMARK(BM_BareLoopFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)Engines();
    const bool compared = !ComparedProgram().isEmpty();
    auto* run = benchmark::RegisterBenchmark("BM_WholeRunBatch", BM_WholeRunBatch)->Arg(0);
    if (compared)
        run->Arg(1);
    run->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    return RunBenchmarks(argc, argv, [compared](const TMedianReporter& r) {
        const auto& run = r.Result("BM_WholeRunBatch/0");
        const auto& bare = r.Result("BM_BareLoopFloor");
        const double floor = kPages / bare.seconds;
        const double floorCpu = bare.counters.at("cpu_ms_per_page");
        std::vector<TFigure> figures{{"whole batch run, pages/s", kPages / run.seconds, "pages/s", floor,
                                      "bare loop, same fetches, lexbor parses", 0, 0},
                                     {"whole batch run, processor ms per page (program, all threads)",
                                      run.counters.at("cpu_ms_per_page"), "ms", floorCpu,
                                      "bare loop's threads, same fetches, lexbor parses", 0, 0}};
        // Not a target: the same run without its fixed start and end, to tell where the time goes.
        if (run.counters.at("page_phase_s") > 0)
            figures.push_back({"whole batch run, page phase only, pages/s",
                               kPages / run.counters.at("page_phase_s"), "pages/s", floor,
                               "bare loop, same fetches, lexbor parses", 0, 0});
        if (compared) {
            const auto& other = r.Result("BM_WholeRunBatch/1");
            figures.push_back({"this build against PK_COMPARE_PROGRAM, pages/s", kPages / run.seconds,
                               "pages/s", kPages / other.seconds, "PK_COMPARE_PROGRAM, same runs", 0, 1.6});
            figures.push_back({"this build against PK_COMPARE_PROGRAM, processor ms per page",
                               run.counters.at("cpu_ms_per_page"), "ms", other.counters.at("cpu_ms_per_page"),
                               "PK_COMPARE_PROGRAM, same runs", 0.5, 0});
        }
        return figures;
    });
}
