#include "history/WorkQueue.h"

#include "history/HistorySql.h"
#include "history/SqlTransaction.h"
#include "platform/log/LogData.h"
#include "run/ResultFields.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

// The server's clock in milliseconds: leases of workers on several machines are compared on one
// clock, whatever theirs say.
const QString kNow = QStringLiteral("(EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::BIGINT");

// The states of a queued phrase.
constexpr int kWaiting = 0, kClaimed = 1, kDone = 2, kFailed = 3;

// A claim's number: the worker's id above, its own count below, so that workers number their
// claims without asking each other.
constexpr int kClaimBits = 24;

QString Reason(const QSqlError& error) {
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

QString Digest(const QStringList& lines) {
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString TWorkQueue::NeedsPostgres() {
    return QCoreApplication::translate(
        "WorkQueue", "a queue needs a history on PostgreSQL ([History] Database=postgresql://...); "
                     "workers on several machines cannot share a file");
}

bool TWorkQueue::Fail(const QString& reason) {
    lastError = QCoreApplication::translate("WorkQueue", "the queue in the history database \"%1\": %2")
                    .arg(store.Path(), reason);
    return false;
}

bool TWorkQueue::Open(const QString& location, const QString& password, int leaseSeconds) {
    lease = leaseSeconds;
    if (!IsPostgresLocation(location)) {
        lastError = NeedsPostgres();
        return false;
    }
    if (!store.Open(location, password)) {
        lastError = store.LastError();
        return false;
    }
    return true;
}

std::optional<TQueueJoin> TWorkQueue::Join(const QString& name, const QStringList& lines,
                                           const THistoryRunStart& start) {
    QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
    TSqlTransaction tx(db);
    const auto fail = [&](const QSqlError& error) {
        Fail(Reason(error));
        return std::nullopt;
    };
    if (!tx.Begun())
        return fail(db.lastError());
    QSqlQuery q(db);
    // One joiner at a time decides whether the queue is there, so two first workers never
    // make two runs of one name. Claims and commits do not take this lock.
    if (!q.exec(QStringLiteral("LOCK TABLE queues IN SHARE ROW EXCLUSIVE MODE")))
        return fail(q.lastError());
    q.prepare(QStringLiteral("SELECT id, run_id, phrases_digest FROM queues WHERE name = ? AND completed = 0 "
                             "ORDER BY id DESC LIMIT 1"));
    q.addBindValue(name);
    if (!q.exec())
        return fail(q.lastError());
    TQueueJoin join;
    const QString digest = Digest(lines);
    if (q.next()) {
        join.queueId = q.value(0).toLongLong();
        join.runId = q.value(1).toLongLong();
        join.otherPhrases = q.value(2).toString() != digest;
        q.finish();
    } else {
        q.finish();
        // The run is written on this connection, inside this transaction.
        const std::optional<qint64> id = store.BeginRun(start);
        if (!id) {
            lastError = store.LastError();
            return std::nullopt;
        }
        join.runId = *id;
        join.created = true;
        q.prepare(QStringLiteral("INSERT INTO queues(name, run_id, phrases_digest, next_rec_id, completed) "
                                 "VALUES(?, ?, ?, 0, ?) RETURNING id"));
        q.addBindValue(name);
        q.addBindValue(join.runId);
        q.addBindValue(digest);
        q.addBindValue(lines.isEmpty() ? 1 : 0);
        if (!q.exec() || !q.next())
            return fail(q.lastError());
        join.queueId = q.value(0).toLongLong();
        q.finish();
        QSqlError error;
        const auto value = [&](size_t row, int column) -> QVariant {
            switch (column) {
            case 0:
                return join.queueId;
            case 1:
                return qint64(row);
            case 2:
                return lines[qsizetype(row)];
            default:
                return kWaiting;
            }
        };
        if (!InsertRows(db, QStringLiteral("INSERT INTO queue_items(queue_id, position, phrase, state)"), 4,
                        size_t(lines.size()), value, error))
            return fail(error);
        if (lines.isEmpty()) {
            q.prepare(QStringLiteral("UPDATE runs SET state = ?, finished = %1 WHERE id = ?").arg(kNow));
            q.addBindValue(int(THistoryRunState::Completed));
            q.addBindValue(join.runId);
            if (!q.exec())
                return fail(q.lastError());
        }
    }
    q.prepare(QStringLiteral("INSERT INTO queue_workers(queue_id, host, pid, started, last_seen, phrases) "
                             "VALUES(?, ?, ?, %1, %1, 0) RETURNING id")
                  .arg(kNow));
    q.addBindValue(join.queueId);
    q.addBindValue(QSysInfo::machineHostName());
    q.addBindValue(qint64(::getpid()));
    if (!q.exec() || !q.next())
        return fail(q.lastError());
    join.workerId = q.value(0).toLongLong();
    q.finish();
    if (!tx.Commit())
        return fail(db.lastError());
    queueId = join.queueId;
    runId = join.runId;
    workerId = join.workerId;
    return join;
}

std::optional<int> TWorkQueue::ClaimSize(int most) {
    QSqlQuery q(QSqlDatabase::database(store.ConnectionName(), false));
    // A share of the waiting phrases per worker: claims shrink as the queue drains, so that the
    // workers run out at about the same time rather than one finishing a large claim alone.
    q.prepare(QStringLiteral("SELECT (SELECT COUNT(*) FROM queue_items WHERE queue_id = ? AND state = %1), "
                             "(SELECT COUNT(*) FROM queue_workers WHERE queue_id = ?)")
                  .arg(kWaiting));
    q.addBindValue(queueId);
    q.addBindValue(queueId);
    if (!q.exec() || !q.next()) {
        Fail(Reason(q.lastError()));
        return std::nullopt;
    }
    const qint64 waiting = q.value(0).toLongLong();
    const qint64 workers = std::max<qint64>(1, q.value(1).toLongLong());
    return int(std::clamp<qint64>(waiting / workers, 1, most));
}

std::optional<QList<TQueueItem>> TWorkQueue::Claim(int count) {
    QSqlQuery q(QSqlDatabase::database(store.ConnectionName(), false));
    claim = (workerId << kClaimBits) + ++claimsMade;
    // SKIP LOCKED: a phrase another worker is claiming in this moment is left to it, so the
    // workers never wait for each other here.
    q.prepare(QStringLiteral("UPDATE queue_items SET state = %1, claim = ?, worker = ?, lease_until = %2 + ? "
                             "WHERE id IN (SELECT id FROM queue_items WHERE queue_id = ? AND (state = %3 OR "
                             "(state = %1 AND lease_until < %2)) ORDER BY position LIMIT ? FOR UPDATE SKIP "
                             "LOCKED) RETURNING id, position, phrase")
                  .arg(kClaimed)
                  .arg(kNow)
                  .arg(kWaiting));
    q.addBindValue(claim);
    q.addBindValue(workerId);
    q.addBindValue(qint64(lease) * 1000);
    q.addBindValue(queueId);
    q.addBindValue(count);
    if (!q.exec()) {
        claim = 0;
        Fail(Reason(q.lastError()));
        return std::nullopt;
    }
    QList<TQueueItem> items;
    while (q.next())
        items.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
    std::sort(items.begin(), items.end(),
              [](const TQueueItem& a, const TQueueItem& b) { return a.position < b.position; });
    if (items.isEmpty())
        claim = 0;
    return items;
}

void TWorkQueue::Attach(const TQueueJoin& join) {
    queueId = join.queueId;
    runId = join.runId;
    workerId = join.workerId;
}

std::optional<int> TWorkQueue::RenewClaim(qint64 claimId) {
    QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE queue_items SET lease_until = %1 + ? WHERE claim = ? AND state = %2")
                  .arg(kNow)
                  .arg(kClaimed));
    q.addBindValue(qint64(lease) * 1000);
    q.addBindValue(claimId);
    if (!q.exec()) {
        Fail(Reason(q.lastError()));
        return std::nullopt;
    }
    const int held = q.numRowsAffected();
    q.prepare(QStringLiteral("UPDATE queue_workers SET last_seen = %1 WHERE id = ?").arg(kNow));
    q.addBindValue(workerId);
    if (!q.exec()) {
        Fail(Reason(q.lastError()));
        return std::nullopt;
    }
    return held;
}

bool TWorkQueue::Commit(const THistoryBatch& rows, const std::vector<qint64>& itemOfResult,
                        const std::vector<qint64>& itemOfFeature, const QList<qint64>& failed,
                        bool& completed) {
    completed = false;
    QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(Reason(db.lastError()));
    QSqlQuery q(db);
    // The queue's row is the one lock all commits take: record ids are handed out in order, and
    // the commit that finishes the last phrase sees every other commit's.
    q.prepare(QStringLiteral("SELECT next_rec_id FROM queues WHERE id = ? FOR UPDATE"));
    q.addBindValue(queueId);
    if (!q.exec() || !q.next())
        return Fail(Reason(q.lastError()));
    const qint64 firstRecId = q.value(0).toLongLong();
    q.finish();
    // The phrases this claim still holds; the others went to another worker after the lease.
    QSet<qint64> held;
    q.prepare(
        QStringLiteral("SELECT id FROM queue_items WHERE claim = ? AND state = %1 FOR UPDATE").arg(kClaimed));
    q.addBindValue(claim);
    if (!q.exec())
        return Fail(Reason(q.lastError()));
    while (q.next())
        held.insert(q.value(0).toLongLong());
    q.finish();

    // The kept result rows get the run's next record ids in their order; their tags follow.
    QHash<qint64, qint64> newRecId;
    std::vector<size_t> keptRows;
    for (size_t row = 0; row < rows.resultRecIds.size(); ++row) {
        if (!held.contains(itemOfResult[row]))
            continue;
        keptRows.push_back(row);
        newRecId.insert(rows.resultRecIds[row], firstRecId + qint64(keptRows.size()));
    }
    std::vector<size_t> keptTags;
    for (size_t row = 0; row < rows.tags.size() / THistoryBatch::kTagColumns; ++row) {
        const THistoryValue& parent = rows.tags[row * THistoryBatch::kTagColumns + THistoryBatch::kTagParent];
        if (parent.kind == THistoryValue::TKind::Number && newRecId.contains(parent.number))
            keptTags.push_back(row);
    }

    QSqlError error;
    std::vector<int> slot;
    int texts = 0;
    int numbers = 0;
    for (const TResultFieldDef& f : kResultFields)
        slot.push_back(f.isText ? texts++ : numbers++);
    const auto result = [&](size_t i, int column) -> QVariant {
        const size_t row = keptRows[i];
        if (column == 0)
            return runId;
        if (column == 1)
            return newRecId.value(rows.resultRecIds[row]);
        const int f = column - 2;
        if (kResultFields[size_t(f)].isText) {
            const QString& text = rows.resultTexts[row * size_t(texts) + size_t(slot[size_t(f)])];
            return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
        }
        const qint64 n = rows.resultNumbers[row * size_t(numbers) + size_t(slot[size_t(f)])];
        return n == THistoryBatch::kNullNumber ? QVariant(QMetaType::fromType<qint64>()) : QVariant(n);
    };
    if (!InsertRows(db, QStringLiteral("INSERT INTO results(run_id, rec_id, %1)").arg(ResultColumns()),
                    2 + kResultFieldCount, keptRows.size(), result, error))
        return Fail(Reason(error));
    const auto tag = [&](size_t i, int column) -> QVariant {
        const THistoryValue* t = &rows.tags[keptTags[i] * THistoryBatch::kTagColumns];
        switch (column) {
        case 0:
            return runId;
        case 1:
            return newRecId.value(t[THistoryBatch::kTagParent].number);
        case 2:
            return VariantOf(t[THistoryBatch::kTagName]);
        default:
            return VariantOf(t[THistoryBatch::kTagValue]);
        }
    };
    if (!InsertRows(db, QStringLiteral("INSERT INTO tags(run_id, parent, name, value)"), 4, keptTags.size(),
                    tag, error))
        return Fail(Reason(error));
    const auto log = [&](size_t row, int column) -> QVariant {
        if (column == 0)
            return runId;
        return VariantOf(rows.log[row * THistoryBatch::kLogColumns + size_t(column - 1)]);
    };
    if (!InsertRows(db, QStringLiteral("INSERT INTO log(run_id, dt, type, message, exception)"), 5,
                    rows.log.size() / THistoryBatch::kLogColumns, log, error))
        return Fail(Reason(error));
    std::vector<const TSerpFeature*> keptFeatures;
    for (size_t i = 0; i < rows.features.size() && i < itemOfFeature.size(); ++i)
        if (held.contains(itemOfFeature[i]))
            keptFeatures.push_back(&rows.features[i]);
    if (!InsertFeatureRows(db, runId, keptFeatures, error))
        return Fail(Reason(error));

    for (const qint64 item : held) {
        q.prepare(QStringLiteral("UPDATE queue_items SET state = ?, finished = %1 WHERE id = ?").arg(kNow));
        q.addBindValue(failed.contains(item) ? kFailed : kDone);
        q.addBindValue(item);
        if (!q.exec())
            return Fail(Reason(q.lastError()));
    }
    q.prepare(QStringLiteral("UPDATE queue_workers SET phrases = phrases + ?, last_seen = %1 WHERE id = ?")
                  .arg(kNow));
    q.addBindValue(qint64(held.size()));
    q.addBindValue(workerId);
    if (!q.exec())
        return Fail(Reason(q.lastError()));
    q.prepare(QStringLiteral("UPDATE queues SET next_rec_id = ? WHERE id = ?"));
    q.addBindValue(firstRecId + qint64(keptRows.size()));
    q.addBindValue(queueId);
    if (!q.exec())
        return Fail(Reason(q.lastError()));

    bool done = false;
    if (!CompleteIfDone(q, done))
        return false;
    if (!tx.Commit())
        return Fail(Reason(db.lastError()));
    completed = done;
    claim = 0;
    return true;
}

bool TWorkQueue::CompleteIfDone(QSqlQuery& q, bool& completed) {
    completed = false;
    // Completed once nothing waits and no claim is open, a dead worker's included.
    q.prepare(QStringLiteral("SELECT COUNT(*) FILTER (WHERE state IN (%1, %2)), COUNT(*) FILTER (WHERE state "
                             "= %3) FROM queue_items WHERE queue_id = ?")
                  .arg(kWaiting)
                  .arg(kClaimed)
                  .arg(kDone));
    q.addBindValue(queueId);
    if (!q.exec() || !q.next())
        return Fail(Reason(q.lastError()));
    const qint64 open = q.value(0).toLongLong();
    const qint64 done = q.value(1).toLongLong();
    q.finish();
    if (open != 0)
        return true;
    q.prepare(QStringLiteral("UPDATE queues SET completed = 1 WHERE id = ?"));
    q.addBindValue(queueId);
    if (!q.exec())
        return Fail(Reason(q.lastError()));
    // As a run on one machine: failed when no phrase brought anything.
    q.prepare(QStringLiteral("UPDATE runs SET state = ?, finished = %1 WHERE id = ?").arg(kNow));
    q.addBindValue(int(done > 0 ? THistoryRunState::Completed : THistoryRunState::Failed));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(Reason(q.lastError()));
    completed = true;
    return true;
}

bool TWorkQueue::FailClaim(const QString& reason, bool& completed) {
    completed = false;
    QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(Reason(db.lastError()));
    QSqlQuery q(db);
    // The same one lock as a commit, so that the last phrase's ending sees every other one.
    q.prepare(QStringLiteral("SELECT id FROM queues WHERE id = ? FOR UPDATE"));
    q.addBindValue(queueId);
    if (!q.exec() || !q.next())
        return Fail(Reason(q.lastError()));
    q.finish();
    q.prepare(
        QStringLiteral("UPDATE queue_items SET state = %1, finished = %2 WHERE claim = ? AND state = %3 "
                       "RETURNING phrase")
            .arg(kFailed)
            .arg(kNow)
            .arg(kClaimed));
    q.addBindValue(claim);
    if (!q.exec())
        return Fail(Reason(q.lastError()));
    QStringList phrases;
    while (q.next())
        phrases << q.value(0).toString();
    q.finish();
    QSqlError error;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto logRow = [&](size_t row, int column) -> QVariant {
        switch (column) {
        case 0:
            return runId;
        case 1:
            return now;
        case 2:
            return int(lmtError);
        case 3:
            return QCoreApplication::translate("WorkQueue", "The rows of the phrase \"%1\" could not be "
                                                            "stored in the history; the phrase is failed")
                .arg(phrases[qsizetype(row)]);
        default:
            return reason;
        }
    };
    if (!InsertRows(db, QStringLiteral("INSERT INTO log(run_id, dt, type, message, exception)"), 5,
                    size_t(phrases.size()), logRow, error))
        return Fail(Reason(error));
    bool done = false;
    if (!CompleteIfDone(q, done))
        return false;
    if (!tx.Commit())
        return Fail(Reason(db.lastError()));
    completed = done;
    claim = 0;
    return true;
}

std::optional<TQueueCounts> TWorkQueue::Counts() {
    QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
    TQueueCounts counts;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT completed FROM queues WHERE id = ?"));
    q.addBindValue(queueId);
    if (!q.exec() || !q.next()) {
        Fail(Reason(q.lastError()));
        return std::nullopt;
    }
    counts.completed = q.value(0).toInt() != 0;
    q.finish();
    q.prepare(QStringLiteral("SELECT state, COUNT(*) FROM queue_items WHERE queue_id = ? GROUP BY state"));
    q.addBindValue(queueId);
    if (!q.exec()) {
        Fail(Reason(q.lastError()));
        return std::nullopt;
    }
    while (q.next()) {
        const int n = q.value(1).toInt();
        switch (q.value(0).toInt()) {
        case kWaiting:
            counts.waiting = n;
            break;
        case kClaimed:
            counts.claimed = n;
            break;
        case kDone:
            counts.done = n;
            break;
        case kFailed:
            counts.failed = n;
            break;
        default:
            break;
        }
    }
    return counts;
}

std::optional<TQueueStatus> TWorkQueue::Status(const QString& name) {
    lastError.clear();
    QSqlQuery q(QSqlDatabase::database(store.ConnectionName(), false));
    q.prepare(QStringLiteral("SELECT id, run_id FROM queues WHERE name = ? ORDER BY id DESC LIMIT 1"));
    q.addBindValue(name);
    if (!q.exec()) {
        Fail(Reason(q.lastError()));
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    TQueueStatus status;
    status.queueId = q.value(0).toLongLong();
    status.runId = q.value(1).toLongLong();
    q.finish();
    queueId = status.queueId;
    runId = status.runId;
    const std::optional<TQueueCounts> counts = Counts();
    if (!counts)
        return std::nullopt;
    status.counts = *counts;
    q.prepare(
        QStringLiteral("SELECT host, pid, phrases, last_seen - started FROM queue_workers WHERE queue_id "
                       "= ? ORDER BY id"));
    q.addBindValue(status.queueId);
    if (!q.exec()) {
        Fail(Reason(q.lastError()));
        return std::nullopt;
    }
    while (q.next()) {
        TQueueWorkerInfo worker;
        worker.host = q.value(0).toString();
        worker.pid = q.value(1).toLongLong();
        worker.phrases = q.value(2).toInt();
        const double minutes = q.value(3).toDouble() / 60000.0;
        worker.perMinute = minutes > 0 ? worker.phrases / minutes : 0;
        status.workers.append(worker);
    }
    return status;
}
