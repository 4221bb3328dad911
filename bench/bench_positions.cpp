// Positions across runs over a large history: 100 stored runs of 1,000 phrases x 2 engines x 10
// results (2 million result rows, stored as a results-only tracking run keeps them: snippets, no
// page texts), read through the index results_positions and worked into the positions of two
// followed domains, the visibility of every domain of each run's top and the newest run's
// changes. SQLite and PostgreSQL histories of the benchmark's own; targets: at most 2 s and 4 s.
// PK_BENCH_RUNS and PK_BENCH_PHRASES make the history smaller for a quick look.

#include "support/BenchSupport.h"

#include "analysis/Positions.h"
#include "history/HistoryStore.h"
#include "history/StoredRun.h"
#include "pages/SiteInfo.h"
#include "run/ResultFields.h"
#include "support/PostgresServer.h"
#include "support/ResultRows.h"

#include <QTemporaryDir>

#include <memory>

namespace {

int EnvOr(const char* name, int fallback) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

const int kRuns = EnvOr("PK_BENCH_RUNS", 100);
const int kPhrases = EnvOr("PK_BENCH_PHRASES", 1000);
constexpr int kResults = 10;
const TSiteList kSites{{QStringLiteral("my-site.ru")}, {QStringLiteral("rival.com")}};

// Fills `store` with the runs: each phrase's ten results from a pool of 300 domains that shift a
// little from run to run, my site and the rival among them for about a third of the phrases.
bool Fill(THistoryStore& store) {
    const QString google = QStringLiteral("Google");
    const QString yandex = QStringLiteral("Яндекс");
    QStringList phrases;
    for (int p = 0; p < kPhrases; ++p)
        phrases << QStringLiteral("phrase %1").arg(p);
    for (int run = 0; run < kRuns; ++run) {
        const auto id = store.BeginRun({QDateTime::currentDateTime().addDays(run - kRuns),
                                        phrases,
                                        {{google, QStringLiteral("html")}, {yandex, QStringLiteral("html")}},
                                        yandex,
                                        QStringLiteral("{}")});
        if (!id)
            return false;
        TStoredRun rows;
        rows.mainTable.Open();
        for (int p = 0; p < kPhrases; ++p) {
            for (const QString& engine : {google, yandex}) {
                for (int n = 1; n <= kResults; ++n) {
                    const int domain = (p * 7 + n * 13 + run * (n % 3)) % 300;
                    QString url = QStringLiteral("https://site%1.com/page/%2").arg(domain).arg(p);
                    if (domain % 97 == 1)
                        url = QStringLiteral("https://www.my-site.ru/p/%1").arg(p);
                    else if (domain % 89 == 2)
                        url = QStringLiteral("https://rival.com/x/%1").arg(p);
                    rows.mainTable.AppendRecord(
                        TResultRow()
                            .Set(TResultField::Num, n)
                            .Set(TResultField::Engine, engine)
                            .Set(TResultField::RespCode, kNotFetchedResponse)
                            .Set(TResultField::Keyword, phrases[p])
                            .Set(TResultField::Url, url)
                            .Set(TResultField::Title, QStringLiteral("A title of the result"))
                            .Set(TResultField::Description,
                                 QStringLiteral("A snippet of the result, as long as an "
                                                "engine's snippet is on the page.")));
                }
            }
        }
        if (!store.AppendBatch(CopyNewRows(*id, rows.mainTable, 0, rows.tagTable, 0, rows.logTable, 0, 0)) ||
            !store.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime()))
            return false;
    }
    return true;
}

// Reads every run and works the positions, visibility and newest changes out; the lines made.
qsizetype Work(THistoryStore& store) {
    const auto runs = store.PositionRuns({});
    if (!runs)
        return -1;
    const TPositionsOverview overview =
        PositionsOverview(*runs, kSites, CurveWeights(TVisibilityCurve::Weights));
    qsizetype lines = overview.rows.size();
    for (const QList<TDomainVisibility>& top : overview.visibility)
        lines += top.size();
    lines += PositionChanges(*runs, runs->size() - 1, kSites, 5).size();
    return lines;
}

struct TSetting {
    QTemporaryDir dir;
    THistoryStore sqlite;
    std::unique_ptr<TestPostgres> server;
    THistoryStore postgres;
    bool sqliteFilled = false;
    bool postgresFilled = false;

    TSetting() {
        sqliteFilled = sqlite.Open(dir.filePath(QStringLiteral("positions.sqlite"))) && Fill(sqlite);
        server = std::make_unique<TestPostgres>();
        postgresFilled = server->Started() && server->CreateDatabase(QStringLiteral("positions")) &&
                         postgres.Open(server->Uri(QStringLiteral("positions"), true)) && Fill(postgres);
    }
};

TSetting& Setting() {
    static TSetting setting;
    return setting;
}

void Measure(benchmark::State& state, THistoryStore& store, bool filled) {
    if (!filled) {
        state.SkipWithError("the history could not be filled");
        return;
    }
    for (auto _ : state) {
        if (Work(store) < 0)
            state.SkipWithError(store.LastError().toStdString().c_str());
    }
    state.counters["rows"] = double(kRuns) * kPhrases * 2 * kResults;
}

void BM_PositionsSqlite(benchmark::State& state) {
    Measure(state, Setting().sqlite, Setting().sqliteFilled);
}
BENCHMARK(BM_PositionsSqlite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PositionsPostgres(benchmark::State& state) {
    Measure(state, Setting().postgres, Setting().postgresFilled);
}
BENCHMARK(BM_PositionsPostgres)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        return std::vector<TFigure>{
            {"positions, visibility and changes of 2 million stored rows, SQLite",
             r.Result("BM_PositionsSqlite").seconds, "s", 2.0, "the target of 2 s", 1.0},
            {"positions, visibility and changes of 2 million stored rows, PostgreSQL",
             r.Result("BM_PositionsPostgres").seconds, "s", 4.0, "the target of 4 s", 1.0},
        };
    });
}
