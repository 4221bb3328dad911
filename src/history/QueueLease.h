#pragma once

#include "history/WorkQueue.h"
#include "platform/threads/StopFlag.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Keeps a queue worker's claim: renews its lease on a thread and a connection of its own, so
// that nothing the worker's other threads do (page analysis on every core, a GUI thread busy
// with hand-overs) can delay a renewal, and gives the claim up knowingly when it is lost.
//
// The lease is renewed every quarter of LeaseSeconds. The claim counts as lost when a renewal
// finds that the claim holds fewer phrases than it took (another worker took them after the
// lease had run out), or when no renewal has succeeded for three quarters of the lease, counted
// on this machine's clock from the moment the claim or the last renewal was sent: the server
// cannot have let the lease run out before then. Once lost, `giveUp` is called on the lease
// thread, once: the worker stops asking for the claim's phrases and leaves them to whoever holds
// them now.
//
// Hold and Release are called from the worker's thread; the object is used by that thread.
class TQueueLease final {
public:
    using TClock = std::chrono::steady_clock;

    TQueueLease();
    ~TQueueLease();
    TQueueLease(const TQueueLease&) = delete;
    TQueueLease& operator=(const TQueueLease&) = delete;

    // Opens the lease thread's own connection to the history at `location`, for the worker of
    // `join`; false with `error` when it cannot.
    bool Open(const QString& location, const QString& password, int leaseSeconds, const TQueueJoin& join,
              QString& error);

    // Begins keeping claim `claim` of `items` phrases, asked for at `claimedAt` (taken before the
    // claim was sent). `giveUp` runs on the lease thread when the claim is lost.
    void Hold(qint64 claim, int items, TClock::time_point claimedAt, std::function<void()> giveUp);
    // Stops keeping the claim (it was committed or failed); returns whether it was lost.
    bool Release();
    // Whether the claim held now was lost.
    bool Lost() const { return lost.load(); }

private:
    void Run(const QString& location, const QString& password, int leaseSeconds, const TQueueJoin& join);
    // With `lock` held: the claim is lost; `giveUp` runs outside the lock.
    void GiveUp(std::unique_lock<std::mutex>& lock);

    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    bool quit = false;
    // Opening: set by the lease thread once the connection is open or has failed.
    bool opened = false;
    bool openFailed = false;
    QString openError;

    TClock::duration renewEvery{};
    TClock::duration holdFor{}; // how long a renewal sent keeps the claim, on this clock
    qint64 claim = 0;           // the claim kept; 0 when none
    int items = 0;
    TClock::time_point heldUntil;
    TClock::time_point nextRenewal;
    std::function<void()> giveUp;
    bool givingUp = false; // giveUp is running, outside the lock
    std::atomic<bool> lost{false};
};
