#include "control/HistoryRecorder.h"

#include "collect/EngineParser.h"
#include "collect/Parser.h"
#include "control/RunController.h"
#include "history/HistoryPending.h"
#include "history/HistorySettings.h"
#include "platform/log/LogData.h"
#include "platform/threads/Semaphore.h"
#include "run/ResultFields.h"
#include "settings/SourceSettings.h"
#include "settings/StoredRunSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <utility>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(HistoryRecorder)
};

// Where an engine's results come from ("html", "browser", "serpapi", ...): its parser's source.
QString SourceOf(const TParser* parser) {
    const auto* engine = dynamic_cast<const TEngineParser*>(parser);
    return SourceName(engine ? engine->SourceParams().Source : TSourceKind::Html);
}

// Room made for the rows of one flush, so that copying them does not grow the batch's vectors
// over and over (a busy run delivers a few thousand rows per flush).
constexpr int kPendingRowsReserved = 2048;
constexpr int kResultTextFieldCount = [] {
    int count = 0;
    for (const TResultFieldDef& f : kResultFields)
        count += f.isText ? 1 : 0;
    return count;
}();

} // namespace

THistoryRecorder::THistoryRecorder(TRunController& c, std::function<QString()> databasePath, QObject* parent)
    : QObject(parent), controller(c),
      pathOf(databasePath ? std::move(databasePath) : std::function<QString()>(HistoryDatabasePath)) {
    connect(&controller, &TRunController::runningChanged, this, &THistoryRecorder::OnRunningChanged);
    const auto rowsAdded = [this] {
        if (recording && !ending) {
            CopyNewRows();
            batcher.Request();
        }
    };
    connect(&controller, &TRunController::resultAppended, this, rowsAdded);
    // Queued from the workers; what arrives after the ending (a stopped run's last) is dropped.
    connect(&controller, &TRunController::resultFound, this, [this](const THistoryFound& found) {
        if (recording && !ending) {
            pending.found.push_back(found);
            batcher.Request();
        }
    });
    connect(&controller, &TRunController::phraseAsked, this, [this](const THistoryAsked& asked) {
        if (recording && !ending) {
            pending.asked.push_back(asked);
            batcher.Request();
        }
    });
    connect(&controller, &TRunController::featuresRead, this, [this](const QList<TSerpFeature>& page) {
        if (recording && !ending) {
            pending.features.insert(pending.features.end(), page.begin(), page.end());
            batcher.Request();
        }
    });
    connect(&controller, &TRunController::logAppended, this, rowsAdded);
    connect(&writer, &THistoryWriter::failed, this, [this](qint64 id, const QString& reason) {
        if (recording && runId == id)
            Disable(reason);
    });
    connect(&writer, &THistoryWriter::runEnded, this, [this](qint64 id) {
        if (recording && runId == id) {
            recording = false;
            ending = false;
            stored = true;
        }
        emit runStored(id);
    });
}

THistoryRecorder::~THistoryRecorder() {
    if (recording)
        EndRun();
    // Without the history there is no cache.
    controller.AnswerCache().Close();
    // The writer's destructor waits until the ending is stored.
}

void THistoryRecorder::OnRunningChanged(bool running) {
    if (running)
        BeginRun();
    else if (recording)
        EndRun();
}

void THistoryRecorder::BeginRun() {
    recording = false;
    ending = false;
    stored = false;
    ResetPending();
    runId.reset();
    controller.SetPendingAnswers(nullptr);
    rowsCopied = controller.MainTable().RecordCount();
    tagsCopied = controller.TagTable().RecordCount();
    logCopied = controller.LogTable().RecordCount();
    const QString path = pathOf();
    const std::optional<qint64> continued = std::exchange(continuation, std::nullopt);
    OpenAnswerCache();
    if (path.isEmpty())
        return;
    if (continued) {
        QString error;
        if (!writer.ContinueRun(path, HistoryDatabasePassword(), error)) {
            Disable(error);
            return;
        }
        runId = *continued;
        recording = true;
        // A resumed run reads the answers its earlier part posted and never read.
        KeepPendingAnswers(path);
        return;
    }
    THistoryRunStart start;
    start.started = QDateTime::currentDateTime();
    start.phrases = controller.Phrases();
    start.frequencies = controller.Frequencies();
    for (const TParser* parser : {controller.YParser(), controller.GParser()})
        start.sources.append({parser->Name(), SourceOf(parser)});
    start.yandexName = controller.YParser()->Name();
    start.settingsJson = SettingsSnapshotJson();
    start.resumeSettings = StoredRunSettingsJson(CurrentRunSettings());
    QString error;
    runId = writer.BeginRun(path, HistoryDatabasePassword(), start, error);
    if (!runId) {
        Disable(error);
        return;
    }
    recording = true;
    KeepPendingAnswers(path);
}

void THistoryRecorder::KeepPendingAnswers(const QString& path) {
    controller.SetPendingAnswers(
        std::make_shared<THistoryPendingAnswers>(path, HistoryDatabasePassword(), *runId));
}

bool THistoryRecorder::OpenAnswerCache() {
    const QString path = pathOf();
    QString error;
    if (path.isEmpty() || !controller.AnswerCache().Open(path, HistoryDatabasePassword(), error)) {
        // The run's history row says why the database cannot be used; the run asks anew.
        controller.AnswerCache().Close();
        return false;
    }
    return true;
}

void THistoryRecorder::EndRun() {
    if (!recording || ending)
        return;
    batcher.Cancel();
    HandOverPending();
    // Stop and Shutdown set the run's stop flag before they report the end; a run that ran out
    // does not, and it failed when no engine found anything.
    THistoryRunState state = THistoryRunState::Completed;
    if (controller.StopFlag().load())
        state = THistoryRunState::Stopped;
    else if (controller.LastEnd() == TRunEnd::Failed)
        state = THistoryRunState::Failed;
    ending = true;
    writer.EndRun(*runId, state, QDateTime::currentDateTime());
}

void THistoryRecorder::ContinueNext(std::optional<qint64> id) {
    continuation = id;
}

void THistoryRecorder::WaitUntilStored() {
    writer.WaitUntilWritten();
}

void THistoryRecorder::Flush() {
    if (!recording || ending)
        return;
    batcher.Cancel();
    HandOverPending();
}

void THistoryRecorder::CopyNewRows() {
    const TMemTable& main = controller.MainTable();
    const TMemTable& tags = controller.TagTable();
    const TMemTable& log = controller.LogTable();
    const int logEnd = log.RecordCount();
    ::CopyNewRows(pending, main, rowsCopied, tags, tagsCopied, log, logCopied, logEnd);
    rowsCopied = main.RecordCount();
    tagsCopied = tags.RecordCount();
    logCopied = logEnd;
}

void THistoryRecorder::HandOverPending() {
    CopyNewRows();
    pending.runId = *runId;
    writer.Append(std::exchange(pending, THistoryBatch()));
    ResetPending();
}

void THistoryRecorder::ResetPending() {
    pending = THistoryBatch();
    pending.resultRecIds.reserve(kPendingRowsReserved);
    pending.resultTexts.reserve(size_t(kPendingRowsReserved) * kResultTextFieldCount);
    pending.resultNumbers.reserve(size_t(kPendingRowsReserved) * (kResultFieldCount - kResultTextFieldCount));
}

void THistoryRecorder::Disable(const QString& reason) {
    recording = false;
    ending = false;
    pending = THistoryBatch();
    batcher.Cancel();
    // The log lock may be held by a worker that waits for this thread to take its row, so the
    // lock is waited for while serving that hand-over, never by blocking.
    TOnePermitLock& lock = controller.LogLock();
    while (!lock.TryAcquire(0)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::yieldCurrentThread();
    }
    controller.WMSaveLog(new TLogData(lmtError, TText::tr("The run is not kept in the history: ") + reason));
}
