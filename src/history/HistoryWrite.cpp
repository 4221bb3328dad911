// Writing runs: a run's start, its rows batch by batch (SQLite's own interface, PostgreSQL's
// COPY or multi-row INSERTs), its end, and the pages of one's own kept with it.

#include "history/HistoryStore.h"

#include "advice/TermsTables.h"
#include "history/HistoryPostgres.h"
#include "history/HistorySql.h"
#include "history/HistorySqlite.h"
#include "history/SqlTransaction.h"
#include "run/ResultFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <algorithm>
#include <unistd.h>

namespace {

// A run's lists as the runs table keeps them, JSON texts (HistoryRead.cpp reads them back).
QString JsonOf(const QStringList& list) {
    // Compact JSON array of the strings, such as ["one","two"]; an empty list gives "[]" rather
    // than NULL.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

// Each pair becomes a two-element array, so a name and where its results come from read back as
// [["name","html"]] in their original order.
QString JsonOf(const QList<QPair<QString, QString>>& pairs) {
    QJsonArray array;
    for (const auto& [name, value] : pairs)
        array.append(QJsonArray{name, value});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// NULL when no phrase has a frequency, so that a list without any costs nothing.
QVariant JsonOf(const QList<std::optional<qint64>>& frequencies) {
    // The empty list also takes this path, since none_of holds for no elements. Otherwise each
    // missing frequency becomes JSON null in its place, so positions stay aligned with the
    // phrases: {5, none, 7} is stored as [5,null,7].
    if (std::none_of(frequencies.begin(), frequencies.end(), [](const auto& f) { return f.has_value(); }))
        return QVariant();
    QJsonArray array;
    for (const std::optional<qint64>& f : frequencies)
        array.append(f ? QJsonValue(*f) : QJsonValue());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Times are kept as milliseconds since the epoch; an invalid time becomes NULL, which is how an
// unfinished run's finished column stays empty.
QVariant MsecsOf(const QDateTime& dt) {
    return dt.isValid() ? QVariant(dt.toMSecsSinceEpoch()) : QVariant();
}

// Maps one batch cell to a raw bind. The Null kind, and any kind the switch does not name, falls
// through to BindNull.
void BindValue(TRawStatement& statement, int index, const THistoryValue& value) {
    switch (value.kind) {
    case THistoryValue::TKind::Text:
        statement.Bind(index, value.text);
        return;
    case THistoryValue::TKind::Number:
        statement.Bind(index, value.number);
        return;
    case THistoryValue::TKind::Null:
        break;
    }
    statement.BindNull(index);
}

} // namespace

// The run is inserted in state Running with no finished time. The host name and process id are
// stored with it so a later open on the same host can tell which running runs belong to a program
// that is gone.
std::optional<qint64> THistoryStore::BeginRun(const THistoryRunStart& start) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.prepare(
        QStringLiteral("INSERT INTO runs(started, finished, state, phrases, sources, yandex_name, settings, "
                       "host, pid, frequencies) VALUES(?, NULL, ?, ?, ?, ?, ?, ?, ?, ?)%1")
            .arg(postgres ? QStringLiteral(" RETURNING id") : QString()));
    q.addBindValue(MsecsOf(start.started));
    q.addBindValue(static_cast<int>(THistoryRunState::Running));
    q.addBindValue(JsonOf(start.phrases));
    q.addBindValue(JsonOf(start.sources));
    q.addBindValue(start.yandexName);
    q.addBindValue(start.settingsJson);
    q.addBindValue(QSysInfo::machineHostName());
    q.addBindValue(static_cast<qint64>(::getpid()));
    q.addBindValue(JsonOf(start.frequencies));
    // On PostgreSQL the new id comes back as a result row, so a missing row counts as a failure
    // just like a failed exec.
    if (!q.exec() || (postgres && !q.next())) {
        Fail(TAccess::Write, Reason(q.lastError()));
        return std::nullopt;
    }
    // Qt's PostgreSQL driver knows no last insert id of a serial column: RETURNING gives it.
    return postgres ? q.value(0).toLongLong() : q.lastInsertId().toLongLong();
}

// An empty batch succeeds without touching the database or opening a transaction.
bool THistoryStore::AppendBatch(const THistoryBatch& batch) {
    if (batch.IsEmpty())
        return true;
    return postgres ? AppendBatchPostgres(batch) : AppendBatchSqlite(batch);
}

bool THistoryStore::AppendBatchSqlite(const THistoryBatch& batch) {
    // Writes go through the raw SQLite handle rather than QSqlQuery, binding values straight into
    // statements prepared once per table.
    TRawConnection raw(QSqlDatabase::database(connectionName, false));
    if (!raw.Usable())
        return Fail(TAccess::Write, tr("the connection gives no SQLite handle"));
    if (!raw.Exec("BEGIN"))
        return Fail(TAccess::Write, raw.Error());
    // The error text is read before ROLLBACK, so that the rollback's own outcome cannot replace
    // the reason reported.
    const auto fail = [&] {
        const QString reason = raw.Error();
        raw.Exec("ROLLBACK");
        return Fail(TAccess::Write, reason);
    };
    if (!batch.resultRecIds.empty()) {
        const QByteArray sql = QStringLiteral("INSERT INTO results(run_id, rec_id, %1) VALUES(?, ?, %2)")
                                   .arg(ResultColumns(), Placeholders(kResultFieldCount))
                                   .toUtf8();
        TRawStatement insert(raw, sql);
        // Texts and numbers are two flat arrays consumed strictly in field order, and the pointers
        // run on across rows. With three text and two number fields, the third row reads texts 6
        // to 8 and numbers 4 to 5.
        const QString* text = batch.resultTexts.data();
        const qint64* number = batch.resultNumbers.data();
        for (const qint32 recId : batch.resultRecIds) {
            insert.Bind(1, batch.runId);
            insert.Bind(2, recId);
            for (int f = 0; f < kResultFieldCount; ++f) {
                // Each field's kind decides which array it takes from; the sentinel kNullNumber
                // stands for a missing number and is bound as NULL.
                if (kResultFields[size_t(f)].isText)
                    insert.Bind(3 + f, *text++);
                else if (const qint64 n = *number++; n == THistoryBatch::kNullNumber)
                    insert.BindNull(3 + f);
                else
                    insert.Bind(3 + f, n);
            }
            // The first failing row rolls back the whole batch, so a batch is stored entirely or
            // not at all.
            if (!insert.Step())
                return fail();
        }
    }
    // Tags are a flat array of kTagColumns cells per row; the step advances by a whole row and
    // picks parent, name and value by their indexes.
    if (!batch.tags.empty()) {
        TRawStatement insert(raw, "INSERT INTO tags(run_id, parent, name, value) VALUES(?, ?, ?, ?)");
        for (size_t row = 0; row < batch.tags.size(); row += THistoryBatch::kTagColumns) {
            const THistoryValue* tag = &batch.tags[row];
            insert.Bind(1, batch.runId);
            BindValue(insert, 2, tag[THistoryBatch::kTagParent]);
            BindValue(insert, 3, tag[THistoryBatch::kTagName]);
            BindValue(insert, 4, tag[THistoryBatch::kTagValue]);
            if (!insert.Step())
                return fail();
        }
    }
    // Log rows use the same flat layout, kLogColumns cells each, written after results and tags
    // within the same transaction.
    if (!batch.log.empty()) {
        TRawStatement insert(raw,
                             "INSERT INTO log(run_id, dt, type, message, exception) VALUES(?, ?, ?, ?, ?)");
        for (size_t row = 0; row < batch.log.size(); row += THistoryBatch::kLogColumns) {
            const THistoryValue* line = &batch.log[row];
            insert.Bind(1, batch.runId);
            BindValue(insert, 2, line[THistoryBatch::kLogTime]);
            BindValue(insert, 3, line[THistoryBatch::kLogType]);
            BindValue(insert, 4, line[THistoryBatch::kLogMessage]);
            BindValue(insert, 5, line[THistoryBatch::kLogException]);
            if (!insert.Step())
                return fail();
        }
    }
    // A failing COMMIT also rolls back and reports through the same path.
    if (!raw.Exec("COMMIT"))
        return fail();
    return true;
}

// Every early return below comes before Commit, so a failure never commits a partial batch.
bool THistoryStore::AppendBatchPostgres(const THistoryBatch& batch) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(TAccess::Write, Reason(db.lastError()));
    // COPY where this build has libpq: the multi-row INSERTs below cost the driver a text literal
    // per value and the server the parsing of it.
    QString copyError;
    // COPY is tried first. Failed ends the call without trying INSERTs, while Unavailable falls
    // through to the multi-row INSERTs inside the same transaction.
    switch (CopyBatchToPostgres(db, batch, copyError)) {
    case TPostgresCopyResult::Copied:
        if (!tx.Commit())
            return Fail(TAccess::Write, Reason(db.lastError()));
        return true;
    case TPostgresCopyResult::Failed:
        return Fail(TAccess::Write, copyError);
    case TPostgresCopyResult::Unavailable:
        break;
    }
    QSqlError error;
    if (!batch.resultRecIds.empty()) {
        // Where each field's value sits in a row's texts or numbers.
        std::vector<int> slot;
        int texts = 0;
        int numbers = 0;
        for (const TResultFieldDef& f : kResultFields)
            slot.push_back(f.isText ? texts++ : numbers++);
        // Column 0 is the run id, column 1 the RecId, and column c is field c − 2. For a text
        // field, row r's value sits at r × texts + slot; numeric fields use the same scheme over
        // numbers.
        const auto value = [&](size_t row, int column) -> QVariant {
            if (column == 0)
                return batch.runId;
            if (column == 1)
                return qint64(batch.resultRecIds[row]);
            const int f = column - 2;
            if (kResultFields[size_t(f)].isText) {
                const QString& text = batch.resultTexts[row * size_t(texts) + size_t(slot[size_t(f)])];
                // A null text or the sentinel number becomes a typed null variant, which the
                // driver writes as NULL rather than as an empty text or a number.
                return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
            }
            const qint64 n = batch.resultNumbers[row * size_t(numbers) + size_t(slot[size_t(f)])];
            return n == THistoryBatch::kNullNumber ? QVariant(QMetaType::fromType<qint64>()) : QVariant(n);
        };
        if (!InsertRows(db, QStringLiteral("INSERT INTO results(run_id, rec_id, %1)").arg(ResultColumns()),
                        2 + kResultFieldCount, batch.resultRecIds.size(), value, error))
            return Fail(TAccess::Write, Reason(error));
    }
    if (!batch.tags.empty()) {
        // kOrder maps SQL columns 1 to 3 to the tag cells, so the batch's own cell order need not
        // match the column list.
        constexpr size_t kOrder[] = {THistoryBatch::kTagParent, THistoryBatch::kTagName,
                                     THistoryBatch::kTagValue};
        const auto value = [&](size_t row, int column) -> QVariant {
            if (column == 0)
                return batch.runId;
            return VariantOf(batch.tags[row * THistoryBatch::kTagColumns + kOrder[column - 1]]);
        };
        // The row count is the flat length divided by kTagColumns.
        if (!InsertRows(db, QStringLiteral("INSERT INTO tags(run_id, parent, name, value)"), 4,
                        batch.tags.size() / THistoryBatch::kTagColumns, value, error))
            return Fail(TAccess::Write, Reason(error));
    }
    if (!batch.log.empty()) {
        const auto value = [&](size_t row, int column) -> QVariant {
            if (column == 0)
                return batch.runId;
            // Log column c reads cell c − 1 directly, so this relies on the batch's log cells
            // being in the order dt, type, message, exception.
            return VariantOf(batch.log[row * THistoryBatch::kLogColumns + size_t(column - 1)]);
        };
        if (!InsertRows(db, QStringLiteral("INSERT INTO log(run_id, dt, type, message, exception)"), 5,
                        batch.log.size() / THistoryBatch::kLogColumns, value, error))
            return Fail(TAccess::Write, Reason(error));
    }
    if (!tx.Commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
}

// An invalid finished time is stored as NULL through MsecsOf.
bool THistoryStore::EndRun(qint64 runId, THistoryRunState state, const QDateTime& finished) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.prepare(QStringLiteral("UPDATE runs SET state = ?, finished = ? WHERE id = ?"));
    q.addBindValue(static_cast<int>(state));
    q.addBindValue(MsecsOf(finished));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Write, Reason(q.lastError()));
    return true;
}

// The old pages of the run are deleted and the new ones inserted in one transaction, so a reader
// sees the whole old set or the whole new one. An empty hash leaves the run with no pages.
bool THistoryStore::StoreMyPages(qint64 runId, const QHash<QString, TMyPage>& pages) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(TAccess::Write, Reason(db.lastError()));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM my_pages WHERE run_id = ?"));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Write, Reason(q.lastError()));
    for (auto it = pages.constBegin(); it != pages.constEnd(); ++it) {
        QJsonObject measures;
        // Only measures that have a value are written to the JSON, by their measure names; the
        // others are absent.
        for (int m = 0; m < kBriefMeasureCount; ++m) {
            if (const auto& v = it->values[size_t(m)])
                measures.insert(BriefMeasureName(m), *v);
        }
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO my_pages(run_id, keyword, url, respcode, error, measures) "
                                      "VALUES(?, ?, ?, ?, ?, ?)"));
        insert.addBindValue(runId);
        insert.addBindValue(StorableText(it.key()));
        insert.addBindValue(StorableText(it->url));
        // The response code holds only pass or fail: −1 for a failed page, 200 otherwise.
        insert.addBindValue(it->failed ? -1 : 200);
        insert.addBindValue(StorableText(it->error));
        insert.addBindValue(QString::fromUtf8(MyPageMeasuresJson(measures, it->terms.get())));
        if (!insert.exec())
            return Fail(TAccess::Write, Reason(insert.lastError()));
    }
    if (!tx.Commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
}
