// Workbook export of 100,000 result rows (the sheet "All"), target at most three times the CSV
// export of the same rows measured in the same run.

#include "support/BenchRecords.h"
#include "support/BenchSupport.h"

#include "results/CsvExport.h"
#include "results/WorkbookExport.h"
#include "ui/ResultsModel.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 100000;

TBenchRun& FilledRun() {
    static TBenchRun* run = [] {
        auto* r = new TBenchRun;
        for (int i = 0; i < kRows; ++i)
            r->Deliver(NewRecord(i));
        r->Flush();
        return r;
    }();
    return *run;
}

QString OutputPath(const char* name) {
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

void BM_WorkbookExport(benchmark::State& state) {
    TBenchRun& run = FilledRun();
    for (auto _ : state) {
        run.ResultsModel().Flush();
        ExportWorkbook(run.Controller().dxmdtMain(), {}, QStringLiteral("All"), QStringLiteral("Яндекс"),
                       OutputPath("pkd_export.xlsx"));
    }
    state.SetBytesProcessed(state.iterations() * QFile(OutputPath("pkd_export.xlsx")).size());
}
BENCHMARK(BM_WorkbookExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CsvExportSameRows(benchmark::State& state) {
    TBenchRun& run = FilledRun();
    for (auto _ : state) {
        run.ResultsModel().Flush();
        ExportCsv(run.Controller().dxmdtMain(), run.ResultsModel().Averages(), QStringLiteral("Яндекс"),
                  OutputPath("pkd_export.csv"));
    }
}
BENCHMARK(BM_CsvExportSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double seconds = r.Result("BM_WorkbookExport").cpuSeconds;
        return std::vector<TFigure>{{"workbook export of 100,000 rows (sheet All), seconds", seconds, "s",
                                     r.Result("BM_CsvExportSameRows").cpuSeconds,
                                     "CSV export of the same rows, same run", 3.0, 0}};
    });
}
