// Intake of 100,000 records into the result and tag tables with the window's models attached,
// through WMAddRecord as the page-analysis tasks deliver them. Figures: records per second
// (target: at least 50,000) against a bare loop that appends the same values to plain column
// vectors, and heap bytes kept per record against the bytes of its texts (target: at most 2).
// The same intake with the run history written as the program writes it (each 50 ms flush's
// rows handed to the history writer thread, one transaction each): its cost against the intake
// without it (target: at most 1.2 times) and the database's bytes per record against the bytes
// of the texts (at most 1.5). The history's cost is the real time until the last row is in the
// database, so both intakes are judged by real time; the processor time of the intake thread
// is shown beside it. The same intake with the history on a PostgreSQL server of the benchmark's
// own on this machine (when Debian's postgresql is installed): its real time against the
// intake with the SQLite history (target: at most 2 times).

#include "support/BenchRecords.h"
#include "support/BenchSupport.h"
#include "support/PostgresServer.h"

#include "control/HistoryRecorder.h"
#include "run/ResultFields.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>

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
        if (run->Controller().MainTable().RecordCount() != kRecords)
            state.SkipWithError("not every record was stored");
        run.reset();
        state.ResumeTiming();
    }
    state.counters["records_per_s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsRate);
    state.counters["heap_per_record"] = bytesPerRecord;
    state.counters["text_per_record"] = AverageTextBytes();
}
BENCHMARK(BM_Intake)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The intake with the history written to `database`: SQLite's file, or with `server` the
// PostgreSQL database of that name on it.
void IntakeWithHistory(benchmark::State& state, TestPostgres* server) {
    (void)TemplateRecords();
    double databasePerRecord = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QString database = dir.filePath(QStringLiteral("history.sqlite"));
        if (server) {
            const QString name = QStringLiteral("intake%1").arg(round++);
            if (!server->CreateDatabase(name))
                state.SkipWithError("the PostgreSQL database could not be made");
            database = server->Uri(name, true);
        }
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
    if (!server) {
        state.counters["database_per_record"] = databasePerRecord;
        state.counters["text_per_record"] = AverageTextBytes();
    }
}

void BM_IntakeWithHistory(benchmark::State& state) {
    IntakeWithHistory(state, nullptr);
}
BENCHMARK(BM_IntakeWithHistory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IntakeWithPostgresHistory(benchmark::State& state) {
    TestPostgres server;
    if (!server.Started()) {
        state.SkipWithError(server.Error().toUtf8().constData());
        for (auto _ : state) {
        }
        return;
    }
    IntakeWithHistory(state, &server);
}

// The least the history's storage costs: the same rows and tags, read from the filled tables and bound
// with SQLite's own interface on one thread, into the same table with the same settings (64 KiB
// pages, write-ahead log, synchronous NORMAL), one transaction per 2,048 rows. No hand-over,
// no second thread, no Qt SQL.
void BM_SqliteInsertFloor(benchmark::State& state) {
    (void)TemplateRecords();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("floor.sqlite")).toUtf8();
        auto run = std::make_unique<TBenchRun>();
        for (TSiteInfo* record : MakeRecords())
            run->Deliver(record);
        run->Flush();
        const TMemTable& table = run->Controller().MainTable();
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        QStringList columns;
        QStringList marks;
        for (const TResultFieldDef& f : kResultFields) {
            columns << u'"' + QString::fromUtf16(f.name) + u'"' + (f.isText ? u" TEXT" : u" INTEGER");
            marks << QStringLiteral("?");
        }
        const QByteArray schema =
            QStringLiteral("PRAGMA page_size=65536; PRAGMA journal_mode=WAL; "
                           "PRAGMA synchronous=NORMAL; CREATE TABLE results(id INTEGER "
                           "PRIMARY KEY, run_id INTEGER NOT NULL, rec_id INTEGER NOT NULL, "
                           "%1); CREATE INDEX results_run ON results(run_id, rec_id); CREATE TABLE "
                           "tags(id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL, parent "
                           "INTEGER, name TEXT, value TEXT); CREATE INDEX tags_run ON "
                           "tags(run_id);")
                .arg(columns.join(u','))
                .toUtf8();
        sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr);
        QStringList names;
        for (const TResultFieldDef& f : kResultFields)
            names << u'"' + QString::fromUtf16(f.name) + u'"';
        const QByteArray insertSql =
            QStringLiteral("INSERT INTO results(run_id, rec_id, %1) VALUES(?, ?, %2)")
                .arg(names.join(u','), marks.join(u','))
                .toUtf8();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, insertSql.constData(), -1, &insert, nullptr);
        sqlite3_stmt* insertTag = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tags(run_id, parent, name, value) VALUES(?, ?, ?, ?)", -1,
                           &insertTag, nullptr);
        const TMemTable& tags = run->Controller().TagTable();
        const int tagsPerRow = std::max(1, tags.RecordCount() / std::max(1, table.RecordCount()));
        state.ResumeTiming();
        for (int row = 0; row < table.RecordCount(); ++row) {
            if (row % 2048 == 0)
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_bind_int64(insert, 1, 1);
            sqlite3_bind_int64(insert, 2, TMemTable::RecIdOf(row));
            for (int f = 0; f < kResultFieldCount; ++f) {
                if (table.IsNull(row, f)) {
                    sqlite3_bind_null(insert, 3 + f);
                } else if (kResultFields[size_t(f)].isText) {
                    const QString& text = table.TextValue(row, f);
                    sqlite3_bind_text16(insert, 3 + f, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_int64(insert, 3 + f, table.IntValue(row, f));
                }
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
            // The tags go in as the rows they belong to do, in the same transactions.
            for (int tag = row * tagsPerRow; tag < std::min(tags.RecordCount(), (row + 1) * tagsPerRow) ||
                                             (row + 1 == table.RecordCount() && tag < tags.RecordCount());
                 ++tag) {
                sqlite3_bind_int64(insertTag, 1, 1);
                sqlite3_bind_int64(insertTag, 2, tags.IntValue(tag, 2));
                for (int f = 0; f < 2; ++f) {
                    const QString& text = tags.TextValue(tag, f);
                    if (text.isEmpty())
                        sqlite3_bind_null(insertTag, 3 + f);
                    else
                        sqlite3_bind_text16(insertTag, 3 + f, text.utf16(), int(text.size() * 2),
                                            SQLITE_TRANSIENT);
                }
                sqlite3_step(insertTag);
                sqlite3_reset(insertTag);
            }
            if (row % 2048 == 2047 || row + 1 == table.RecordCount())
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_finalize(insertTag);
        sqlite3_close(db);
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteInsertFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // Only where Debian's PostgreSQL is installed.
    if (!TestPostgres::BinFolder().isEmpty())
        BENCHMARK(BM_IntakeWithPostgresHistory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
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
        figures.push_back({"run history's storage alone: the same rows into SQLite, one thread, real seconds",
                           r.Result("BM_SqliteInsertFloor").seconds, "s", intake.seconds,
                           "the same intake without history", 0, 0});
        figures.push_back({"intake with the run history, processor seconds of the intake thread",
                           history.cpuSeconds, "s", intake.cpuSeconds, "the same intake without history", 0,
                           0});
        figures.push_back({"run history, database bytes per record",
                           history.counters.at("database_per_record"), "bytes",
                           history.counters.at("text_per_record"), "UTF-16 bytes of its texts", 1.5, 0});
        if (r.Has("BM_IntakeWithPostgresHistory"))
            figures.push_back({"intake with the run history on a local PostgreSQL server, real seconds until "
                               "stored",
                               r.Result("BM_IntakeWithPostgresHistory").seconds, "s", history.seconds,
                               "the same intake with the SQLite history", 2.0, 0});
        return figures;
    });
}
