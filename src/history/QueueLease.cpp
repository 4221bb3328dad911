#include "history/QueueLease.h"

#include <algorithm>

TQueueLease::TQueueLease() = default;

TQueueLease::~TQueueLease() {
    {
        const std::lock_guard<std::mutex> guard(lock);
        quit = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

bool TQueueLease::Open(const QString& location, const QString& password, int leaseSeconds,
                       const TQueueJoin& join, QString& error) {
    const TClock::duration lease = std::chrono::seconds(std::max(1, leaseSeconds));
    renewEvery = lease / 4;
    holdFor = lease - lease / 4;
    thread = std::thread(
        [this, location, password, leaseSeconds, join] { Run(location, password, leaseSeconds, join); });
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return opened || openFailed; });
    error = openError;
    return opened;
}

void TQueueLease::Hold(qint64 claimId, int count, TClock::time_point claimedAt,
                       std::function<void()> onLost) {
    {
        const std::lock_guard<std::mutex> guard(lock);
        claim = claimId;
        items = count;
        heldUntil = claimedAt + holdFor;
        nextRenewal = claimedAt + renewEvery;
        giveUp = std::move(onLost);
        lost = false;
    }
    changed.notify_all();
}

bool TQueueLease::Release() {
    std::unique_lock<std::mutex> guard(lock);
    claim = 0;
    giveUp = nullptr;
    // A giving up under way finishes first, so that it cannot reach the worker's next claim.
    changed.wait(guard, [this] { return !givingUp; });
    return lost.exchange(false);
}

void TQueueLease::GiveUp(std::unique_lock<std::mutex>& guard) {
    lost = true;
    claim = 0;
    const std::function<void()> call = std::exchange(giveUp, nullptr);
    givingUp = true;
    guard.unlock();
    if (call)
        call();
    guard.lock();
    givingUp = false;
    changed.notify_all();
}

void TQueueLease::Run(const QString& location, const QString& password, int leaseSeconds,
                      const TQueueJoin& join) {
    // The connection lives and dies on this thread, as Qt SQL requires.
    TWorkQueue queue;
    {
        const bool ok = queue.Open(location, password, leaseSeconds);
        if (ok)
            queue.Attach(join);
        const std::lock_guard<std::mutex> guard(lock);
        opened = ok;
        openFailed = !ok;
        openError = queue.LastError();
    }
    changed.notify_all();
    if (!opened)
        return;
    std::unique_lock<std::mutex> guard(lock);
    while (!quit) {
        if (claim == 0) {
            changed.wait(guard);
            continue;
        }
        const TClock::time_point now = TClock::now();
        if (now >= heldUntil) {
            // No renewal got through in time: the server may let the lease run out any moment.
            GiveUp(guard);
            continue;
        }
        if (now < nextRenewal) {
            changed.wait_until(guard, std::min(nextRenewal, heldUntil));
            continue;
        }
        const qint64 renewing = claim;
        const int taken = items;
        guard.unlock();
        const TClock::time_point sent = TClock::now();
        const std::optional<int> held = queue.RenewClaim(renewing);
        guard.lock();
        if (claim != renewing)
            continue; // released or replaced meanwhile
        nextRenewal = TClock::now() + renewEvery;
        if (!held)
            continue; // tried again at the next renewal, until heldUntil
        if (*held < taken) {
            GiveUp(guard);
            continue;
        }
        heldUntil = sent + holdFor;
    }
}
