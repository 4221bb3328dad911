// Workbook export of 100,000 result rows (the sheet "All"), target at most three times the CSV
// export of the same rows measured in the same run. The workbook's sheets are compressed on
// pool threads while the rows are written, so its processor time is the whole process's
// (every thread), and its real time is compared too; the CSV export runs on one thread.
// PK_BENCH_WORKBOOK=PATH keeps a copy of the last workbook written (to check it with unzip -t
// or an office suite).

#include "support/BenchRecords.h"
#include "support/BenchSupport.h"

#include "files/CsvExport.h"
#include "files/WorkbookExport.h"
#include "ui/results/ResultsModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QString OutputPath(const char* name) {
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

void BM_WorkbookExport(benchmark::State& state) {
    TBenchRun& run = FilledBenchRun();
    for (auto _ : state) {
        run.ResultsModel().Flush();
        ExportWorkbook(run.Controller().MainTable(), {}, QStringLiteral("All"), QStringLiteral("Яндекс"),
                       OutputPath("pkd_export.xlsx"));
    }
    state.SetBytesProcessed(state.iterations() * QFile(OutputPath("pkd_export.xlsx")).size());
    if (const char* keep = std::getenv("PK_BENCH_WORKBOOK")) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(OutputPath("pkd_export.xlsx"), QString::fromLocal8Bit(keep));
    }
}
BENCHMARK(BM_WorkbookExport)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_CsvExportSameRows(benchmark::State& state) {
    TBenchRun& run = FilledBenchRun();
    for (auto _ : state) {
        run.ResultsModel().Flush();
        ExportCsv(run.Controller().MainTable(), run.ResultsModel().Averages(), QStringLiteral("Яндекс"),
                  OutputPath("pkd_export.csv"));
    }
}
BENCHMARK(BM_CsvExportSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& workbook = r.Result("BM_WorkbookExport");
        const auto& csv = r.Result("BM_CsvExportSameRows");
        return std::vector<TFigure>{{"workbook export of 100,000 rows, real s", workbook.seconds, "s",
                                     csv.seconds, "CSV export of the same rows, real s", 3.0, 0},
                                    {"the same, processor s of every thread", workbook.cpuSeconds, "s",
                                     csv.cpuSeconds, "CSV export, processor s", 3.0, 0}};
    });
}
