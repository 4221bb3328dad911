#include "platform/threads/FlushBatcher.h"

#include <QElapsedTimer>

#include <time.h>

namespace {

TFlushBatcher::TObserver flushObserver = nullptr;

qint64 ThreadNsecs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

void TFlushBatcher::SetObserver(TObserver observer) {
    flushObserver = observer;
}

TFlushBatcher::TFlushBatcher(std::function<void()> flush) {
    timer.setSingleShot(true);
    timer.setInterval(DefaultMsecs);
    QObject::connect(&timer, &QTimer::timeout, [flush = std::move(flush)] {
        if (!flushObserver) {
            flush();
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const qint64 threadStart = ThreadNsecs();
        flush();
        flushObserver(clock.nsecsElapsed(), ThreadNsecs() - threadStart);
    });
}

void TFlushBatcher::Request() {
    if (!timer.isActive())
        timer.start();
}
