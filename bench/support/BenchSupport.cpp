#include "support/BenchSupport.h"

#include "collect/BodyDecoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

namespace {

struct TCorpusChoice {
    QString dir;
    const char* why = "";
};

const TCorpusChoice& Corpus() {
    static const TCorpusChoice choice = [] {
        const QString given = qEnvironmentVariable("PK_CORPUS");
        if (!given.isEmpty()) {
            if (!QFileInfo(given).isDir()) {
                std::fprintf(stderr, "bench: PK_CORPUS=%s is not a folder\n", qPrintable(given));
                std::exit(2);
            }
            return TCorpusChoice{QDir(given).absolutePath(), "from PK_CORPUS"};
        }
        const QString shared = QDir::cleanPath(QStringLiteral(PK_SHARED_CORPUS_DIR));
        if (QFileInfo(shared).isDir())
            return TCorpusChoice{shared, "the shared corpus beside the source tree"};
        return TCorpusChoice{QDir::cleanPath(QStringLiteral(PK_FIXTURE_CORPUS_DIR)),
                             "the small set of the test fixtures; PK_CORPUS picks a larger one"};
    }();
    return choice;
}

} // namespace

QString CorpusDir() {
    return Corpus().dir;
}

void PrintCorpus() {
    std::printf("corpus: %s (%s)\n", qPrintable(Corpus().dir), Corpus().why);
    std::fflush(stdout);
}

const std::vector<TCorpusPage>& CorpusPages() {
    static const std::vector<TCorpusPage> pages = [] {
        std::vector<TCorpusPage> list;
        const QDir dir(CorpusDir() + QStringLiteral("/pages"));
        for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            TCorpusPage page;
            page.name = name;
            page.raw = file.readAll();
            page.text = DecodeBody(page.raw, QByteArray("text/html"));
            list.push_back(std::move(page));
        }
        if (list.empty())
            std::fprintf(stderr, "bench: no pages under %s/pages\n", qPrintable(CorpusDir()));
        return list;
    }();
    return pages;
}

bool TMedianReporter::ReportContext(const Context& context) {
    return ConsoleReporter::ReportContext(context);
}

void TMedianReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || (!single && !median))
            continue;
        TResult result;
        result.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        result.cpuSeconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const auto& [name, counter] : run.counters)
            result.counters[name] = counter.value;
        results[run.run_name.function_name] = result;
        // A benchmark with arguments is also kept by its name and arguments ("BM_Run/1").
        if (!run.run_name.args.empty())
            results[run.run_name.function_name + "/" + run.run_name.args] = result;
    }
    ConsoleReporter::ReportRuns(runs);
}

const TMedianReporter::TResult& TMedianReporter::Result(const std::string& name) const {
    return results.at(name);
}

void PrintFigures(const std::vector<TFigure>& figures) {
    std::printf("\n%-44s %14s %-8s %14s  %-34s %7s  %-9s %s\n", "figure", "value", "unit", "floor",
                "floor is", "ratio", "target", "");
    for (const TFigure& f : figures) {
        const double ratio = f.floor != 0 ? f.value / f.floor : 0;
        char target[32] = "-";
        bool met = true;
        if (f.minRatio > 0) {
            std::snprintf(target, sizeof target, ">= %.2f", f.minRatio);
            met = ratio >= f.minRatio;
        } else if (f.maxRatio > 0) {
            std::snprintf(target, sizeof target, "<= %.2f", f.maxRatio);
            met = ratio <= f.maxRatio;
        }
        std::printf("%-44s %14.4g %-8s %14.4g  %-34s %7.3f  %-9s %s\n", f.what.c_str(), f.value,
                    f.unit.c_str(), f.floor, f.floorWhat.c_str(), ratio, target,
                    std::strcmp(target, "-") == 0 ? "" : (met ? "met" : "MISSED"));
    }
    std::fflush(stdout);
}

int RunBenchmarks(int argc, char** argv,
                  const std::function<std::vector<TFigure>(const TMedianReporter&)>& summary) {
    // A program that needs more than the core application makes its own first.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    // Defaults that suit a shared, noisy machine; the command line can override them.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    const auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
                return true;
        return false;
    };
    if (!given("--benchmark_repetitions"))
        args.insert(args.begin() + 1, repetitions.data());
    if (!given("--benchmark_enable_random_interleaving"))
        args.insert(args.begin() + 1, interleave.data());
    if (!given("--benchmark_report_aggregates_only"))
        args.insert(args.begin() + 1, aggregates.data());
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    try {
        PrintFigures(summary(reporter));
    } catch (const std::out_of_range&) {
        // A filter left out a figure's subject or floor: there is no figure to give.
    }
    PrintCorpus();
    return 0;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
