#pragma once

#include <QString>

class THistoryRecorder;
class TRunController;

// Why a resumed run did not start.
enum class TResumeFailure {
    None,
    NoSuchRun,    // the history holds no such run (or no history is kept)
    NotResumable, // completed, failed or running: nothing to resume
    History,      // the history database failed
    Busy,         // the controller is running or closing
};

struct TResumeOutcome {
    TResumeFailure failure = TResumeFailure::None;
    QString message; // why, for the user; empty when it started
};

// Resumes stored run `runId` of the settings' history with `controller`, whose runs `recorder`
// keeps: a stopped or incomplete run is made running again, its stored settings (sources,
// NumResults, regions, device; see StoredRunSettings) are put in force for the engines with
// today's credentials, and what it lacks is asked and measured and appended to it (see
// TRunController::Resume and PlanResume). GUI thread. The stored settings stay in force until
// EndResumedRun.
TResumeOutcome StartResumedRun(TRunController& controller, THistoryRecorder& recorder, qint64 runId);

// Puts today's settings back in force for the engines once a resumed run has ended (or did not
// start); nothing after any other run.
void EndResumedRun(TRunController& controller);
