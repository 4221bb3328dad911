#include "support/LogCollector.h"

LogCollector::LogCollector() {
    SetLogReceiver(this);
}

LogCollector::~LogCollector() {
    SetLogReceiver(nullptr);
}

QList<LogCollector::Row> LogCollector::rows() const {
    QMutexLocker locker(&mutex);
    return stored;
}

QList<LogCollector::Row> LogCollector::errors() const {
    QList<Row> found;
    for (const Row& row : rows())
        if (row.type == lmtError)
            found.append(row);
    return found;
}

void LogCollector::clear() {
    QMutexLocker locker(&mutex);
    stored.clear();
}

void LogCollector::WMSaveLog(TLogData* data) {
    {
        QMutexLocker locker(&mutex);
        stored.append({data->msgtype, data->msg, data->msgExcept});
    }
    delete data;
    lock.Release();
}
