#pragma once

#include "collect/sources/ApiCall.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class TAnswerCacheSide;

// The answer cache of the search API sources in the history database, served on a thread of
// its own: the store's connection is opened, used and closed there only, so the collection
// threads and the GUI thread share no database handle. Each call waits for its answer.
//
// Created and destroyed on one thread (the GUI thread); Find and Store from any other thread
// too, but never from the cache's own. A store that failed to open or to read finds nothing;
// a failed write is dropped (the answer is asked for again next time).
class TAnswerCache final : public QObject, public IAnswerCache {
    Q_OBJECT
public:
    explicit TAnswerCache(QObject* parent = nullptr);
    ~TAnswerCache() override;
    Q_DISABLE_COPY_MOVE(TAnswerCache)

    // Opens the history database at `location` unless it is open there already (see
    // THistoryStore::Open); false and `error` when it cannot be opened.
    bool Open(const QString& location, const QString& password, QString& error);
    // Closes the connection; Find finds nothing until the next Open.
    void Close();
    // Any thread.
    bool IsOpen() const { return opened.load(); }

    std::optional<TCachedAnswer> Find(const TAnswerKey& key, const QDateTime& notBefore) override;
    void Store(const TAnswerKey& key, const TCachedAnswer& answer) override;

private:
    QThread thread;
    TAnswerCacheSide* side;          // lives on `thread`, deleted there when it finishes
    std::atomic<bool> opened{false}; // written on the owner's thread
};
