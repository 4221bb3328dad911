// Runs spread over workers: the built program's workers (--batch PHRASES --queue NAME) on one
// queue in a PostgreSQL history of the benchmark's own, against local engines whose every answer
// takes 200 ms, as a remote engine's does. Three workers against the floor of one worker, in
// phrases per second; target: at least 2.5 times. Each run also checks that no phrase was
// queried twice and that every phrase's results are in the run once.

#include "support/BenchSupport.h"

#include "support/PostgresServer.h"
#include "support/TestEngines.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

const int kPhrases =
    qEnvironmentVariableIsSet("PK_BENCH_PHRASES") ? qEnvironmentVariableIntValue("PK_BENCH_PHRASES") : 96;
constexpr int kAnswerMsecs = 200;
constexpr int kResultsPerEngine = 5; // what the test engines find for every phrase

struct TSetting {
    QTemporaryDir dir;
    std::unique_ptr<TestPostgres> server = std::make_unique<TestPostgres>();
    TestEngines engines;
    QString phrases;
    int databases = 0;

    TSetting() {
        engines.setAnswerDelay(kAnswerMsecs);
        phrases = dir.filePath(QStringLiteral("phrases.txt"));
        QFile f(phrases);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < kPhrases; ++i)
            f.write("phrase " + QByteArray::number(i) + "\n");
    }

    // A fresh database and a config.ini for it; empty when the server refused.
    QString Config(QString& database) {
        database = QStringLiteral("queue%1").arg(++databases);
        if (!server->CreateDatabase(database))
            return QString();
        const QString path = dir.filePath(database + QStringLiteral(".ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(engines.configIni(0, 10) + "\n[History]\nDatabase=" + server->Uri(database).toUtf8() +
                "\nPassword=" + server->Password().toUtf8() + "\n");
        return path;
    }

    // Every phrase queried once by each engine and stored once with all its results.
    bool EachPhraseOnce(const QString& database, qsizetype queriesBefore) {
        const QStringList google = engines.googleQueries().mid(queriesBefore);
        if (google.size() != kPhrases || QSet<QString>(google.begin(), google.end()).size() != kPhrases)
            return false;
        bool once = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), database);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(server->Port());
            db.setUserName(TestPostgres::User());
            db.setPassword(server->Password());
            db.setDatabaseName(database);
            QSqlQuery q(db);
            once = db.open() &&
                   q.exec(QStringLiteral(
                       "SELECT COUNT(*), COUNT(DISTINCT keyword || engine || url) FROM results")) &&
                   q.next() && q.value(0).toInt() == kPhrases * 2 * kResultsPerEngine &&
                   q.value(1).toInt() == q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(database);
        return once;
    }
};

TSetting& Setting() {
    static TSetting setting;
    return setting;
}

void RunWorkers(benchmark::State& state, int workers) {
    TSetting& s = Setting();
    if (!s.server->Started()) {
        state.SkipWithError("PostgreSQL did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QString database;
        const QString config = s.Config(database);
        const qsizetype queriesBefore = s.engines.googleQueries().size();
        state.ResumeTiming();
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < workers; ++i) {
            processes.push_back(std::make_unique<QProcess>());
            // Unread pipes would fill up and stop the workers not waited for first.
            processes.back()->setStandardOutputFile(QProcess::nullDevice());
            processes.back()->setStandardErrorFile(QProcess::nullDevice());
            processes.back()->start(QStringLiteral(PK_PROGRAM_PATH),
                                    {QStringLiteral("--batch"), s.phrases, QStringLiteral("--queue"),
                                     QStringLiteral("bench"), QStringLiteral("--config"), config});
        }
        bool ok = !config.isEmpty();
        for (auto& p : processes)
            ok = p->waitForFinished(600000) && p->exitStatus() == QProcess::NormalExit &&
                 p->exitCode() == 0 && ok;
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("a worker failed");
        else if (!s.EachPhraseOnce(database, queriesBefore))
            state.SkipWithError("a phrase was done twice or not at all");
        state.ResumeTiming();
    }
    state.counters["phrases_per_s"] = benchmark::Counter(kPhrases, benchmark::Counter::kIsRate);
}

void BM_ThreeWorkers(benchmark::State& state) {
    RunWorkers(state, 3);
}
BENCHMARK(BM_ThreeWorkers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneWorkerFloor(benchmark::State& state) {
    RunWorkers(state, 1);
}
BENCHMARK(BM_OneWorkerFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double three = kPhrases / r.Result("BM_ThreeWorkers").seconds;
        const double one = kPhrases / r.Result("BM_OneWorkerFloor").seconds;
        std::vector<TFigure> figures{{"three workers on one queue, 200 ms answers, phrases/s", three,
                                      "phrases/s", one, "one worker on the same queue", 0, 2.5}};
        return figures;
    });
}
