#include "history/HistoryWriter.h"

#include <QMutexLocker>

#include <memory>

// The part that lives on the writer thread: the store and which run failed.
class THistoryWriterSide final : public QObject {
public:
    explicit THistoryWriterSide(THistoryWriter& w) : writer(w) {}

    std::optional<qint64> BeginRun(const QString& path, const QString& password,
                                   const THistoryRunStart& start, QString& error) {
        failedRun.reset();
        if (!store.IsOpenAt(path) && !store.Open(path, password)) {
            error = store.LastError();
            return std::nullopt;
        }
        const std::optional<qint64> id = store.BeginRun(start);
        if (!id ||
            (!start.resumeSettings.isEmpty() && !store.StoreResumeSettings(*id, start.resumeSettings))) {
            error = store.LastError();
            return std::nullopt;
        }
        return id;
    }

    bool Open(const QString& path, const QString& password, QString& error) {
        failedRun.reset();
        if (!store.IsOpenAt(path) && !store.Open(path, password)) {
            error = store.LastError();
            return false;
        }
        return true;
    }

    void Append(const THistoryBatch& batch) {
        if (failedRun == batch.runId)
            return;
        if (!store.AppendBatch(batch) || !store.AppendResumeRows(batch) || !store.AppendFeatures(batch))
            Fail(batch.runId);
    }

    void EndRun(qint64 runId, THistoryRunState state, const QDateTime& finished) {
        if (failedRun == runId)
            return;
        if (!store.EndRun(runId, state, finished)) {
            Fail(runId);
            return;
        }
        writer.Note(runId, true, QString());
    }

private:
    void Fail(qint64 runId) {
        failedRun = runId;
        writer.Note(runId, false, store.LastError());
    }

    THistoryWriter& writer;
    THistoryStore store;
    std::optional<qint64> failedRun;
};

THistoryWriter::THistoryWriter(QObject* parent) : QObject(parent), side(new THistoryWriterSide(*this)) {
    thread.setObjectName(QStringLiteral("history writer"));
    side->moveToThread(&thread);
    connect(&thread, &QThread::finished, side, &QObject::deleteLater);
    thread.start();
}

THistoryWriter::~THistoryWriter() {
    // Queued work runs before the thread's event loop sees the quit; the store (and with it
    // the connection) is deleted on the writer thread as the thread finishes.
    QMetaObject::invokeMethod(
        side, [] {}, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

std::optional<qint64> THistoryWriter::BeginRun(const QString& path, const QString& password,
                                               const THistoryRunStart& start, QString& error) {
    std::optional<qint64> id;
    QMetaObject::invokeMethod(
        side, [&] { id = side->BeginRun(path, password, start, error); }, Qt::BlockingQueuedConnection);
    return id;
}

bool THistoryWriter::ContinueRun(const QString& path, const QString& password, QString& error) {
    bool opened = false;
    QMetaObject::invokeMethod(
        side, [&] { opened = side->Open(path, password, error); }, Qt::BlockingQueuedConnection);
    return opened;
}

void THistoryWriter::Append(THistoryBatch batch) {
    if (batch.IsEmpty())
        return;
    // A queued call needs a copyable functor; the batch moves into a shared owner instead.
    auto owned = std::make_shared<THistoryBatch>(std::move(batch));
    QMetaObject::invokeMethod(
        side, [this, owned] { side->Append(*owned); }, Qt::QueuedConnection);
}

void THistoryWriter::EndRun(qint64 runId, THistoryRunState state, const QDateTime& finished) {
    QMetaObject::invokeMethod(
        side, [this, runId, state, finished] { side->EndRun(runId, state, finished); }, Qt::QueuedConnection);
}

void THistoryWriter::WaitUntilWritten() {
    QMetaObject::invokeMethod(
        side, [] {}, Qt::BlockingQueuedConnection);
    Report();
}

void THistoryWriter::Note(qint64 runId, bool ended, const QString& failure) {
    {
        QMutexLocker locker(&outcomesLock);
        outcomes.append({runId, ended, failure});
    }
    QMetaObject::invokeMethod(this, &THistoryWriter::Report, Qt::QueuedConnection);
}

void THistoryWriter::Report() {
    QList<TOutcome> taken;
    {
        QMutexLocker locker(&outcomesLock);
        taken.swap(outcomes);
    }
    for (const TOutcome& o : taken) {
        if (o.ended)
            emit runEnded(o.runId);
        else
            emit failed(o.runId, o.failure);
    }
}
