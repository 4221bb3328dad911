/*
 * Batches repeated requests into one delayed call of the flush callback.
 */
#include "platform/FlushBatcher.h"

TFlushBatcher::TFlushBatcher(std::function<void()> flush) {
    timer.setSingleShot(true);
    timer.setInterval(DefaultMsecs);
    QObject::connect(&timer, &QTimer::timeout, std::move(flush));
}

void TFlushBatcher::Request() {
    // An active timer is not restarted, so later requests never push the flush back.
    if (!timer.isActive())
        timer.start();
}
