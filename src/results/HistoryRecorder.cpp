#include "results/HistoryRecorder.h"

#include "collect/Parser.h"
#include "platform/LogData.h"
#include "platform/Semaphore.h"
#include "results/HistorySettings.h"
#include "results/RunController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {

// Where each engine's results come from: today always its result page.
const QString kHtmlSource = QStringLiteral("html");

} // namespace

THistoryRecorder::THistoryRecorder(TRunController& c, std::function<QString()> databasePath, QObject* parent)
    : QObject(parent), controller(c),
      pathOf(databasePath ? std::move(databasePath) : std::function<QString()>(HistoryDatabasePath)) {
    connect(&controller, &TRunController::runningChanged, this, &THistoryRecorder::OnRunningChanged);
    connect(&controller, &TRunController::resultAppended, this, [this] {
        if (recording)
            batcher.Request();
    });
    connect(&controller, &TRunController::logAppended, this, [this] {
        if (recording)
            batcher.Request();
    });
}

THistoryRecorder::~THistoryRecorder() {
    if (recording)
        EndRun();
}

void THistoryRecorder::OnRunningChanged(bool running) {
    if (running)
        BeginRun();
    else if (recording)
        EndRun();
}

void THistoryRecorder::BeginRun() {
    recording = false;
    runId.reset();
    rowsWritten = controller.dxmdtMain().RecordCount();
    tagsWritten = controller.dxmdtTag().RecordCount();
    logFrom = logWritten = controller.dxmdtLog().RecordCount();
    const QString path = pathOf();
    if (path.isEmpty())
        return;
    if ((!store.IsOpen() || store.Path() != QFileInfo(path).absoluteFilePath()) && !store.Open(path)) {
        Disable(store.LastError());
        return;
    }
    THistoryRunStart start;
    start.started = QDateTime::currentDateTime();
    start.phrases = controller.Phrases();
    for (const TParser* parser : {controller.YParser(), controller.GParser()})
        start.sources.append({parser->Name(), kHtmlSource});
    start.yandexName = controller.YParser()->Name();
    start.settingsJson = SettingsSnapshotJson();
    runId = store.BeginRun(start);
    if (!runId) {
        Disable(store.LastError());
        return;
    }
    recording = true;
}

void THistoryRecorder::EndRun() {
    if (!recording)
        return;
    batcher.Cancel();
    if (!WritePending())
        return;
    // Shutdown sets the run's stop flag before it reports the end; a run that ran out does not.
    const THistoryRunState state =
        controller.StopFlag().load() ? THistoryRunState::Stopped : THistoryRunState::Completed;
    if (!store.EndRun(*runId, state, QDateTime::currentDateTime())) {
        Disable(store.LastError());
        return;
    }
    recording = false;
    emit runStored(*runId);
}

void THistoryRecorder::Flush() {
    if (!recording)
        return;
    batcher.Cancel();
    WritePending();
}

bool THistoryRecorder::WritePending() {
    if (!recording)
        return false;
    const TMemTable& main = controller.dxmdtMain();
    const TMemTable& tags = controller.dxmdtTag();
    const TMemTable& log = controller.dxmdtLog();
    const int logEnd = log.RecordCount();
    if (rowsWritten == main.RecordCount() && tagsWritten == tags.RecordCount() && logWritten == logEnd)
        return true;
    if (!store.AppendRows(*runId, main, rowsWritten, tags, tagsWritten, log, logWritten, logEnd)) {
        Disable(store.LastError());
        return false;
    }
    rowsWritten = main.RecordCount();
    tagsWritten = tags.RecordCount();
    logWritten = logEnd;
    return true;
}

void THistoryRecorder::Disable(const QString& reason) {
    recording = false;
    batcher.Cancel();
    // The log lock may be held by a worker that waits for this thread to take its row, so the
    // lock is waited for while serving that hand-over, never by blocking.
    TOnePermitLock& lock = controller.LogLock();
    while (!lock.TryAcquire(0)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::yieldCurrentThread();
    }
    controller.WMSaveLog(
        new TLogData(lmtError, QStringLiteral("The run is not kept in the history: ") + reason));
}
