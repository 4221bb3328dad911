// Deleting a run: every row of every table that belongs to it, in one transaction.

#include "history/HistoryStore.h"
#include "history/SqlTransaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

bool THistoryStore::DeleteRun(qint64 runId) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(TAccess::Write, Reason(db.lastError()));
    for (const char* table :
         {"results", "tags", "log", "my_pages", "pending_answers", "found", "asked", "features"}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE run_id = ?").arg(QLatin1String(table)));
        q.addBindValue(runId);
        if (!q.exec())
            return Fail(TAccess::Write, Reason(q.lastError()));
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM runs WHERE id = ?"));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Write, Reason(q.lastError()));
    if (!tx.Commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
}
