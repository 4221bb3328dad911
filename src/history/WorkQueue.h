#pragma once

#include "history/HistoryBatch.h"
#include "history/HistoryStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QSqlQuery;

// One phrase of a queue as its worker gets it: the line of the phrase file (a frequency after
// a tab included), and where it stands in the file.
struct TQueueItem {
    qint64 id = 0;
    qint64 position = 0;
    QString line;
};

// What joining a queue gave: the run all its workers write into and this worker's id.
struct TQueueJoin {
    qint64 queueId = 0;
    qint64 runId = 0;
    qint64 workerId = 0;
    bool created = false;      // this worker created the run and put the phrases in
    bool otherPhrases = false; // the run was made from another phrase file than this worker's
};

// Where a queue stands. Claimed counts a claim whose lease has run out too, until another
// worker takes it.
struct TQueueCounts {
    int waiting = 0;
    int claimed = 0;
    int done = 0;
    int failed = 0;
    bool completed = false;
};

struct TQueueWorkerInfo {
    QString host;
    qint64 pid = 0;
    int phrases = 0;
    double perMinute = 0; // phrases per minute from its start to its last word
};

// The latest queue of a name with its workers, for --queue-status and --queue --export.
struct TQueueStatus {
    qint64 queueId = 0;
    qint64 runId = 0;
    TQueueCounts counts;
    QList<TQueueWorkerInfo> workers;
};

// The work queue of runs spread over several machines, in the PostgreSQL history they share.
// A queue belongs to one stored run: its phrases wait, are claimed a few at a time by workers
// (SELECT ... FOR UPDATE SKIP LOCKED, so two workers never take the same phrase) under a lease
// on the server's clock, and end done or failed. A claim's rows reach the run only in the one
// transaction that marks its phrases done and only while the claim still holds them: a worker
// that dies leaves nothing of its unfinished phrases, and one whose lease ran out while it was
// still working (another worker holds the phrases now) has its rows dropped, never doubled.
// The run is completed in the transaction that finishes the last phrase.
//
// Owns one connection of its own; used from the thread that opened it. Failing calls return
// false or nothing with the reason in LastError().
class TWorkQueue final {
public:
    TWorkQueue() = default;
    TWorkQueue(const TWorkQueue&) = delete;
    TWorkQueue& operator=(const TWorkQueue&) = delete;

    // Opens the history at `location`; a location that is no PostgreSQL URI is refused (see
    // NeedsPostgres).
    bool Open(const QString& location, const QString& password, int leaseSeconds);
    QString LastError() const { return lastError; }
    // The error text for a history that is no PostgreSQL database.
    static QString NeedsPostgres();

    // Joins the open queue of `name`, or when there is none (never one, or the last one
    // completed) creates its run from `start` and puts `lines` into it, in their order. The worker
    // is registered with this host and process id.
    std::optional<TQueueJoin> Join(const QString& name, const QStringList& lines,
                                   const THistoryRunStart& start);
    // How many phrases the next claim should take, at most `most`: a share of the waiting ones
    // per worker, so fewer as the queue drains.
    std::optional<int> ClaimSize(int most);
    // Claims up to `count` phrases, waiting ones first and then those whose lease ran out, in
    // file order; an empty list when none is free now.
    std::optional<QList<TQueueItem>> Claim(int count);
    // The open claim's number; 0 when none is open.
    qint64 OpenClaim() const { return claim; }
    // For a second connection of the same worker (its lease keeper): the queue and the worker
    // of `join`, without joining again.
    void Attach(const TQueueJoin& join);
    // Pushes the lease of the phrases that claim `claimId` still holds LeaseSeconds on from now,
    // and notes that the worker is alive; how many phrases it still holds (fewer than it took
    // once another worker took some after the lease ran out), nothing when the server failed.
    std::optional<int> RenewClaim(qint64 claimId);
    // Stores what the open claim gave and ends it: the result rows (their tags follow their
    // parents) and the features of the phrases the claim still holds, `itemOfResult` and
    // `itemOfFeature` naming each result row's and each feature's phrase; the log rows as they
    // are. The held phrases become done, or failed where `failed` says so. `completed` tells
    // whether this finished the run.
    bool Commit(const THistoryBatch& rows, const std::vector<qint64>& itemOfResult,
                const std::vector<qint64>& itemOfFeature, const QList<qint64>& failed, bool& completed);
    // Ends the open claim without its rows, when Commit could not store them: the phrases the
    // claim still holds become failed, each with an error row in the run's log that gives
    // `reason`, so that no worker claims them again and the run does not wait for them.
    // `completed` tells whether this finished the run.
    bool FailClaim(const QString& reason, bool& completed);
    std::optional<TQueueCounts> Counts();
    // The latest queue of `name`; nothing with an empty LastError() when there is none.
    std::optional<TQueueStatus> Status(const QString& name);

private:
    bool Fail(const QString& reason);
    // Inside a commit's transaction on `q`'s connection: completes the queue and its run when
    // nothing waits and no claim is open any more; `completed` says whether it did.
    bool CompleteIfDone(QSqlQuery& q, bool& completed);

    THistoryStore store;
    QString lastError;
    int lease = 600;
    qint64 queueId = 0;
    qint64 runId = 0;
    qint64 workerId = 0;
    qint64 claim = 0; // the open claim; 0 when none
    qint64 claimsMade = 0;
};
