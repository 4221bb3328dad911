#include "history/HistoryPending.h"

#include "history/HistorySql.h"
#include "history/HistoryStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The engine as the table keeps it: its display name, as the result rows do.
QString EngineText(TEngine engine) {
    return EngineDisplayName(engine);
}

} // namespace

bool THistoryStore::KeepPending(qint64 runId, const QList<TPendingAnswer>& answers) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction())
        return Fail(TAccess::Write, db.lastError().text());
    for (const TPendingAnswer& a : answers) {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("INSERT INTO pending_answers(run_id, source, engine, phrase, page, provider_id, "
                           "submitted, region) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(runId);
        q.addBindValue(a.source);
        q.addBindValue(EngineText(a.engine));
        q.addBindValue(StorableText(a.phrase));
        q.addBindValue(a.page);
        q.addBindValue(StorableText(a.providerId));
        q.addBindValue(a.submitted.toMSecsSinceEpoch());
        q.addBindValue(StorableText(a.region));
        if (!q.exec()) {
            const QString reason = q.lastError().text();
            db.rollback();
            return Fail(TAccess::Write, reason);
        }
    }
    if (!db.commit())
        return Fail(TAccess::Write, db.lastError().text());
    return true;
}

std::optional<QList<TPendingAnswer>> THistoryStore::Pending(qint64 runId, const QString& source,
                                                            TEngine engine) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.prepare(QStringLiteral(
        "SELECT phrase, page, provider_id, submitted, region FROM pending_answers WHERE run_id = ? "
        "AND source = ? AND engine = ? ORDER BY id"));
    q.addBindValue(runId);
    q.addBindValue(source);
    q.addBindValue(EngineText(engine));
    if (!q.exec()) {
        Fail(TAccess::Read, q.lastError().text());
        return std::nullopt;
    }
    QList<TPendingAnswer> out;
    while (q.next())
        out.append({source, engine, q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                    QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC), q.value(4).toString()});
    return out;
}

bool THistoryStore::ForgetPending(qint64 runId, const QString& source, const QStringList& providerIds) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction())
        return Fail(TAccess::Write, db.lastError().text());
    for (const QString& id : providerIds) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "DELETE FROM pending_answers WHERE run_id = ? AND source = ? AND provider_id = ?"));
        q.addBindValue(runId);
        q.addBindValue(source);
        q.addBindValue(id);
        if (!q.exec()) {
            const QString reason = q.lastError().text();
            db.rollback();
            return Fail(TAccess::Write, reason);
        }
    }
    if (!db.commit())
        return Fail(TAccess::Write, db.lastError().text());
    return true;
}

THistoryPendingAnswers::THistoryPendingAnswers(const QString& location, const QString& password, qint64 runId)
    : location(location), password(password), runId(runId) {}

QList<TPendingAnswer> THistoryPendingAnswers::Kept(const QString& source, TEngine engine) {
    QMutexLocker locker(&lock);
    THistoryStore store;
    if (!store.Open(location, password))
        return {};
    return store.Pending(runId, source, engine).value_or(QList<TPendingAnswer>());
}

void THistoryPendingAnswers::Keep(const QList<TPendingAnswer>& answers) {
    QMutexLocker locker(&lock);
    THistoryStore store;
    if (store.Open(location, password))
        store.KeepPending(runId, answers);
}

void THistoryPendingAnswers::Forget(const QString& source, const QStringList& providerIds) {
    QMutexLocker locker(&lock);
    THistoryStore store;
    if (store.Open(location, password))
        store.ForgetPending(runId, source, providerIds);
}
