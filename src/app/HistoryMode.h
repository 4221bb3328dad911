#pragma once

#include "app/outputs/RunOutputs.h"
#include "history/HistoryStore.h"

#include <QString>

#include <optional>

// The history without a window: list the stored runs, export one, compare two. Each needs a
// QCoreApplication and the settings file chosen already, prints problems on standard error
// and returns a batch exit code (0 done, 1 database or file failure, 2 no such run).

// pellova-kwendari --history: one line per run, oldest first, beginning with the run's id.
int RunHistoryList();
// pellova-kwendari --run ID with the outputs of a run (RunOutputs.h: --export OUT.csv or OUT.xlsx
// [--tab PHRASE], --cluster, --brief, --report, --terms): every file is checked before anything is
// loaded or written, as before a batch run (a bad [Clusters], [Brief] or [Terms] value is a wrong
// argument, 2; a file that cannot be written, 1), then written by today's settings.
int RunStoredExport(qint64 runId, const std::optional<QString>& tab, const TOutputFiles& outputs);
// pellova-kwendari --compare A B --export OUT.csv
int RunCompareExport(qint64 runA, qint64 runB, const QString& exportFile);

// One line of --history: id, start, phrases (" | " between them), results per engine and log
// rows, state; tab-separated, with tabs and line breaks inside texts made spaces.
QString HistoryLine(const THistoryRunInfo& run);
