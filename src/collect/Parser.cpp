#include "collect/Parser.h"

#include "collect/LogMessages.h"
#include "platform/log/LogData.h"
#include "platform/threads/Delay.h"
#include "settings/TOptions.h"

#include <exception>

TParser::TParser(IParserHost* parserHost) : host(parserHost) {
    isComplete = false;
}

// The run's owner keeps the parser alive until every task that uses it has completed.
TParser::~TParser() = default;

void TParser::GetResult(const TKeywords* Sender) {
    isComplete = false;
    renderFallbackLogged = false;
    bool first = true;
    const bool wholeRun = GetDataForRun(Sender->words);
    for (const QString& phrase : wholeRun ? QStringList() : Sender->words) {
        // The pause separates two phrases' queries: none before the first, none after the
        // last. Read at every phrase: the Options dialog may change it during a run. The stop
        // flag ends it at once.
        if (!first)
            Delay(host->Options().FreqRequests() * 1000, &StopFlag());
        first = false;
        if (StopRequested())
            return; // closing: no watcher, the owner is draining the pool
        SendToLog(lmtInfo, LogMessages::CollectingPhrase(Name(), phrase));
        try {
            GetDataFromEngine(phrase);
        } catch (const std::exception& e) {
            // The engines catch their own failures; one that slips through must not end the
            // run without its watcher, or the run would never finish.
            SendToLog(lmtError, LogMessages::EngineFailed(Name(), phrase), QString::fromUtf8(e.what()));
        }
        if (StopRequested())
            return; // a stopped phrase is not done: a resumed run asks it again
        host->PhraseAsked(this, phrase);
        host->PhraseDone(this);
    }
    if (StopRequested())
        return;
    checktask = host->Pool().Run([this] { CompletionWatcher(); });
}

void TParser::CompletionWatcher() {
    for (;;) {
        if (StopRequested())
            return;
        // Started first: every task counted there has ended once the ended count reaches it. A
        // task that ended through a failure has ended as well, so no run can hang on it.
        const qint64 started = tasksStarted.load(std::memory_order_acquire);
        const bool all = tasksEnded.load(std::memory_order_acquire) == started;
        isComplete = all;
        if (all) {
            SendToLog(lmtInfo, LogMessages::ParsingFinished(Name()));
            return;
        }
        Delay(500, &StopFlag());
    }
}

void TParser::ResumeResult(const TKeywords* Sender, std::vector<std::unique_ptr<TSiteInfo>> unmeasured) {
    isComplete = false;
    // Queued before the phrases, so that the completion watcher waits for them too.
    for (std::unique_ptr<TSiteInfo>& record : unmeasured)
        MeasureResult(record.release());
    GetResult(Sender);
}

void TParser::RegisterResult(TSiteInfo* record) {
    if (StopRequested() || !host->ResultFound(this, *record)) {
        delete record;
        return;
    }
    MeasureResult(record);
}

void TParser::MeasureResult(TSiteInfo* record) {
    if (StopRequested()) {
        delete record;
        return;
    }
    host->ProgressStep();
    tasksStarted.fetch_add(1, std::memory_order_acq_rel);
    host->Pool().Run([this, record] {
        // Counts the task as ended when it leaves, whichever way; the work's effects (the
        // record handed over, the log rows) come before.
        struct TEndCount {
            std::atomic<qint64>& ended;
            ~TEndCount() { ended.fetch_add(1, std::memory_order_acq_rel); }
        } endCount{tasksEnded};
        // Queued tasks still start once the close began; they only give their record back.
        if (StopRequested()) {
            delete record;
            return;
        }
        const QString url = record->url; // ParseSite owns the record from here on
        try {
            ParseSite(record);
        } catch (const std::exception& e) {
            SendToLog(lmtError, LogMessages::PageFailed(url), QString::fromUtf8(e.what()));
            throw; // the task ends as failed; the watcher counts it as ended
        }
    });
}
