#include "results/RunController.h"

#include "collect/Keywords.h"
#include "collect/LogMessages.h"
#include "collect/Parser.h"
#include "pages/SiteInfo.h"
#include "platform/Delay.h"
#include "platform/HttpClient.h"
#include "platform/MainThread.h"
#include "platform/StopFlag.h"
#include "results/HistoryStore.h"
#include "results/ResultFields.h"
#include "results/RunTables.h"
#include "settings/TOptions.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Counts the hand-over handlers on the stack, so that the window can tell when a close must
// wait for the handler to return.
class THandOverScope final {
public:
    explicit THandOverScope(int& d) : depth(d) { ++depth; }
    ~THandOverScope() { --depth; }
    Q_DISABLE_COPY_MOVE(THandOverScope)

private:
    int& depth;
};

// The one pass over pending events that a hand-over makes while it still holds its lock:
// other hand-overs, progress steps and repaints, but no user input. A click handled here
// could open a modal dialog or close the window while every worker waits for this lock.
void ServePendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Gives a one-permit lock back when the handler leaves, whichever way it leaves.
class TReleaseOnExit final {
public:
    explicit TReleaseOnExit(TOnePermitLock& l) : lock(l) {}
    ~TReleaseOnExit() { lock.Release(); }
    Q_DISABLE_COPY_MOVE(TReleaseOnExit)

private:
    TOnePermitLock& lock;
};

} // namespace

TRunController::TRunController(const TParserFactory& makeGoogle, const TParserFactory& makeYandex,
                               std::unique_ptr<IInternetZone> internetZone, QObject* parent)
    : QObject(parent),
      zone(internetZone ? std::move(internetZone) : std::make_unique<TSystemInternetZone>()) {
    // The settings size the pool, so the pool comes first.
    options = std::make_unique<TOptions>(&pool);
    InitHttpLibrary();
    gParser = makeGoogle(this);
    yParser = makeYandex(this);
    CreateTables();
    logTable.Open();
    SetLogReceiver(this);
}

TRunController::~TRunController() {
    Shutdown();
    if (LogReceiver() == this)
        SetLogReceiver(nullptr);
    options.reset();
    gParser.reset();
    yParser.reset();
    logTable.Close();
}

void TRunController::CreateTables() {
    AddResultFields(mainTable);
    AddTagFields(tagTable);
    AddLogFields(logTable);
}

void TRunController::SetProgress(int position, int maximum) {
    if (position == progressPos && maximum == progressMax)
        return;
    progressPos = position;
    progressMax = maximum;
    emit progressChanged(progressPos, progressMax);
    emit countsChanged();
}

double RunDoneShare(const TRunCounts& c) {
    const bool phrasesLeft = c.phrasesDone < c.phrases;
    double share = c.phrases > 0 ? double(c.phrasesDone) / c.phrases : 1.0;
    if (c.pagesFound > 0) {
        // The pages still to be found are guessed from the phrases done so far, so the share
        // does not reach 1 while later phrases have yet to bring their results.
        double expected = c.pagesFound;
        if (c.phrasesDone > 0 && phrasesLeft)
            expected = double(c.pagesFound) * c.phrases / c.phrasesDone;
        share = c.pagesDone / expected;
    }
    if (phrasesLeft || c.pagesDone < c.pagesFound)
        share = qMin(share, 0.999);
    return qBound(0.0, share, 1.0);
}

TRunCounts TRunController::Counts() const {
    TRunCounts counts;
    counts.phrases = phraseCount;
    counts.phrasesDone = qMin(phrasesQueried[0], phrasesQueried[1]);
    counts.pagesFound = progressMax;
    counts.pagesDone = progressPos;
    counts.errors = errorCount;
    counts.firstError = firstError;
    return counts;
}

void TRunController::PhraseDone(const TParser* engine) {
    RunOnMainThread([this, engine] {
        if (stopFlag.load())
            return;
        ++phrasesQueried[engine == gParser.get() ? 0 : 1];
        emit countsChanged();
    });
}

void TRunController::ProgressStep() {
    RunOnMainThread([this] {
        QMutexLocker locker(&progressLock);
        if (stopFlag.load())
            return; // a stopped run finds nothing more
        SetProgress(progressPos, progressMax + 1);
    });
}

void TRunController::SendRecord(TSiteInfo* record) {
    RunOnMainThread([this, record] { WMAddRecord(record); });
}

void TRunController::WMAddRecord(TSiteInfo* record) {
    const THandOverScope scope(handOverDepth);
    const std::unique_ptr<TSiteInfo> owned(record);
    const TReleaseOnExit release(recordLock);
    if (stopFlag.load())
        return; // closing: nothing is stored any more

    // The bar keeps the position within its range once it has one (maximum above 0).
    const int position = progressPos + 1;
    SetProgress(progressMax > 0 ? qMin(position, progressMax) : position, progressMax);
    if (!record) {
        ServePendingEvents();
        return;
    }

    mainTable.DisableControls();
    tagTable.DisableControls();
    qint32 recId = 0;
    try {
        const TSiteInfo& r = *record;
        recId = mainTable.AppendRecord(ResultRow(r));
        for (const TMetaInfo& tag : r.metainfo)
            tagTable.AppendRecord({tag.name, tag.value, recId});
    } catch (const std::exception&) {
        // A failed store ends early; what was posted stays, and the record still goes.
    }
    if (tagTable.Inserting())
        tagTable.Cancel();
    tagTable.EnableControls();
    mainTable.EnableControls();
    if (recId != 0)
        emit resultAppended(recId);
    ServePendingEvents();
}

void TRunController::WMSaveLog(TLogData* data) {
    const THandOverScope scope(handOverDepth);
    const std::unique_ptr<TLogData> owned(data);
    const TReleaseOnExit release(logLock);
    if (stopFlag.load() || !data)
        return; // closing: the message is dropped

    StoreLogRow(*data);
    ServePendingEvents();
}

void TRunController::StoreLogRow(const TLogData& data) {
    logTable.DisableControls();
    const qint32 remembered = logTable.CurrentRecId();
    qint32 recId = 0;
    try {
        recId = logTable.AppendRecord({data.dt, static_cast<int>(data.msgtype), data.msg, data.msgExcept});
    } catch (const std::exception&) {
        // The row is lost; the caller still gives the lock back.
    }
    // The focused log row stays where it was; the very first row becomes current.
    if (remembered != 0)
        logTable.Locate(remembered);
    logTable.EnableControls();
    if (recId != 0)
        emit logAppended(recId);
    if (running && data.msgtype == lmtError) {
        if (errorCount++ == 0)
            firstError =
                data.msgExcept.isEmpty() ? data.msg : data.msg + QStringLiteral(": ") + data.msgExcept;
        emit countsChanged();
    }
}

QStringList TRunController::Phrases() const {
    return keywords ? keywords->words : QStringList();
}

bool TRunController::ShowStoredRun(THistoryStore& store, qint64 runId) {
    if (running || shutDown)
        return false;
    mainTable.SetFiltered(false);
    mainTable.DisableControls();
    tagTable.DisableControls();
    logTable.DisableControls();
    const bool loaded = store.LoadRun(runId, mainTable, tagTable, logTable);
    tagTable.SetFiltered(true);
    logTable.EnableControls();
    tagTable.EnableControls();
    mainTable.EnableControls();
    return loaded;
}

bool TRunController::ClearShownRun() {
    if (running || shutDown)
        return false;
    mainTable.SetFiltered(false);
    for (TMemTable* table : {&mainTable, &tagTable, &logTable}) {
        table->Close();
        table->Open();
    }
    tagTable.SetFiltered(true);
    return true;
}

bool TRunController::Start(const QStringList& memoLines) {
    if (running || shutDown || starting)
        return false;
    if (stopFlag.load()) {
        // A stopped run's tasks still hold its parsers and tables; they end within moments
        // (every wait and fetch returns on the flag), and their hand-overs are served here.
        starting = true;
        while (pool.UnfinishedTasks() > 0) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (pool.UnfinishedTasks() > 0)
                QThread::msleep(2);
        }
        starting = false;
        if (shutDown)
            return false;
        stopFlag.store(false);
    }
    mainTable.SetFiltered(false);
    QStringList lines = memoLines;
    const qsizetype stripped = StripControlCharacters(lines);
    keywords = std::make_unique<TKeywords>(SplitPhraseFrequencies(lines, &frequencies));
    tagTable.Close();
    tagTable.Open();
    tagTable.SetFiltered(true);
    mainTable.Close();
    mainTable.Open();
    saved1A10 = zone->Read1A10();
    zone->Write1A10(0);
    phraseCount = int(lines.size());
    phrasesQueried[0] = phrasesQueried[1] = 0;
    errorCount = 0;
    firstError.clear();
    lastEnd = TRunEnd::None;
    SetProgress(0, 0);
    running = true;
    emit runningChanged(true);
    // Stored directly: this is the GUI thread, which a hand-over would wait for.
    if (stripped > 0)
        StoreLogRow(TLogData(lmtWarning, LogMessages::PhraseControlsStripped(stripped)));
    gParser->isComplete = false;
    yParser->isComplete = false;

    const TKeywords* phrases = keywords.get();
    pool.Run([this, phrases] { yParser->GetResult(phrases); });
    pool.Run([this, phrases] { gParser->GetResult(phrases); });
    checkingTask = pool.Run([this] { CheckingQueue(); });
    return true;
}

void TRunController::CheckingQueue() {
    bool finished = false;
    while (!finished && !stopFlag.load()) {
        if (gParser->isComplete.load() && yParser->isComplete.load()) {
            RunOnMainThread([this] { FinishRun(); });
            finished = true;
        }
        Delay(500, &stopFlag);
    }
}

void TRunController::FinishRun() {
    if (!running)
        return;
    running = false;
    if (stopFlag.load())
        lastEnd = TRunEnd::Stopped;
    else
        lastEnd = phraseCount > 0 && progressMax == 0 ? TRunEnd::Failed : TRunEnd::Completed;
    // The zone value goes back before anyone hears of the end, so that a run started from a
    // runningChanged handler saves the user's value, not our 0.
    if (saved1A10)
        zone->Write1A10(*saved1A10);
    emit runningChanged(false);
    emit countsChanged();
}

bool TRunController::Stop() {
    if (!running || shutDown)
        return false;
    stopFlag.store(true);
    StoreLogRow(TLogData(lmtWarning, LogMessages::RunStopped()));
    FinishRun();
    return true;
}

void TRunController::Shutdown() {
    if (shutDown)
        return;
    shutDown = true;
    stopFlag.store(true);
    // Workers may be blocked in a hand-over to this thread, so it keeps serving them rather
    // than waiting; each hand-over now only frees its payload.
    // The content analysis runs on the default pool; it logs through this controller too.
    const auto unfinished = [this] {
        return pool.UnfinishedTasks() + ThreadPool::DefaultPool().UnfinishedTasks();
    };
    while (unfinished() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (unfinished() > 0)
            QThread::msleep(2);
    }
    if (running) {
        running = false;
        if (saved1A10)
            zone->Write1A10(*saved1A10);
        emit runningChanged(false);
    }
}
