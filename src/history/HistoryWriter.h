#pragma once

#include "history/HistoryBatch.h"
#include "history/HistoryStore.h"

#include <QMutex>
#include <QObject>
#include <QThread>

#include <optional>

class THistoryWriterSide;

// Writes the run history on a thread of its own. The thread that takes the results in (the
// GUI thread) hands over copies of each flush's new rows and goes on at once; the database
// connection, its transactions and SQLite's work all stay on the writer thread, which holds
// no lock of the run's.
//
// Created, used and destroyed on one thread, the owner's. Hand-overs are written in the order
// they were made. The destructor waits until everything handed over is written.
class THistoryWriter final : public QObject {
    Q_OBJECT
public:
    explicit THistoryWriter(QObject* parent = nullptr);
    ~THistoryWriter() override;
    Q_DISABLE_COPY_MOVE(THistoryWriter)

    // Opens the database at `path` (with `password` for a PostgreSQL URI without one, see
    // THistoryStore::Open) unless it is open already, and starts a run in it. Waits for what was
    // handed over before, then for the open: the run's id, or nothing and `error`.
    std::optional<qint64> BeginRun(const QString& path, const QString& password,
                                   const THistoryRunStart& start, QString& error);
    std::optional<qint64> BeginRun(const QString& path, const THistoryRunStart& start, QString& error) {
        return BeginRun(path, QString(), start, error);
    }
    // Opens the database as BeginRun does, for rows appended to a stored run that was made
    // running again (THistoryStore::ReopenRun); waits as BeginRun does.
    bool ContinueRun(const QString& path, const QString& password, QString& error);
    // Queues the rows of a run. After a write of this run failed, its later rows are dropped.
    void Append(THistoryBatch batch);
    // Queues the run's ending; runEnded or failed follows.
    void EndRun(qint64 runId, THistoryRunState state, const QDateTime& finished);
    // Waits until everything handed over is written, then reports what came of it (the signals
    // below fire before this returns).
    void WaitUntilWritten();

signals:
    // A write of the run failed; the run goes on without history. Once per run.
    void failed(qint64 runId, const QString& reason);
    // The run's ending is stored.
    void runEnded(qint64 runId);

private:
    friend class THistoryWriterSide;
    // Writer thread: notes an outcome for the owner's thread.
    void Note(qint64 runId, bool ended, const QString& failure);
    // Owner's thread: emits what the writer noted.
    void Report();

    QThread thread;
    THistoryWriterSide* side; // lives on `thread`, deleted there when it finishes

    struct TOutcome {
        qint64 runId;
        bool ended;
        QString failure;
    };
    QMutex outcomesLock;
    QList<TOutcome> outcomes;
};
