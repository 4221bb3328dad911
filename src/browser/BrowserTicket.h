#pragma once

#include "collect/PageRenderer.h"

#include <QMutex>
#include <QWaitCondition>

// The answer that a waiting worker gets from the GUI thread: given once by the GUI thread,
// waited for by one worker. Shared by both, so neither outlives the other's view of it.
class TBrowserTicket final {
public:
    TBrowserTicket() = default;
    Q_DISABLE_COPY_MOVE(TBrowserTicket)

    // GUI thread. Later calls are ignored.
    void Give(const TRenderedPage& page, TBlockOutcome outcome);
    // Worker. Returns true once the answer is there, false as soon as `stop` is set.
    bool Wait(const TStopFlag& stop);

    // Read by the worker after Wait returned true.
    TRenderedPage page;
    TBlockOutcome outcome = TBlockOutcome::Skipped;

private:
    QMutex mutex;
    QWaitCondition given;
    bool done = false;
};
