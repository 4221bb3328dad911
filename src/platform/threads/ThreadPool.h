#pragma once

#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

// State of one pool task that its starter can poll. A task that ends through an exception
// is completed too (with `failed` set), so nobody waiting for it can hang.
class TTaskState final {
public:
    bool IsCompleted() const { return completed.load(std::memory_order_acquire); }
    bool Failed() const { return failed.load(std::memory_order_acquire); }
    QString FailureText() const;

private:
    friend class ThreadPool;
    std::atomic<bool> completed{false};
    std::atomic<bool> failed{false};
    QString failureText; // written before `completed` is set
};
using TTaskHandle = std::shared_ptr<TTaskState>;

// Thread pool with pollable tasks. Its worker maximum follows the settings' rule: a new pool
// allows 25 workers per logical processor, and a new maximum is accepted only when it is at
// least the pool's minimum, the number of logical processors.
class ThreadPool final {
public:
    ThreadPool();
    ~ThreadPool();
    Q_DISABLE_COPY_MOVE(ThreadPool)

    // The pool used for work that must not queue behind the shared pool's tasks
    // (the content analysis).
    static ThreadPool& DefaultPool();

    int MinWorkerThreads() const { return minWorkers; }
    int MaxWorkerThreads() const;
    // Returns whether the new maximum was accepted.
    bool SetMaxWorkerThreads(int count);

    // Starts `work` as a task; the handle reports when it has completed.
    TTaskHandle Run(std::function<void()> work);

    // Tasks started and not yet completed.
    int UnfinishedTasks() const { return unfinished.load(std::memory_order_acquire); }

    // Blocks the calling thread (never the GUI thread while tasks may need it) until every
    // task has completed or `msecs` have passed. Returns whether all completed.
    bool WaitForDone(int msecs);

private:
    QThreadPool pool;
    int minWorkers;
    std::atomic<int> unfinished{0};
};
