#pragma once

#include "control/RunController.h"

#include <QDeadlineTimer>
#include <QTest>

// Waits until `controller`'s run has ended, serving its hand-overs (the GUI thread's event
// loop runs while waiting), for at most `msecs`. True when the run has ended.
inline bool WaitForRunEnd(const TRunController& controller, int msecs = 60000) {
    QDeadlineTimer deadline(msecs);
    while (controller.Running() && !deadline.hasExpired())
        QTest::qWait(10);
    return !controller.Running();
}
