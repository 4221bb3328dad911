#pragma once

#include "app/outputs/OutputJob.h"

// The outputs of positions across runs (--positions, --visibility, --changes): they read the
// history, every stored run up to the run written (TOutputRun::heading's run id) or the runs the
// caller put into TOutputJob::positionRuns.

// [Sites] is sound and the history is kept; false with the problem reported otherwise.
bool CheckSitesSettings(TOutputJob& job, const QString& chosen);
TOutputWritten WritePositions(TOutputJob& job, TOutputRun& run, const QString& chosen);
TOutputWritten WriteVisibility(TOutputJob& job, TOutputRun& run, const QString& chosen);
// Also names each change as a notice.
TOutputWritten WriteChanges(TOutputJob& job, TOutputRun& run, const QString& chosen);

// A change as the log and the window name it, in the language in force: the engine with its region
// where the run asked it in several.
QString ChangeText(const TSiteChange& change);
// A position as the changes and the window name it: its number, "not in the top" or "failed", in
// the language in force.
QString PositionCaption(const TSitePosition& position);

// The changes worth a look of the run written against the runs before it, by today's [Sites]:
// worked out once per job, from the job's runs (read from the history by the first output that
// needs them). None when the runs lack it. Raises EOutputError when the history cannot be read.
const QList<TSiteChange>& RunChanges(TOutputJob& job, const TOutputRun& run);

// The changes of stored run `runId` against the runs before it, by today's [Sites]; none, with the
// reason in `error`, when the history cannot be read.
std::optional<QList<TSiteChange>> StoredRunChanges(qint64 runId, QString& error);

// The report's section of the changes worth a look of the run written (HTML, empty when no site is
// followed or the run is not in the history); read from the history unless the job has the runs.
QString ChangesReportSection(TOutputJob& job, const TOutputRun& run);
