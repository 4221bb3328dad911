#include "browser/BrowserTicket.h"

namespace {

// How often a waiting worker looks at its stop flag.
constexpr unsigned long kStopPollMs = 25;

} // namespace

void TBrowserTicket::Give(const TRenderedPage& answer, TBlockOutcome how) {
    QMutexLocker locker(&mutex);
    if (done)
        return;
    page = answer;
    outcome = how;
    done = true;
    given.wakeAll();
}

bool TBrowserTicket::Wait(const TStopFlag& stop) {
    QMutexLocker locker(&mutex);
    while (!done) {
        if (stop.load())
            return false;
        given.wait(&mutex, kStopPollMs);
    }
    return true;
}
