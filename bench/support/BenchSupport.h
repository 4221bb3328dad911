#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

// One page of the corpus: its bytes as served and its text as the fetch decodes it.
struct TCorpusPage {
    QString name;
    QByteArray raw;
    QString text;
};

// The corpus folder's pages/*.html, in name order; read once.
const std::vector<TCorpusPage>& CorpusPages();

// The corpus folder, chosen once: $PK_CORPUS when set (a missing folder ends the program), else the
// shared corpus beside the source tree when it exists, else the small set in tests/fixtures/corpus.
QString CorpusDir();

// One line saying which corpus was measured and why that one; the figures end with it.
void PrintCorpus();

// Keeps the median of every benchmark (repetitions are interleaved at random, so a noisy
// stretch of the machine hits subject and floor alike) and prints the usual console report.
// On a shared machine the processor time of a single-threaded benchmark is far steadier than
// its real time, so those figures use cpuSeconds; work spread over threads and processes can
// only be judged by real time.
class TMedianReporter final : public benchmark::ConsoleReporter {
public:
    struct TResult {
        double seconds = 0;    // real time per iteration
        double cpuSeconds = 0; // processor time of the benchmark's own thread per iteration
        std::map<std::string, double> counters;
    };

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // By the benchmark's function name ("BM_Floor"), or with its arguments ("BM_Run/1"); raises
    // std::out_of_range if it did not run.
    const TResult& Result(const std::string& name) const;
    bool Has(const std::string& name) const { return results.count(name) > 0; }

private:
    std::map<std::string, TResult> results;
};

// A figure and its floor: the ratio, the target and whether it is met.
struct TFigure {
    std::string what;
    double value = 0;
    std::string unit;
    double floor = 0;
    std::string floorWhat;
    // value / floor must stay at or below maxRatio (or at or above minRatio when that is set).
    double maxRatio = 0;
    double minRatio = 0;
};

// The processor time the calling thread has used so far, in seconds: for a benchmark that times
// parts of an iteration itself, steady on a shared machine where real time is not.
double ThreadCpuSeconds();

// Prints the summary block that docs/benchmarks.md quotes.
void PrintFigures(const std::vector<TFigure>& figures);

// The main of every benchmark program: a QCoreApplication (unless the program made its own
// application first), five interleaved repetitions
// unless the command line says otherwise, then `summary` with the medians.
int RunBenchmarks(int argc, char** argv,
                  const std::function<std::vector<TFigure>(const TMedianReporter&)>& summary);
