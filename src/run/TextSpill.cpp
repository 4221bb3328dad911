#include "run/TextSpill.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <sqlite3.h>

namespace {

const QString kPrefix = QStringLiteral("texts-");
const QString kSuffix = QStringLiteral(".spill");
const QString kLockSuffix = QStringLiteral(".lock");

} // namespace

QString TTextSpill::DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

int TTextSpill::SweepLeftovers(const QString& folder) {
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({kPrefix + u'*' + kSuffix}, QDir::Files)) {
        const QString file = dir.filePath(name);
        // A live process holds the lock; a dead one's lock is stale and taken over at once.
        QLockFile owner(file + kLockSuffix);
        owner.setStaleLockTime(0);
        if (!owner.tryLock(0))
            continue;
        if (QFile::remove(file))
            ++removed;
        owner.unlock();
    }
    // A lock whose file is gone already (killed between the two removals).
    for (const QString& name : dir.entryList({kPrefix + u'*' + kSuffix + kLockSuffix}, QDir::Files)) {
        const QString file = dir.filePath(name);
        if (QFileInfo::exists(file.chopped(kLockSuffix.size())))
            continue;
        QLockFile owner(file);
        owner.setStaleLockTime(0);
        if (owner.tryLock(0))
            owner.unlock();
    }
    return removed;
}

TTextSpill::TTextSpill(const QString& f) : folder(f) {
    if (!folder.isEmpty())
        SweepLeftovers(folder);
}

TTextSpill::~TTextSpill() {
    Close();
}

bool TTextSpill::Open() {
    if (db)
        return true;
    if (failed || folder.isEmpty())
        return false;
    failed = true; // until everything below worked
    if (!QDir().mkpath(folder))
        return false;
    path = QDir(folder).filePath(kPrefix + QUuid::createUuid().toString(QUuid::Id128) + kSuffix);
    lock = std::make_unique<QLockFile>(path + kLockSuffix);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        lock.reset();
        return false;
    }
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    const char* setup = "PRAGMA encoding='UTF-16le';"
                        "PRAGMA journal_mode=OFF;"
                        "PRAGMA synchronous=OFF;"
                        "PRAGMA locking_mode=EXCLUSIVE;"
                        "PRAGMA cache_size=-2048;"
                        "CREATE TABLE texts(k INTEGER PRIMARY KEY, v TEXT NOT NULL);";
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO texts(k, v) VALUES(?, ?)", -1, &insert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT v FROM texts WHERE k = ?", -1, &select, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM texts WHERE k >= ? AND k < ?", -1, &remove, nullptr) !=
            SQLITE_OK) {
        Close();
        return false;
    }
    failed = false;
    return true;
}

void TTextSpill::Close() {
    for (sqlite3_stmt* s : {insert, select, remove})
        sqlite3_finalize(s);
    insert = select = remove = nullptr;
    if (db)
        sqlite3_close(db);
    db = nullptr;
    if (lock) {
        QFile::remove(path);
        lock->unlock();
        lock.reset();
    }
    for (TCached& c : cache)
        c = TCached();
}

bool TTextSpill::Put(const std::vector<std::pair<qint64, QString>>& texts) {
    if (!Open())
        return false;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    for (const auto& [key, text] : texts) {
        sqlite3_bind_int64(insert, 1, key);
        sqlite3_bind_text16(insert, 2, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
        const int step = sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        if (step != SQLITE_DONE) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    for (TCached& c : cache) {
        for (const auto& item : texts) {
            if (c.key == item.first)
                c = TCached();
        }
    }
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString TTextSpill::Get(qint64 key) {
    for (const TCached& c : cache) {
        if (c.key == key)
            return c.text;
    }
    if (!db)
        return QString();
    QString text;
    sqlite3_bind_int64(select, 1, key);
    if (sqlite3_step(select) == SQLITE_ROW) {
        const auto* data = static_cast<const QChar*>(sqlite3_column_text16(select, 0));
        const int bytes = sqlite3_column_bytes16(select, 0);
        text = QString(data, bytes / 2);
    }
    sqlite3_reset(select);
    cache[cacheNext] = TCached{key, text};
    cacheNext = (cacheNext + 1) % kCacheSize;
    return text;
}

void TTextSpill::Remove(qint64 from, qint64 to) {
    for (TCached& c : cache) {
        if (c.key >= from && c.key < to)
            c = TCached();
    }
    if (!db)
        return;
    sqlite3_bind_int64(remove, 1, from);
    sqlite3_bind_int64(remove, 2, to);
    sqlite3_step(remove);
    sqlite3_reset(remove);
}
