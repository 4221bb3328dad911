#include "collect/sources/RateLimiter.h"

#include "platform/threads/Delay.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct TSchedule {
    QMutex lock;
    QElapsedTimer clock;
    QHash<QString, qint64> lastSlotUsecs; // by host, on `clock`
};

TSchedule& Schedule() {
    static TSchedule schedule;
    return schedule;
}

} // namespace

void AwaitRequestTurn(const QString& host, int maxRps, const TStopFlag* stop) {
    if (maxRps <= 0)
        return;
    TSchedule& s = Schedule();
    qint64 waitUsecs = 0;
    {
        QMutexLocker locker(&s.lock);
        if (!s.clock.isValid())
            s.clock.start();
        const qint64 now = s.clock.nsecsElapsed() / 1000;
        const qint64 interval = 1'000'000 / maxRps;
        const auto last = s.lastSlotUsecs.constFind(host);
        const qint64 slot = last == s.lastSlotUsecs.cend() ? now : qMax(now, *last + interval);
        s.lastSlotUsecs.insert(host, slot);
        waitUsecs = slot - now;
    }
    // Rounded up, so that two slots never come closer than the interval.
    if (waitUsecs > 0)
        Delay(int((waitUsecs + 999) / 1000), stop);
}
