// CSV export of 100,000 result rows as the window runs it (the results model brought up to
// date, then ExportCsv with its averages), target under one second, against a floor: a bare
// loop that writes the same rows, number by number and text by text, in windows-1251.

#include "support/BenchRecords.h"
#include "support/BenchSupport.h"

#include "files/CsvExport.h"
#include "ui/results/ResultsModel.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

QString OutputPath() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("pkd_export.csv"));
}

void BM_CsvExport(benchmark::State& state) {
    TBenchRun& run = FilledBenchRun();
    for (auto _ : state) {
        run.ResultsModel().Flush();
        ExportCsv(run.Controller().MainTable(), run.ResultsModel().Averages(), QStringLiteral("Яндекс"),
                  OutputPath());
    }
    state.SetBytesProcessed(state.iterations() * QFile(OutputPath()).size());
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareCsvFloor(benchmark::State& state) {
    TBenchRun& run = FilledBenchRun();
    const TMemTable& table = run.Controller().MainTable();
    const int plaintext = table.FieldIndex(QStringLiteral("plaintext"));
    for (auto _ : state) {
        QStringEncoder cp1251("windows-1251");
        QByteArray out;
        for (int row = 0; row < table.RecordCount(); ++row) {
            for (int field = 0; field < table.FieldCount(); ++field) {
                if (field == plaintext)
                    continue;
                if (table.Field(field).type == TFieldType::String)
                    out += cp1251.encode(table.TextValue(row, field));
                else
                    out += QByteArray::number(table.IntValue(row, field));
                out += ';';
            }
            out += "\r\n";
        }
        QFile file(OutputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
            state.SkipWithError("cannot write the floor's file");
    }
}
BENCHMARK(BM_BareCsvFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double seconds = r.Result("BM_CsvExport").cpuSeconds;
        return std::vector<TFigure>{{"CSV export of 100,000 rows, seconds", seconds, "s",
                                     r.Result("BM_BareCsvFloor").cpuSeconds,
                                     "bare loop writing the same rows", 0, 0},
                                    {"CSV export of 100,000 rows against the target", seconds, "s", 1.0,
                                     "target: one second", 1.0, 0}};
    });
}
