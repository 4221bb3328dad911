#pragma once

#include <QTimer>

#include <functional>

// Coalesces rows that a table posts into batches for a view model: the first row after a flush
// arms a single-shot timer, further rows wait with it, and the timer runs the model's flush
// once. Lives on the GUI thread with its model.
class TFlushBatcher final {
public:
    static constexpr int DefaultMsecs = 50;

    // Told how long each flush that a batcher's timer ran took, in nanoseconds of real time and
    // of the GUI thread's processor time (the window's benchmark; the latter holds steady on a
    // busy machine). GUI thread only; set it before the models exist and clear it before the
    // observer goes. Without one a flush reads no clock.
    using TObserver = void (*)(qint64 wallNsecs, qint64 threadNsecs);
    static void SetObserver(TObserver observer);

    explicit TFlushBatcher(std::function<void()> flush);
    Q_DISABLE_COPY_MOVE(TFlushBatcher)

    // Arms the timer unless it is armed already.
    void Request();
    // Disarms it: the flush it would have run is not needed (the model resets or flushes now).
    void Cancel() { timer.stop(); }
    void SetInterval(int msecs) { timer.setInterval(msecs); }

private:
    QTimer timer;
};
