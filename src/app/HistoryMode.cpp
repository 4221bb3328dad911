#include "app/HistoryMode.h"

#include "advice/BriefTables.h"
#include "advice/ClusterRun.h"
#include "advice/TermsTables.h"
#include "app/BatchMode.h"
#include "app/TermsFile.h"
#include "files/ClusterCsv.h"
#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "files/WorkbookExport.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "history/RunComparison.h"
#include "history/StoredRun.h"
#include "run/Averages.h"
#include "run/TabFilter.h"

#include <cstdio>

namespace {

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
        PrintError(QStringLiteral("the history is switched off ([History] Enabled=0)"));
        return false;
    }
    if (!store.Open(path, HistoryDatabasePassword())) {
        PrintError(store.LastError());
        return false;
    }
    return true;
}

// A run that is not there is a wrong argument; a database that fails is not.
int LoadFailure(const THistoryStore& store, qint64 runId) {
    PrintError(store.LastError());
    return store.LastError().endsWith(QStringLiteral("holds no run %1").arg(runId)) ? kBatchBadArguments
                                                                                    : kBatchExportFailed;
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

int RunStoredExport(qint64 runId, const QString& exportFile, const std::optional<QString>& tab,
                    const QString& clusterFile, const QString& briefFile, const QString& reportFile,
                    const QString& termsFile) {
    std::optional<TClusterSettings> clusterSettings;
    // A workbook holds the sheet "Clusters", as the batch run's does.
    const bool workbook = IsWorkbookFileName(exportFile);
    if (!clusterFile.isEmpty() || workbook) {
        clusterSettings = CheckedClusterSettings();
        if (!clusterSettings)
            return kBatchBadArguments;
    }
    if (!termsFile.isEmpty() && !CheckTermsSettings())
        return kBatchBadArguments;
    THistoryStore store;
    if (!OpenStore(store))
        return kBatchExportFailed;
    TStoredRun run;
    // The CSV export and the clusters read the result rows alone; the workbook's brief and terms
    // sheets and the brief, report and terms files read the tags too.
    const bool mainOnly = !workbook && briefFile.isEmpty() && reportFile.isEmpty() && termsFile.isEmpty();
    if (!run.Load(store, runId, mainOnly))
        return LoadFailure(store, runId);
    if (tab && *tab != kAllTabCaption && !run.info.phrases.contains(*tab)) {
        PrintError(
            QStringLiteral("run %1 has no phrase \"%2\", so there is no such tab").arg(runId).arg(*tab));
        return kBatchBadArguments;
    }
    if (!briefFile.isEmpty() || !reportFile.isEmpty()) {
        const int status = WriteBriefFiles(run.mainTable, run.tagTable, run.info.phrases, run.myPages,
                                           run.info.yandexName, briefFile, reportFile);
        if (status != kBatchCompleted)
            return status;
    }
    if (!termsFile.isEmpty()) {
        const int status =
            WriteTermsFile(run.mainTable, run.tagTable, run.info.phrases, run.myPages, termsFile);
        if (status != kBatchCompleted)
            return status;
    }
    try {
        QList<TClusterRow> clusters;
        if (clusterSettings)
            clusters = ClusterRowsOfRun(run.mainTable, run.info.phrases, run.info.frequencies,
                                        run.info.yandexName, *clusterSettings);
        if (workbook) {
            // Every tab has its sheet, the requested one opens first, and the brief, terms and
            // clusters sheets follow, as in the batch run's workbook.
            const int rows = run.mainTable.RecordCount();
            TWorkbookExtras extras = RunWorkbookExtras(run.mainTable, run.tagTable, run.info.phrases,
                                                       run.myPages, {}, nullptr, &clusters);
            // Nothing reads the run after its workbook.
            extras.tablesDone = [&run] { run.Release(); };
            ExportWorkbook(run.mainTable, run.info.phrases, tab.value_or(kAllTabCaption.toString()),
                           run.info.yandexName, exportFile, false, extras);
            Print(QStringLiteral("pellova-kwendari: %1 rows written to \"%2\"\n")
                      .arg(QString::number(rows), exportFile));
        } else if (!exportFile.isEmpty()) {
            ApplyTabFilter(run.mainTable, tab.value_or(kAllTabCaption.toString()));
            const QString written =
                ExportCsv(run.mainTable, ComputeAverages(run.mainTable), run.info.yandexName, exportFile);
            Print(QStringLiteral("pellova-kwendari: %1 rows written to \"%2\"\n")
                      .arg(QString::number(run.mainTable.VisibleCount()), written));
        }
        if (!clusterFile.isEmpty()) {
            const QList<TClusterRow>& rows = clusters;
            const QString written = ExportClusters(rows, clusterFile);
            Print(QStringLiteral("pellova-kwendari: %1 phrases in clusters written to \"%2\"\n")
                      .arg(QString::number(rows.size()), written));
        }
    } catch (const ECsvExportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    } catch (const EWorkbookExportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    }
    return kBatchCompleted;
}

int RunCompareExport(qint64 runA, qint64 runB, const QString& exportFile) {
    THistoryStore store;
    if (!OpenStore(store))
        return kBatchExportFailed;
    TStoredRun a;
    if (!a.Load(store, runA, true))
        return LoadFailure(store, runA);
    TStoredRun b;
    if (!b.Load(store, runB, true))
        return LoadFailure(store, runB);
    const QList<TComparisonRow> rows = CompareRuns(a.mainTable, b.mainTable);
    try {
        const QString written = WriteCsvLines(ComparisonCsvLines(rows, CsvFormulaGuardSetting()), exportFile);
        Print(QStringLiteral("pellova-kwendari: %1 rows written to \"%2\"\n")
                  .arg(QString::number(rows.size()), written));
    } catch (const ECsvExportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    }
    return kBatchCompleted;
}
