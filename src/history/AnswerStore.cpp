// The search API answers kept in the history database (table "answers"): THistoryStore's part
// for the answer cache, on the connection's own thread like the rest of the store.

#include "history/HistorySql.h"
#include "history/HistoryStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

namespace {

// A null text or byte array would be bound as NULL, which the NOT NULL columns refuse.
QString NotNull(const QString& text) {
    return text.isNull() ? QStringLiteral("") : StorableText(text);
}

} // namespace

std::optional<TCachedAnswer> THistoryStore::FindAnswer(const TAnswerKey& key, const QDateTime& notBefore) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.prepare(QStringLiteral("SELECT status, body, stored FROM answers WHERE digest = ? AND stored >= ?"));
    q.addBindValue(key.Digest());
    q.addBindValue(notBefore.toMSecsSinceEpoch());
    if (!q.exec()) {
        Fail(TAccess::Read, q.lastError().text());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    TCachedAnswer answer;
    answer.status = q.value(0).toInt();
    answer.body = q.value(1).toByteArray();
    answer.stored = QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong(), QTimeZone::utc());
    return answer;
}

bool THistoryStore::StoreAnswer(const TAnswerKey& key, const TCachedAnswer& answer) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    // One statement for SQLite and PostgreSQL alike: both know ON CONFLICT ... excluded.
    q.prepare(QStringLiteral(
        "INSERT INTO answers(digest, source, endpoint, request, phrase, page, region, language, device, "
        "status, "
        "body, stored) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(digest) DO UPDATE SET status = "
        "excluded.status, body = excluded.body, stored = excluded.stored"));
    q.addBindValue(key.Digest());
    for (const QString& text : {key.source, key.endpoint, key.request, key.phrase})
        q.addBindValue(NotNull(text));
    q.addBindValue(qint64(key.page));
    for (const QString& text : {key.region, key.language, key.device})
        q.addBindValue(NotNull(text));
    q.addBindValue(qint64(answer.status));
    q.addBindValue(answer.body.isNull() ? QByteArray("") : answer.body);
    q.addBindValue(answer.stored.toMSecsSinceEpoch());
    if (!q.exec())
        return Fail(TAccess::Write, q.lastError().text());
    return true;
}
