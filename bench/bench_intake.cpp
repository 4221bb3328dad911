// Intake of 100,000 records into the result and tag tables with the window's models attached,
// through WMAddRecord as the page-analysis tasks deliver them. Figures: records per second
// (target: at least 50,000) against a bare loop that appends the same values to plain column
// vectors, and heap bytes kept per record against the bytes of its texts (target: at most 2).
// The same intake with the run history written as the program writes it (each 50 ms flush's
// rows handed to the history writer thread, one transaction each): its cost against the intake
// without it (target: at most 1.2 times) and the database's bytes per record against the bytes
// of the texts (at most 1.5). The history's cost is the real time until the last row is in the
// database, so both intakes are judged by real time; the processor time of the intake thread
// is shown beside it.

#include "support/BenchRecords.h"
#include "support/BenchSupport.h"

#include "results/HistoryRecorder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int kRecords = 100000;

double AverageTextBytes() {
    qint64 total = 0;
    for (int i = 0; i < kRecords; ++i)
        total += TextBytes(TemplateRecords()[size_t(i) % TemplateRecords().size()]);
    return double(total) / kRecords;
}

std::vector<TSiteInfo*> MakeRecords() {
    std::vector<TSiteInfo*> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        records.push_back(NewRecord(i));
    return records;
}

void BM_Intake(benchmark::State& state) {
    (void)TemplateRecords(); // made once, before any heap is measured
    double bytesPerRecord = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<TBenchRun>();
        const qint64 before = HeapInUse();
        std::vector<TSiteInfo*> records = MakeRecords();
        state.ResumeTiming();
        for (TSiteInfo* record : records)
            run->Deliver(record);
        run->Flush();
        state.PauseTiming();
        // Every record has been freed by its hand-over: what is left is the tables and models.
        records.clear();
        records.shrink_to_fit();
        bytesPerRecord = double(HeapInUse() - before) / kRecords;
        if (run->Controller().dxmdtMain().RecordCount() != kRecords)
            state.SkipWithError("not every record was stored");
        run.reset();
        state.ResumeTiming();
    }
    state.counters["records_per_s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsRate);
    state.counters["heap_per_record"] = bytesPerRecord;
    state.counters["text_per_record"] = AverageTextBytes();
}
BENCHMARK(BM_Intake)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IntakeWithHistory(benchmark::State& state) {
    (void)TemplateRecords();
    double databasePerRecord = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("history.sqlite"));
        auto run = std::make_unique<TBenchRun>();
        auto history = std::make_unique<THistoryRecorder>(run->Controller(), [database] { return database; });
        history->BeginRun();
        if (!history->Recording())
            state.SkipWithError("the history database could not be opened");
        std::vector<TSiteInfo*> records = MakeRecords();
        state.ResumeTiming();
        for (TSiteInfo* record : records)
            run->Deliver(record);
        run->Flush();
        history->EndRun();
        history->WaitUntilStored();
        state.PauseTiming();
        if (history->Recording() || !history->RunId())
            state.SkipWithError("the history was not written");
        history.reset();
        run.reset();
        records.clear();
        qint64 bytes = 0;
        for (const char* suffix : {"", "-wal", "-shm"})
            bytes += QFileInfo(database + QLatin1String(suffix)).size();
        databasePerRecord = double(bytes) / kRecords;
        state.ResumeTiming();
    }
    state.counters["database_per_record"] = databasePerRecord;
    state.counters["text_per_record"] = AverageTextBytes();
}
BENCHMARK(BM_IntakeWithHistory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least a store of these records must do: append every value to a plain column vector.
struct TBareColumns {
    std::vector<std::vector<QString>> texts = std::vector<std::vector<QString>>(11);
    std::vector<std::vector<qint32>> ints = std::vector<std::vector<qint32>>(15);
};

void BM_BareColumnsFloor(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TSiteInfo*> records = MakeRecords();
        auto columns = std::make_unique<TBareColumns>();
        state.ResumeTiming();
        for (TSiteInfo* record : records) {
            const TSiteInfo& r = *record;
            const qint32 recId = qint32(columns->ints[0].size()) + 1;
            size_t column = 0;
            for (const QString* text : {&r.sengine, &r.keyword, &r.url, &r.title, &r.descr, &r.sitetitle,
                                        &r.sitemeta_keywords, &r.sitemeta_descr, &r.plaintext})
                columns->texts[column++].push_back(*text);
            column = 0;
            for (qint32 value :
                 {r.num, r.RespCode, r.title_chars, r.title_words, r.descr_chars, r.descr_words,
                  r.sitetitle_chars, r.sitetitle_words, r.sitemeta_keywords_chars, r.sitemeta_keywords_words,
                  r.sitemeta_descr_chars, r.sitemeta_descr_words, r.plaintext_chars, r.plaintext_words})
                columns->ints[column++].push_back(value);
            for (const TMetaInfo& tag : r.metainfo) {
                columns->texts[9].push_back(tag.name);
                columns->texts[10].push_back(tag.value);
                columns->ints[14].push_back(recId);
            }
            delete record;
        }
        state.PauseTiming();
        columns.reset();
        state.ResumeTiming();
    }
    state.counters["records_per_s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareColumnsFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& intake = r.Result("BM_Intake");
        const double rate = kRecords / intake.cpuSeconds;
        const double floorRate = kRecords / r.Result("BM_BareColumnsFloor").cpuSeconds;
        std::vector<TFigure> figures{
            {"intake of 100,000 records, records/s", rate, "rec/s", floorRate, "bare column vectors", 0, 0},
            {"intake, heap bytes kept per record", intake.counters.at("heap_per_record"), "bytes",
             intake.counters.at("text_per_record"), "UTF-16 bytes of its texts", 2.0, 0},
            {"intake, records/s against the target", rate, "rec/s", 50000, "target rate", 0, 1.0}};
        const auto& history = r.Result("BM_IntakeWithHistory");
        figures.push_back({"intake with the run history, real seconds until stored", history.seconds, "s",
                           intake.seconds, "the same intake without history", 1.2, 0});
        figures.push_back({"intake with the run history, processor seconds of the intake thread",
                           history.cpuSeconds, "s", intake.cpuSeconds, "the same intake without history", 0,
                           0});
        figures.push_back({"run history, database bytes per record",
                           history.counters.at("database_per_record"), "bytes",
                           history.counters.at("text_per_record"), "UTF-16 bytes of its texts", 1.5, 0});
        return figures;
    });
}
