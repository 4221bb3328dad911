#include "app/HistoryMode.h"

#include "app/Console.h"
#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "history/RunComparison.h"
#include "history/StoredRun.h"
#include "run/TabFilter.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(HistoryMode)
};

QString OneLine(QString text) {
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

bool OpenStore(THistoryStore& store) {
    const QString path = HistoryDatabasePath();
    if (path.isEmpty()) {
        PrintError(TText::tr("the history is switched off ([History] Enabled=0)"));
        return false;
    }
    if (!store.Open(path, HistoryDatabasePassword())) {
        PrintError(store.LastError());
        return false;
    }
    return true;
}

// A run that is not there is a wrong argument; a database that fails is not.
int LoadFailure(const THistoryStore& store) {
    PrintError(store.LastError());
    return store.NoSuchRun() ? kBatchBadArguments : kBatchExportFailed;
}

} // namespace

QString HistoryLine(const THistoryRunInfo& run) {
    QStringList counts;
    for (const auto& [engine, count] : run.resultsPerEngine)
        counts << QStringLiteral("%1 %2").arg(OneLine(engine)).arg(count);
    if (counts.isEmpty())
        counts << QStringLiteral("no results");
    QStringList phrases;
    for (const QString& p : run.phrases)
        phrases << OneLine(p);
    return QStringList{QString::number(run.id), run.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       phrases.join(QStringLiteral(" | ")),
                       counts.join(QStringLiteral(", ")) + QStringLiteral(", log %1").arg(run.logCount),
                       HistoryRunStateName(run.state)}
        .join(u'\t');
}

int RunHistoryList() {
    THistoryStore store;
    if (!OpenStore(store))
        return kBatchExportFailed;
    const auto runs = store.ListRuns();
    if (!runs) {
        PrintError(store.LastError());
        return kBatchExportFailed;
    }
    for (const THistoryRunInfo& run : *runs)
        Print(HistoryLine(run) + u'\n');
    return kBatchCompleted;
}

int RunStoredExport(qint64 runId, const std::optional<QString>& tab, const TOutputFiles& outputs) {
    TOutputJob job(PrintedMessages());
    if (const int status = CheckRunOutputs(outputs, job); status != kBatchCompleted)
        return status;
    THistoryStore store;
    if (!OpenStore(store))
        return kBatchExportFailed;
    TStoredRun run;
    // The CSV export and the clusters read the result rows alone.
    if (!run.Load(store, runId, !ReadsTags(outputs)))
        return LoadFailure(store);
    if (tab && *tab != kAllTabCaption && !run.info.phrases.contains(*tab)) {
        PrintError(TText::tr("run %1 has no phrase \"%2\", so there is no such tab").arg(runId).arg(*tab));
        return kBatchBadArguments;
    }
    TOutputRun written{run.mainTable,        run.tagTable,        run.info.phrases,
                       run.info.frequencies, run.info.yandexName, run.myPages};
    written.tab = tab.value_or(kAllTabCaption.toString());
    written.features = &run.features;
    written.heading = TReportHeading{run.info.id, run.info.started};
    // Nothing reads the run after the last output that reads its tables.
    written.release = [&run] { run.Release(); };
    return WriteRunOutputs(outputs, written, job);
}

int RunCompareExport(qint64 runA, qint64 runB, const QString& exportFile) {
    THistoryStore store;
    if (!OpenStore(store))
        return kBatchExportFailed;
    TStoredRun a;
    if (!a.Load(store, runA, true))
        return LoadFailure(store);
    TStoredRun b;
    if (!b.Load(store, runB, true))
        return LoadFailure(store);
    TComparedRun compareA;
    if (!ReadComparedRun(store, a.info, a.mainTable, compareA))
        return LoadFailure(store);
    TComparedRun compareB;
    if (!ReadComparedRun(store, b.info, b.mainTable, compareB))
        return LoadFailure(store);
    const QList<TComparisonRow> rows = CompareRuns(compareA, compareB);
    try {
        const QString written = WriteCsvLines(ComparisonCsvLines(rows, CsvFormulaGuardSetting()), exportFile);
        Print(QStringLiteral("pellova-kwendari: ") +
              TText::tr("%1 rows written to \"%2\"").arg(QString::number(rows.size()), written) + u'\n');
    } catch (const ECsvExportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    }
    return kBatchCompleted;
}
