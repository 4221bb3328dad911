#include "app/outputs/PositionWriters.h"

#include "collect/Engines.h"
#include "files/PositionsCsv.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "settings/SitesSettings.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(PositionWriters)
};

TSiteList SitesOf(const TSitesSettings& settings) {
    return {settings.mine, settings.competitors};
}

// The stored runs up to run `runId`, oldest first; none, with the reason in `error`, when the
// history cannot be read.
std::optional<QList<TRunResults>> StoredRuns(qint64 runId, QString& error) {
    THistoryStore store;
    auto runs = store.Open(HistoryDatabasePath(), HistoryDatabasePassword()) ? store.PositionRuns({}, runId)
                                                                             : std::nullopt;
    if (!runs)
        error = store.LastError();
    return runs;
}

// The runs of the job, read from the history up to the run written when the caller gave none.
const QList<TRunResults>& Runs(TOutputJob& job, const TOutputRun& run) {
    if (job.positionRuns)
        return *job.positionRuns;
    if (!run.heading.runId)
        throw EOutputError(
            TText::tr("this run is not kept in the history, so it has no positions across runs"));
    QString error;
    auto runs = StoredRuns(*run.heading.runId, error);
    if (!runs)
        throw EOutputError(error);
    job.positionRuns = std::move(*runs);
    return *job.positionRuns;
}

// The changes of run `runId` among `runs` against the runs before it, by today's [Sites]; none when
// `runs` lack it (a run the history does not hold).
QList<TSiteChange> ChangesOf(const QList<TRunResults>& runs, std::optional<qint64> runId) {
    const auto at = std::find_if(runs.begin(), runs.end(),
                                 [runId](const TRunResults& r) { return runId && r.id == *runId; });
    if (at == runs.end())
        return {};
    const TSitesSettings settings = SitesSettingsFromConfig(nullptr);
    return PositionChanges(runs, at - runs.begin(), SitesOf(settings), settings.alertDrop);
}

} // namespace

QString PositionCaption(const TSitePosition& p) {
    switch (p.status) {
    case TPositionStatus::Position:
        return QString::number(p.position);
    case TPositionStatus::NotInTop:
        return TText::tr("not in the top");
    case TPositionStatus::Failed:
        return TText::tr("failed");
    }
    return QString();
}

QString ChangeText(const TSiteChange& c) {
    const QString before = PositionCaption(c.before);
    const QString after = PositionCaption(c.after);
    // Named as the view names a group: "Yandex · 213" where the run asked the engine in several
    // regions, else the engine alone.
    const QString engine =
        EngineCaption(EngineGroupName(c.key.engine, c.severalRegions ? c.key.region : QString()));
    switch (c.kind) {
    case TChangeKind::Drop:
        return TText::tr("%1 dropped from %2 to %3 for \"%4\" (%5)")
            .arg(c.after.domain, before, after, c.key.keyword, engine);
    case TChangeKind::LeftTop10:
        return TText::tr("%1 left the top 10 for \"%2\" (%3): %4 before, %5 now")
            .arg(c.after.domain, c.key.keyword, engine, before, after);
    case TChangeKind::UrlChanged:
        return TText::tr("%1 ranks another page for \"%2\" (%3): %4 instead of %5")
            .arg(c.after.domain, c.key.keyword, engine, c.after.url, c.before.url);
    case TChangeKind::CompetitorTop3:
        return TText::tr("competitor %1 entered the top 3 for \"%2\" (%3): %4 before, %5 now")
            .arg(c.after.domain, c.key.keyword, engine, before, after);
    }
    return QString();
}

bool CheckSitesSettings(TOutputJob& job, const QString&) {
    return job.CheckSettingsOnce(QStringLiteral("Sites"), [&job] {
        QStringList problems;
        SitesSettingsFromConfig(&problems);
        if (!job.positionRuns && HistoryDatabasePath().isEmpty())
            problems << TText::tr("the history is switched off ([History] Enabled=0)");
        for (const QString& problem : problems)
            job.Problem(problem);
        return problems.isEmpty();
    });
}

TOutputWritten WritePositions(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    const QList<TPositionRow> rows = PositionRows(Runs(job, run), SitesOf(SitesSettingsFromConfig(nullptr)));
    const QString written = ExportPositionsCsv(rows, chosen);
    job.positionRows = rows;
    return {written,
            TText::tr("%1 position rows written to \"%2\"").arg(QString::number(rows.size()), written),
            {}};
}

TOutputWritten WriteVisibility(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    const TSitesSettings settings = SitesSettingsFromConfig(nullptr);
    const QList<double> weights = CurveWeights(settings.curve, settings.weights);
    QList<TRunVisibility> visibility;
    qsizetype lines = 0;
    for (const TRunResults& stored : Runs(job, run)) {
        visibility.append({stored.id, stored.started, TopDomains(stored, SitesOf(settings), weights)});
        lines += visibility.back().domains.size();
    }
    const QString written = ExportVisibilityCsv(visibility, chosen);
    job.visibilityRows = visibility;
    return {
        written, TText::tr("%1 visibility rows written to \"%2\"").arg(QString::number(lines), written), {}};
}

const QList<TSiteChange>& RunChanges(TOutputJob& job, const TOutputRun& run) {
    if (!job.changes) {
        const QList<TRunResults>& runs = Runs(job, run);
        job.changes = ChangesOf(runs, run.heading.runId);
    }
    return *job.changes;
}

TOutputWritten WriteChanges(TOutputJob& job, TOutputRun& run, const QString& chosen) {
    // No earlier run, or a run the history lacks: a file with its header only.
    const QList<TSiteChange>& changes = RunChanges(job, run);
    for (const TSiteChange& change : changes)
        job.Notice(ChangeText(change));
    const QString written = ExportChangesCsv(changes, chosen);
    return {
        written, TText::tr("%1 changes written to \"%2\"").arg(QString::number(changes.size()), written), {}};
}

std::optional<QList<TSiteChange>> StoredRunChanges(qint64 runId, QString& error) {
    const auto runs = StoredRuns(runId, error);
    if (!runs)
        return std::nullopt;
    return ChangesOf(*runs, runId);
}

QString ChangesReportSection(TOutputJob& job, const TOutputRun& run) {
    const TSitesSettings settings = SitesSettingsFromConfig(nullptr);
    if ((settings.mine.isEmpty() && settings.competitors.isEmpty()) || !run.heading.runId)
        return QString();
    const QList<TSiteChange>* changes = nullptr;
    try {
        changes = &RunChanges(job, run);
    } catch (const EOutputError& e) {
        // The report is written without the section.
        job.Notice(e.Message());
        return QString();
    }
    QString html =
        QStringLiteral("<section><h2>%1</h2>").arg(TText::tr("Changes worth a look").toHtmlEscaped());
    if (changes->isEmpty())
        html += QStringLiteral("<p>%1</p>")
                    .arg(TText::tr("No changes worth a look against the runs before").toHtmlEscaped());
    else {
        html += QStringLiteral("<ul>");
        for (const TSiteChange& change : *changes)
            html += QStringLiteral("<li>%1</li>").arg(ChangeText(change).toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    return html + QStringLiteral("</section>");
}
