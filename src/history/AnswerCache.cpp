#include "history/AnswerCache.h"

#include "history/HistoryStore.h"

#include <memory>

// The part that lives on the cache thread: the store and its connection.
class TAnswerCacheSide final : public QObject {
public:
    std::unique_ptr<THistoryStore> store;
};

TAnswerCache::TAnswerCache(QObject* parent) : QObject(parent), side(new TAnswerCacheSide) {
    thread.setObjectName(QStringLiteral("answer cache"));
    side->moveToThread(&thread);
    connect(&thread, &QThread::finished, side, &QObject::deleteLater);
    thread.start();
}

TAnswerCache::~TAnswerCache() {
    Close();
    thread.quit();
    thread.wait();
}

bool TAnswerCache::Open(const QString& location, const QString& password, QString& error) {
    bool ok = false;
    QMetaObject::invokeMethod(
        side,
        [&] {
            if (side->store && side->store->IsOpenAt(location)) {
                ok = true;
                return;
            }
            side->store = std::make_unique<THistoryStore>();
            ok = side->store->Open(location, password);
            if (!ok) {
                error = side->store->LastError();
                side->store.reset();
            }
        },
        Qt::BlockingQueuedConnection);
    opened = ok;
    return ok;
}

void TAnswerCache::Close() {
    // The store goes on the thread that opened its connection.
    QMetaObject::invokeMethod(
        side, [this] { side->store.reset(); }, Qt::BlockingQueuedConnection);
    opened = false;
}

std::optional<TCachedAnswer> TAnswerCache::Find(const TAnswerKey& key, const QDateTime& notBefore) {
    std::optional<TCachedAnswer> answer;
    QMetaObject::invokeMethod(
        side,
        [&] {
            if (side->store)
                answer = side->store->FindAnswer(key, notBefore);
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

void TAnswerCache::Store(const TAnswerKey& key, const TCachedAnswer& answer) {
    QMetaObject::invokeMethod(
        side,
        [&] {
            if (side->store)
                side->store->StoreAnswer(key, answer);
        },
        Qt::BlockingQueuedConnection);
}
