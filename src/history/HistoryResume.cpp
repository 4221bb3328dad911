// The history's side of resumed runs: the settings kept with a run, the results found and the
// phrases asked as a run goes, reading them back, and reopening a run.

#include "history/HistorySql.h"
#include "history/HistoryStore.h"
#include "history/RunResume.h"
#include "platform/log/LogData.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace {

// Found results per INSERT statement: 700 parameters, far below either database's limit.
constexpr size_t kFoundRowsPerInsert = 100;

} // namespace

// An id that matches no run updates nothing and still returns true.
bool THistoryStore::StoreResumeSettings(qint64 runId, const QString& json) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.prepare(QStringLiteral("UPDATE runs SET resume_settings = ? WHERE id = ?"));
    q.addBindValue(json);
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Write, Reason(q.lastError()));
    return true;
}

bool THistoryStore::AppendResumeRows(const THistoryBatch& batch) {
    // With nothing to add, no transaction is opened. Otherwise every found row and asked row goes
    // in one transaction, and any failure rolls it back whole.
    if (batch.found.empty() && batch.asked.empty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction())
        return Fail(TAccess::Write, Reason(db.lastError()));
    // The query's error is read first, then the transaction is rolled back, so a failure leaves
    // none of this batch's rows.
    const auto fail = [&](const QSqlQuery& q) {
        const QString reason = Reason(q.lastError());
        db.rollback();
        return Fail(TAccess::Write, reason);
    };
    // Many rows per statement: a busy flush brings hundreds, and on a server each statement is a
    // round trip.
    constexpr size_t kFoundColumns = 8;
    QSqlQuery found(db);
    // The statement is prepared again only when its row count changes. For 250 found rows, it is
    // prepared for 100, reused for the next 100, then prepared for the last 50.
    size_t prepared = 0; // rows of the statement prepared in `found`
    for (size_t first = 0; first < batch.found.size(); first += kFoundRowsPerInsert) {
        const size_t rows = std::min(kFoundRowsPerInsert, batch.found.size() - first);
        if (rows != prepared) {
            QStringList groups;
            for (size_t r = 0; r < rows; ++r)
                groups << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)");
            found.prepare(QStringLiteral("INSERT INTO found(run_id, engine, keyword, num, url, title, descr, "
                                         "region) VALUES ") +
                          groups.join(u','));
            prepared = rows;
        }
        for (size_t r = 0; r < rows; ++r) {
            const THistoryFound& f = batch.found[first + r];
            // Values follow the column list, and row r's column i binds at r*8+i. The keyword
            // (i=2) of row 2 goes to placeholder 18.
            const QVariant values[kFoundColumns] = {
                batch.runId,         StorableText(f.engine), StorableText(f.keyword), qint64(f.num),
                StorableText(f.url), StorableText(f.title),  StorableText(f.descr),   StorableText(f.region)};
            for (size_t i = 0; i < kFoundColumns; ++i)
                found.bindValue(int(r * kFoundColumns + i), values[i]);
        }
        if (!found.exec())
            return fail(found);
    }
    QSqlQuery asked(db);
    // Prepared once and rebound per row, one statement for each asked phrase.
    asked.prepare(QStringLiteral("INSERT INTO asked(run_id, engine, keyword) VALUES(?, ?, ?)"));
    for (const THistoryAsked& a : batch.asked) {
        asked.bindValue(0, batch.runId);
        asked.bindValue(1, StorableText(a.engine));
        asked.bindValue(2, StorableText(a.keyword));
        if (!asked.exec())
            return fail(asked);
    }
    if (!db.commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
}

bool THistoryStore::ReadRunProgress(qint64 runId, TRunProgress& progress) {
    // Progress is reset first, so after a failure it holds only the parts read before it.
    progress = TRunProgress();
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // A query of its own for each statement, each bound afresh.
    std::optional<QSqlQuery> query;
    // Each statement gets a fresh query bound with the run id alone. On a failed exec the error is
    // reported and Fail's result is returned.
    const auto run = [&](const QString& sql) {
        // emplace destroys the previous query, releasing its rows before the next statement runs.
        query.emplace(db);
        query->setForwardOnly(true);
        query->prepare(sql);
        query->addBindValue(runId);
        return query->exec() || Fail(TAccess::Read, Reason(query->lastError()));
    };
    // next and value always act on the most recent statement.
    const auto next = [&] { return query->next(); };
    const auto value = [&](int column) { return query->value(column); };
    if (!run(QStringLiteral("SELECT resume_settings FROM runs WHERE id = ?")))
        return false;
    if (!next())
        return FailNoSuchRun(runId);
    // A NULL resume_settings reads as an empty string.
    progress.resumeSettings = value(0).toString();
    if (!run(QStringLiteral(
            "SELECT engine, keyword, num, url, title, descr, region FROM found WHERE run_id = ? "
            "ORDER BY id")))
        return false;
    while (next())
        progress.found.push_back({value(0).toString(), value(1).toString(), value(2).toInt(),
                                  value(3).toString(), value(4).toString(), value(5).toString(),
                                  value(6).toString()});
    if (!run(QStringLiteral("SELECT engine, keyword FROM asked WHERE run_id = ? ORDER BY id")))
        return false;
    while (next())
        progress.asked.push_back({value(0).toString(), value(1).toString()});
    if (!run(QStringLiteral(
            "SELECT engine, keyword, num, region FROM results WHERE run_id = ? ORDER BY rec_id")))
        return false;
    while (next())
        progress.measured.push_back(
            {value(0).toString(), value(1).toString(), value(2).toInt(), value(3).toString()});
    // Error rows keep their log ids, the form of id ReopenRun deletes in replacedLogRows.
    if (!run(QStringLiteral("SELECT id, message FROM log WHERE run_id = ? AND type = %1 ORDER BY id")
                 .arg(int(lmtError))))
        return false;
    while (next())
        progress.errorRows.append({value(0).toLongLong(), value(1).toString()});
    return true;
}

// Marks the run as running in this process and deletes the given log rows in one transaction, so
// either both happen or neither does.
bool THistoryStore::ReopenRun(qint64 runId, const QList<qint64>& replacedLogRows) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction())
        return Fail(TAccess::Write, Reason(db.lastError()));
    QSqlQuery q(db);
    const auto fail = [&] {
        const QString reason = Reason(q.lastError());
        db.rollback();
        return Fail(TAccess::Write, reason);
    };
    // Only a run that is not running elsewhere is taken over.
    q.prepare(QStringLiteral(
        "UPDATE runs SET state = ?, finished = NULL, host = ?, pid = ? WHERE id = ? AND state <> ?"));
    // Binding order follows the placeholders: new state, host, pid, id, then the state to exclude.
    q.addBindValue(static_cast<int>(THistoryRunState::Running));
    q.addBindValue(QSysInfo::machineHostName());
    q.addBindValue(static_cast<qint64>(::getpid()));
    q.addBindValue(runId);
    q.addBindValue(static_cast<int>(THistoryRunState::Running));
    if (!q.exec())
        return fail();
    // Zero rows changed means the run was already marked running. The transaction is rolled back
    // before the failure is reported.
    if (q.numRowsAffected() != 1) {
        db.rollback();
        return Fail(tr("run %1 is running in another program").arg(runId), QString());
    }
    // The run_id condition means an id belonging to another run deletes nothing. A repeated id
    // deletes nothing the second time.
    q.prepare(QStringLiteral("DELETE FROM log WHERE run_id = ? AND id = ?"));
    for (const qint64 id : replacedLogRows) {
        q.bindValue(0, runId);
        q.bindValue(1, id);
        if (!q.exec())
            return fail();
    }
    if (!db.commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
}
