#pragma once

#include "platform/FlushBatcher.h"
#include "results/HistoryStore.h"

#include <QObject>

#include <functional>
#include <optional>

class TRunController;

// Keeps every run of one controller in the history database: opens it when a run starts,
// writes the rows the run's tables gained in one transaction per flush, and records how the
// run ended. Lives on the GUI thread with the controller.
//
// Writing happens on the GUI thread only, never on a worker (which may hold a lock), in one
// transaction per flush: the batch interval is the results view's. When the database cannot
// be opened or written, the run goes on without history and one error row in the event log
// says why; the controller's tables are never touched.
class THistoryRecorder final : public QObject {
    Q_OBJECT
public:
    // `databasePath` gives the file for each run (empty: no history); by default the settings'.
    explicit THistoryRecorder(TRunController& controller, std::function<QString()> databasePath = {},
                              QObject* parent = nullptr);
    ~THistoryRecorder() override;
    Q_DISABLE_COPY_MOVE(THistoryRecorder)

    // The id of the run being written, or of the last one written; none without history.
    std::optional<qint64> RunId() const { return runId; }
    bool Recording() const { return recording; }
    // Writes what the tables gained since the last flush, now.
    void Flush();
    // Called on the controller's runningChanged; public for whoever fills the controller's
    // tables without a run of its own (the benchmarks). BeginRun starts a stored run for the
    // controller's phrases from the rows the tables hold next; EndRun writes what is left and
    // records the ending (stopped when the controller's stop flag is set, else completed).
    void BeginRun();
    void EndRun();

signals:
    // A run was ended in the database (completed or stopped).
    void runStored(qint64 runId);

private:
    void OnRunningChanged(bool running);
    void Disable(const QString& reason);
    bool WritePending();

    TRunController& controller;
    std::function<QString()> pathOf;
    THistoryStore store;
    TFlushBatcher batcher{[this] { Flush(); }};
    std::optional<qint64> runId;
    bool recording = false;
    int rowsWritten = 0;
    int tagsWritten = 0;
    int logFrom = 0;
    int logWritten = 0;
};
