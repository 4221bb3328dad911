#pragma once

#include "history/HistoryStore.h"

#include <QString>

#include <optional>

// The history without a window: list the stored runs, export one, compare two. Each needs a
// QCoreApplication and the settings file chosen already, prints problems on standard error
// and returns a batch exit code (0 done, 1 database or file failure, 2 no such run).

// pellova-kwendari --history: one line per run, oldest first, beginning with the run's id.
int RunHistoryList();
// pellova-kwendari --run ID [--export OUT.csv or OUT.xlsx [--tab PHRASE]] [--cluster CLUSTERS.csv]
// [--brief OUT.csv] [--report OUT.html] [--terms OUT.csv]: any file may be left out (not all).
// The clusters follow today's [Clusters] settings, the terms today's [Terms]; a bad value there is
// a wrong argument (2), checked before anything is written.
int RunStoredExport(qint64 runId, const QString& exportFile, const std::optional<QString>& tab,
                    const QString& clusterFile = QString(), const QString& briefFile = QString(),
                    const QString& reportFile = QString(), const QString& termsFile = QString());
// pellova-kwendari --compare A B --export OUT.csv
int RunCompareExport(qint64 runA, qint64 runB, const QString& exportFile);

// One line of --history: id, start, phrases (" | " between them), results per engine and log
// rows, state; tab-separated, with tabs and line breaks inside texts made spaces.
QString HistoryLine(const THistoryRunInfo& run);
