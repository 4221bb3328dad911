#include "platform/threads/ThreadPool.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(ThreadPool)
};

} // namespace

QString TTaskState::FailureText() const {
    return IsCompleted() ? failureText : QString();
}

ThreadPool::ThreadPool() : minWorkers(qMax(1, QThread::idealThreadCount())) {
    pool.setMaxThreadCount(25 * minWorkers);
}

ThreadPool::~ThreadPool() {
    pool.waitForDone();
}

ThreadPool& ThreadPool::DefaultPool() {
    static ThreadPool instance;
    return instance;
}

int ThreadPool::MaxWorkerThreads() const {
    return pool.maxThreadCount();
}

bool ThreadPool::SetMaxWorkerThreads(int count) {
    if (count < minWorkers)
        return false;
    pool.setMaxThreadCount(count);
    return true;
}

TTaskHandle ThreadPool::Run(std::function<void()> work) {
    auto state = std::make_shared<TTaskState>();
    unfinished.fetch_add(1, std::memory_order_acq_rel);
    pool.start([this, state, work = std::move(work)]() {
        try {
            work();
        } catch (const std::exception& e) {
            state->failureText = QString::fromUtf8(e.what());
            state->failed.store(true, std::memory_order_release);
        } catch (...) {
            state->failureText = TText::tr("unknown failure");
            state->failed.store(true, std::memory_order_release);
        }
        state->completed.store(true, std::memory_order_release);
        unfinished.fetch_sub(1, std::memory_order_acq_rel);
    });
    return state;
}

bool ThreadPool::WaitForDone(int msecs) {
    return pool.waitForDone(msecs);
}
