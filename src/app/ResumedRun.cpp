#include "app/ResumedRun.h"

#include "collect/Parser.h"
#include "control/HistoryRecorder.h"
#include "control/RunController.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "history/RunResume.h"
#include "settings/StoredRunSettings.h"
#include "settings/TOptions.h"

#include <QCoreApplication>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(ResumedRun)
};

// The engines and the run's count read the settings in force again.
void ReloadRunSettings(TRunController& controller) {
    controller.Options().LoadParam();
    controller.GParser()->LoadParam();
    controller.YParser()->LoadParam();
}

TResumeOutcome Refused(TResumeFailure failure, const QString& message) {
    return {failure, message};
}

} // namespace

TResumeOutcome StartResumedRun(TRunController& controller, THistoryRecorder& recorder, qint64 runId) {
    if (controller.Running())
        return Refused(TResumeFailure::Busy,
                       TText::tr("a run is going; resume run %1 once it has ended").arg(runId));
    const QString path = HistoryDatabasePath();
    if (path.isEmpty())
        return Refused(TResumeFailure::NoSuchRun,
                       TText::tr("no history is kept ([History] Enabled=0), so there is no run %1 to resume")
                           .arg(runId));
    THistoryStore store;
    if (!store.Open(path, HistoryDatabasePassword()))
        return Refused(TResumeFailure::History, store.LastError());
    const auto listed = store.ListRuns();
    if (!listed)
        return Refused(TResumeFailure::History, store.LastError());
    const THistoryRunInfo* run = nullptr;
    for (const THistoryRunInfo& candidate : *listed) {
        if (candidate.id == runId)
            run = &candidate;
    }
    if (!run)
        return Refused(TResumeFailure::NoSuchRun,
                       TText::tr("the history database \"%1\" holds no run %2").arg(store.Path()).arg(runId));
    if (run->state != THistoryRunState::Stopped && run->state != THistoryRunState::Incomplete)
        return Refused(TResumeFailure::NotResumable,
                       TText::tr("run %1 is %2; only a stopped or incomplete run can be resumed")
                           .arg(runId)
                           .arg(HistoryRunStateName(run->state)));
    TRunProgress progress;
    if (!store.ReadRunProgress(runId, progress))
        return Refused(TResumeFailure::History, store.LastError());
    const TResumePlan plan =
        PlanResume(run->phrases, {controller.GParser()->Name(), controller.YParser()->Name()}, progress);
    if (!store.ReopenRun(runId, plan.replacedLogRows))
        return Refused(TResumeFailure::History, store.LastError());

    // A run stored before its settings were kept runs with today's.
    if (!progress.resumeSettings.isEmpty()) {
        SetStoredRunSettings(StoredRunSettingsOf(progress.resumeSettings));
        ReloadRunSettings(controller);
    }
    recorder.ContinueNext(runId);
    if (!controller.Resume(store, *run, plan)) {
        const QString reason = store.LastError();
        // The run goes back to how it ended; the reopening deleted only error rows.
        store.EndRun(runId, run->state, run->finished);
        EndResumedRun(controller);
        recorder.ContinueNext(std::nullopt);
        return Refused(reason.isEmpty() ? TResumeFailure::Busy : TResumeFailure::History,
                       reason.isEmpty() ? TText::tr("the run could not be resumed") : reason);
    }
    if (!progress.resumeSettings.isEmpty()) {
        for (const QString& change : EndpointChanges(StoredRunSettingsOf(progress.resumeSettings)))
            controller.AddLogRow(lmtWarning, change);
    }
    return {};
}

void EndResumedRun(TRunController& controller) {
    if (!StoredRunSettingsInForce())
        return;
    SetStoredRunSettings(std::nullopt);
    ReloadRunSettings(controller);
}
