#include "platform/threads/Delay.h"

#include <QDateTime>
#include <QThread>

void Delay(int msecs, const std::atomic<bool>* stop) {
    // An absolute due time, so that the slices add no drift.
    const qint64 due = QDateTime::currentMSecsSinceEpoch() + qMax(0, msecs);
    for (;;) {
        if (stop && stop->load(std::memory_order_acquire))
            return;
        const qint64 left = due - QDateTime::currentMSecsSinceEpoch();
        if (left <= 0)
            return;
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 100)));
    }
}
