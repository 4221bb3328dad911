#pragma once

#include "history/HistoryWriter.h"
#include "platform/threads/FlushBatcher.h"

#include <QObject>

#include <functional>
#include <optional>

class TRunController;

// Keeps every run of one controller in the history database: opens it when a run starts,
// hands the rows the run's tables gained to the history writer once per flush (the batch
// interval is the results view's; the writer stores each in one transaction on its own
// thread), and records how the run ended. Lives on the GUI thread with the controller.
//
// When the database cannot be opened or written, the run goes on without history and one
// error row in the event log says why; the controller's tables are never touched.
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
    // True from the start of a run until its ending is stored, or until it failed.
    bool Recording() const { return recording; }
    // Whether the last run is in the database whole: every row and its ending stored. False
    // while it is being written and once writing it failed.
    bool Stored() const { return stored; }
    // Hands over what the tables gained since the last flush, now.
    void Flush();
    // Waits until the writer has stored everything handed over (for batch mode and tests:
    // the window goes on and learns of it through runStored).
    void WaitUntilStored();
    // Called on the controller's runningChanged; public for whoever fills the controller's
    // tables without a run of its own (the benchmarks). BeginRun starts a stored run for the
    // controller's phrases from the rows the tables hold next; EndRun writes what is left and
    // records the ending (stopped when the controller's stop flag is set, else completed).
    void BeginRun();
    void EndRun();
    // The next run continues stored run `runId` (a resumed run, made running again with
    // THistoryStore::ReopenRun) instead of starting a new one: the rows the tables gain from
    // then on are appended to it. For that run only; none takes a continuation back.
    void ContinueNext(std::optional<qint64> runId);
    // Opens the controller's answer cache in the history database (closes it when there is no
    // history or it cannot be opened); BeginRun does so too. True when it is open.
    bool OpenAnswerCache();

signals:
    // A run was ended in the database (completed or stopped).
    void runStored(qint64 runId);

private:
    void OnRunningChanged(bool running);
    // Lets the controller's engines keep their posted-but-unread requests with run `runId` in
    // the database at `path`, so that a later run under the same id reads them.
    void KeepPendingAnswers(const QString& path);
    void Disable(const QString& reason);
    // Copies the rows the tables gained into `pending`; hands `pending` to the writer.
    void CopyNewRows();
    void HandOverPending();
    // An empty `pending` with room for a busy flush's rows.
    void ResetPending();

    TRunController& controller;
    std::function<QString()> pathOf;
    THistoryWriter writer;
    TFlushBatcher batcher{[this] { Flush(); }};
    THistoryBatch pending;
    std::optional<qint64> runId;
    std::optional<qint64> continuation; // the stored run the next run continues
    bool recording = false;
    bool ending = false; // the ending is handed over, not yet stored
    bool stored = false;
    int rowsCopied = 0; // rows of each table copied into `pending` or handed over
    int tagsCopied = 0;
    int logCopied = 0;
};
