#pragma once

#include "platform/log/LogData.h"
#include "platform/threads/Semaphore.h"

#include <QList>
#include <QMutex>
#include <QString>

// Collects the event log's messages for a test: registers itself as the log receiver while
// it lives, stores every message and gives LogLock back, as the main window does.
class LogCollector final : public ILogReceiver {
public:
    struct Row {
        TTypeLogMessage type;
        QString msg;
        QString except;
    };

    LogCollector();
    ~LogCollector() override;
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    QList<Row> rows() const;
    QList<Row> errors() const;
    void clear();

    TOnePermitLock& LogLock() override { return lock; }
    void WMSaveLog(TLogData* data) override;

private:
    TOnePermitLock lock;
    mutable QMutex mutex;
    QList<Row> stored;
};
