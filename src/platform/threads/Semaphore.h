#pragma once

#include <QSemaphore>

// A lock with one permit that one thread may take and another give back: a worker takes
// it before a hand-over, and the GUI thread releases it once the hand-over is handled.
class TOnePermitLock final {
public:
    TOnePermitLock() : sem(1) {}
    Q_DISABLE_COPY_MOVE(TOnePermitLock)

    void Acquire() { sem.acquire(); }
    // Gives up after `msecs`; used where a stop must not wait for ever.
    bool TryAcquire(int msecs) { return sem.tryAcquire(1, msecs); }
    void Release() { sem.release(); }
    int Available() const { return sem.available(); }

private:
    QSemaphore sem;
};
