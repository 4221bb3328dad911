#pragma once

#include "collect/features/SerpFeatures.h"
#include "platform/threads/StopFlag.h"

#include <QString>
#include <memory>

class ThreadPool;
class TParser;
class TOptions;
class TSiteInfo;
class TOnePermitLock;
class IPendingAnswers;
class IAnswerCache;

// The run's store of search API answers (none without history) and whether the run may reuse
// what it holds (false: ask anew, store all the same).
struct TAnswerCacheUse {
    IAnswerCache* cache = nullptr;
    bool reuse = false;
};

// What an engine parser needs from the run's owner (the run controller on the GUI thread).
class IParserHost {
public:
    virtual ~IParserHost() = default;

    // The shared pool of collection, page-analysis and watcher tasks.
    virtual ThreadPool& Pool() = 0;
    virtual TOptions& Options() = 0;
    // The run's stop flag: set when the run is stopped or its owner shuts down; every task of
    // the run ends early.
    virtual const TStopFlag& StopFlag() const = 0;

    // Worker side: raises the progress maximum by one on the GUI thread (under ProgressLock)
    // and returns once done.
    virtual void ProgressStep() = 0;
    // Worker side: `engine` has queried one more phrase of the run (with or without results,
    // also after a failure); returns once the owner has counted it. Hosts that show no
    // progress need not count.
    virtual void PhraseDone(const TParser* engine) { (void)engine; }
    // Worker side: `engine` now awaits `count` answers to requests it posted in a deferred mode
    // (0 once none). Hosts that show no progress need not count.
    virtual void AnswersAwaited(const TParser* engine, int count) { (void)engine, (void)count; }
    // Worker side: the keeper of the run's posted-but-unread requests, or null when the run
    // keeps none (no history).
    virtual std::shared_ptr<IPendingAnswers> PendingAnswers() { return nullptr; }

    // Worker side: `engine` found `record` (position, URL and snippet; its page not measured yet)
    // and is about to register it; returns once the owner has noted it (a run's history keeps
    // it, so that a resumed run can measure the page). False drops the record: a resumed run
    // has it already. Hosts without history take every result.
    virtual bool ResultFound(const TParser* engine, const TSiteInfo& record) {
        (void)engine;
        (void)record;
        return true;
    }
    // Worker side: `engine` read the features of a phrase's results page (each labelled with
    // its phrase, engine and region; a source that cannot see them gives the one "unavailable"
    // line); comes before the phrase's PhraseAsked, never for a phrase that failed. Returns once
    // the owner has noted them. Hosts that keep no features need not.
    virtual void FeaturesRead(const TParser* engine, const QList<TSerpFeature>& features) {
        (void)engine;
        (void)features;
    }
    // Worker side: `engine` is done with `phrase` (with or without results, also after a
    // failure); comes before its PhraseDone.
    virtual void PhraseAsked(const TParser* engine, const QString& phrase) {
        (void)engine;
        (void)phrase;
    }

    // Worker side, before RecordLock is taken: `record`'s page is measured (fetched and
    // extracted, or failed), and the host may derive from its texts what it keeps of them, on
    // this thread rather than the GUI thread's. Not called once the run is stopping.
    virtual void PageMeasured(TSiteInfo& record) { (void)record; }
    // Taken by a page-analysis task before it hands its record over.
    virtual TOnePermitLock& RecordLock() = 0;
    // Worker side, RecordLock held: hands `record` to the GUI thread (WMAddRecord) and returns
    // once it has been stored. The GUI thread frees it and gives RecordLock back.
    virtual void SendRecord(TSiteInfo* record) = 0;
    // Worker side: the cache the API sources use for this run; it outlives the run's tasks.
    virtual TAnswerCacheUse AnswerCacheUse() { return {}; }
};
