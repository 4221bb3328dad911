#include "app/outputs/OutputWriters.h"

#include "advice/BriefTables.h"
#include "advice/QueryTables.h"
#include "advice/TermsTables.h"
#include "app/outputs/PositionWriters.h"
#include "files/BriefCsv.h"
#include "files/BriefReport.h"
#include "files/ClusterCsv.h"
#include "files/CsvExport.h"
#include "files/FeaturesCsv.h"
#include "files/QueriesCsv.h"
#include "files/TermsCsv.h"
#include "files/WorkbookExport.h"
#include "platform/tables/MemTable.h"
#include "run/TabFilter.h"

#include <QCoreApplication>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(RunOutputs)
};

// The phrases whose brief stands on fewer than 3 pages, named once per walk.
void NameThinBriefs(TOutputJob& job, const QList<TBrief>& briefs) {
    for (const QString& thin : ThinBriefs(briefs))
        job.Notice(TText::tr("no brief, fewer than 3 pages: ") + thin);
    job.SetThinBriefsNamed();
}

QString RowsWritten(qsizetype rows, const QString& fileName) {
    return TText::tr("%1 rows written to \"%2\"").arg(QString::number(rows), fileName);
}

} // namespace

TOutputWritten WriteExport(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    if (IsWorkbookFileName(chosen)) {
        const int rows = run.mainTable.RecordCount();
        // Every tab has its sheet, the requested one opens first, and the brief, terms and
        // clusters sheets follow.
        TWorkbookExtras extras = RunWorkbookExtras(run.mainTable, run.tagTable, run.phrases, run.myPages,
                                                   run.leftOut, run.termCounts, job.Clusters(run));
        if (run.features && !run.features->isEmpty())
            extras.features = run.features;
        extras.queries = [&job, &run] { return job.QueryRows(run); };
        // --positions and --visibility come before the workbook and leave their lines for it.
        if (job.positionRows)
            extras.positions = &*job.positionRows;
        if (job.visibilityRows)
            extras.visibility = &*job.visibilityRows;
        if (run.release && job.LastTableReader())
            extras.tablesDone = run.release;
        ExportWorkbook(run.mainTable, run.phrases, run.tab, run.yandexName, chosen, run.byContent, extras);
        return {chosen, RowsWritten(rows, chosen), {}};
    }
    TAverages averages;
    if (run.shownAverages) {
        averages = *run.shownAverages;
    } else {
        ApplyTabFilter(run.mainTable, run.tab);
        averages = ComputeAverages(run.mainTable, run.byContent);
    }
    const QString written = ExportCsv(run.mainTable, averages, run.yandexName, chosen);
    return {written, RowsWritten(run.mainTable.VisibleCount(), written), {}};
}

TOutputWritten WriteClusters(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    const QList<TClusterRow>* rows = job.Clusters(run);
    if (!rows)
        throw EOutputError(QCoreApplication::translate("RunOutputs",
                                                       "no clusters: [Clusters] in the settings "
                                                       "is not valid"));
    const QString written = ExportClusters(*rows, chosen);
    return {written,
            TText::tr("%1 phrases in clusters written to \"%2\"").arg(QString::number(rows->size()), written),
            {}};
}

bool CheckBriefSettings(TOutputJob& job, const QString&) {
    return job.CheckSettingsOnce(QStringLiteral("Brief"), [&job] {
        QStringList problems;
        BriefSettingsFromConfig(&problems);
        if (!problems.isEmpty())
            job.Problem(TText::tr("[Brief] in the settings: ") + problems.join(QStringLiteral("; ")));
        return problems.isEmpty();
    });
}

TOutputWritten WriteBrief(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    const QList<TBrief> briefs = RunBriefs(run.mainTable, run.tagTable, run.phrases, run.myPages, run.leftOut,
                                           BriefSettingsFromConfig(nullptr));
    NameThinBriefs(job, briefs);
    const QString written = ExportBriefCsv(briefs, chosen);
    return {written,
            TText::tr("brief of %1 phrase and engine pairs written to \"%2\"")
                .arg(QString::number(briefs.size()), written),
            {}};
}

TOutputWritten WriteReport(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    const TBriefSettings settings = BriefSettingsFromConfig(nullptr);
    if (job.Messages().notice && !job.ThinBriefsNamed())
        NameThinBriefs(
            job, RunBriefs(run.mainTable, run.tagTable, run.phrases, run.myPages, run.leftOut, settings));
    // A run stored before features were kept has none: its report says nothing about them.
    const QList<TSerpFeature>* features = run.features && !run.features->isEmpty() ? run.features : nullptr;
    QString html = BuildReportHtml(run.mainTable, run.tagTable, run.phrases, run.myPages, run.leftOut,
                                   settings, TermsSettingsFromConfig(nullptr), run.termCounts, features,
                                   run.heading, &job.QueryRows(run));
    // Where sites are followed, the changes worth a look close the report.
    if (const QString changes = ChangesReportSection(job, run); !changes.isEmpty())
        html.insert(html.lastIndexOf(QStringLiteral("</body>")), changes);
    WriteReportHtml(html, chosen);
    return {chosen, TText::tr("report written to \"%1\"").arg(chosen), {}};
}

bool CheckTermsSettings(TOutputJob& job, const QString&) {
    return job.CheckSettingsOnce(QStringLiteral("Terms"), [&job] {
        QStringList problems;
        TermsSettingsFromConfig(&problems);
        for (const QString& problem : problems)
            job.Problem(TText::tr("[Terms] in the settings: ") + problem);
        return problems.isEmpty();
    });
}

TOutputWritten WriteTerms(TOutputJob&, TOutputRun& run, const QString& chosen) {
    const QList<TTerms> terms =
        RunTerms(run.mainTable, run.tagTable, run.phrases, run.myPages, run.leftOut,
                 BriefSettingsFromConfig(nullptr), TermsSettingsFromConfig(nullptr), false, run.termCounts);
    const QString written = ExportTermsCsv(terms, chosen);
    return {written,
            TText::tr("terms of %1 phrase and engine pairs written to \"%2\"")
                .arg(QString::number(terms.size()), written),
            {}};
}

TOutputWritten WriteFeatures(TOutputJob&, TOutputRun& run, const QString& chosen) {
    const QList<TSerpFeature> none;
    const QList<TSerpFeature>& features = run.features ? *run.features : none;
    const QString written = ExportFeaturesCsv(features, chosen);
    return {written,
            TText::tr("%n feature line(s) written to \"%1\"", nullptr, int(features.size())).arg(written),
            {}};
}

TOutputWritten WriteQueries(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    const QList<TQueryRow>& rows = job.QueryRows(run);
    const QString written = ExportQueriesCsv(rows, chosen);
    return {
        written, TText::tr("%n query row(s) written to \"%1\"", nullptr, int(rows.size())).arg(written), {}};
}

TOutputWritten WriteChart(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    const QString error = job.writeChart ? job.writeChart(run.mainTable, run.tab, job.chartMeasure, chosen)
                                         : TText::tr("this program cannot draw charts");
    if (!error.isEmpty())
        throw EOutputError(error);
    return {chosen, TText::tr("chart written to \"%1\"").arg(chosen), {}};
}
