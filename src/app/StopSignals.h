#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGINT and SIGTERM as a request to stop, for the modes without a window: while an object
// lives (or until Release), each such signal calls `onStop` on the thread that made the object,
// from its event loop, rather than ending the process. The handler only writes a byte to a
// pipe, which is all a signal handler may safely do. One object at a time; the previous
// handlers come back with Release or the destructor.
class TStopSignals final : public QObject {
    Q_OBJECT
public:
    explicit TStopSignals(std::function<void()> onStop, QObject* parent = nullptr);
    ~TStopSignals() override;
    Q_DISABLE_COPY_MOVE(TStopSignals)

    // Puts the previous handlers back: a signal after this ends the process as usual.
    void Release();

private:
    std::function<void()> onStop;
    std::unique_ptr<QSocketNotifier> notifier;
    bool installed = false;
};
