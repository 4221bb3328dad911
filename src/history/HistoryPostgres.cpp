#include "history/HistoryPostgres.h"

#include "run/ResultFields.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <QtEndian>

#include <cstring>
#include <vector>

#ifdef PK_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace {

// The signature, flags and header extension length that open every binary COPY stream.
constexpr char kCopySignature[] = "PGCOPY\n\377\r\n";
constexpr qsizetype kCopySignatureSize = 11; // with its final NUL

} // namespace

TPostgresCopyData::TPostgresCopyData() {
    std::memcpy(Grow(kCopySignatureSize), kCopySignature, kCopySignatureSize);
    AddInt32(0); // flags: no OIDs
    AddInt32(0); // no header extension
}

char* TPostgresCopyData::Grow(qsizetype count) {
    if (used + count > bytes.size())
        bytes.resize(std::max(used + count, bytes.size() * 2));
    char* at = bytes.data() + used;
    used += count;
    return at;
}

void TPostgresCopyData::AddInt16(qint16 value) {
    qToBigEndian(value, Grow(sizeof value));
}

void TPostgresCopyData::AddInt32(qint32 value) {
    qToBigEndian(value, Grow(sizeof value));
}

void TPostgresCopyData::BeginRow(int fields) {
    AddInt16(qint16(fields));
}

void TPostgresCopyData::AddNull() {
    AddInt32(-1);
}

void TPostgresCopyData::Add(qint64 number) {
    AddInt32(sizeof number);
    qToBigEndian(number, Grow(sizeof number));
}

void TPostgresCopyData::Add(const QString& text) {
    if (text.isNull()) {
        AddNull();
        return;
    }
    // The length goes before the bytes and is known only after them: room for both, then the
    // unused room is given back.
    const qsizetype lengthAt = used;
    char* start = Grow(4 + utf8.requiredSpace(text.size())) + 4;
    char* end = utf8.appendToBuffer(start, text);
    if (std::memchr(start, 0, size_t(end - start))) {
        QString cleaned = text;
        cleaned.replace(QChar(0), QChar::ReplacementCharacter);
        // Each U+0000 took one byte and its replacement takes three.
        used = lengthAt;
        start = Grow(4 + utf8.requiredSpace(cleaned.size())) + 4;
        end = utf8.appendToBuffer(start, cleaned);
    }
    used = end - bytes.constData();
    qToBigEndian(qint32(end - start), bytes.data() + lengthAt);
}

void TPostgresCopyData::Add(const THistoryValue& value) {
    switch (value.kind) {
    case THistoryValue::TKind::Text:
        Add(value.text);
        return;
    case THistoryValue::TKind::Number:
        Add(value.number);
        return;
    case THistoryValue::TKind::Null:
        break;
    }
    AddNull();
}

void TPostgresCopyData::Finish() {
    AddInt16(-1);
}

#ifdef PK_HAVE_LIBPQ

namespace {

// How many bytes are gathered before they go to the server: large enough that a row of a
// large page costs no call of its own, small enough that a batch's copy never sits in memory
// whole beside the batch.
constexpr qsizetype kSendBytes = 1 << 20;

QString MessageOf(const char* text) {
    return QString::fromUtf8(text).trimmed();
}

// One COPY of rows into one table on a borrowed connection.
class TCopy final {
public:
    explicit TCopy(PGconn* c) : conn(c) {}
    TCopy(const TCopy&) = delete;
    TCopy& operator=(const TCopy&) = delete;

    // Sends `sql`, a COPY ... FROM STDIN (FORMAT binary); then rows go into Data().
    bool Start(const QByteArray& sql) {
        PGresult* result = PQexec(conn, sql.constData());
        const bool started = PQresultStatus(result) == PGRES_COPY_IN;
        if (!started)
            error = MessageOf(PQresultErrorMessage(result));
        PQclear(result);
        return started;
    }
    TPostgresCopyData& Data() { return data; }
    // Sends what was gathered once it is enough for one call.
    bool SendIfFull() { return data.Size() < kSendBytes || Send(); }
    // Sends the rest and the trailer, ends the copy and reads the server's verdict.
    bool End() {
        data.Finish();
        bool sent = Send() && PQputCopyEnd(conn, nullptr) == 1;
        if (!sent)
            error = MessageOf(PQerrorMessage(conn));
        // The server answers the end of the copy with the command's result, then nothing.
        while (PGresult* result = PQgetResult(conn)) {
            if (sent && PQresultStatus(result) != PGRES_COMMAND_OK) {
                error = MessageOf(PQresultErrorMessage(result));
                sent = false;
            }
            PQclear(result);
        }
        return sent;
    }
    QString Error() const { return error; }

private:
    bool Send() {
        if (data.Size() == 0)
            return true;
        const bool sent = PQputCopyData(conn, data.Data(), int(data.Size())) == 1;
        data.Clear();
        return sent;
    }

    PGconn* conn;
    TPostgresCopyData data;
    QString error;
};

PGconn* BorrowedConnection(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // Qt's driver registers the handle's type under libpq's struct name.
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    PGconn* conn = *static_cast<PGconn* const*>(v.constData());
    // Idle inside the caller's transaction: no query of Qt's is still reading its rows.
    return conn && PQtransactionStatus(conn) == PQTRANS_INTRANS ? conn : nullptr;
}

// The result columns carry the fields' own names from kResultFields, never outside input, quoted
// because some differ from others only in letter case.
QByteArray ResultCopySql() {
    QStringList names;
    for (const TResultFieldDef& f : kResultFields)
        names << u'"' + QString::fromUtf16(f.name) + u'"';
    return QStringLiteral("COPY results(run_id, rec_id, %1) FROM STDIN (FORMAT binary)")
        .arg(names.join(u','))
        .toUtf8();
}

bool CopyResults(PGconn* conn, const THistoryBatch& batch, QString& error) {
    TCopy copy(conn);
    if (!copy.Start(ResultCopySql())) {
        error = copy.Error();
        return false;
    }
    TPostgresCopyData& data = copy.Data();
    const QString* text = batch.resultTexts.data();
    const qint64* number = batch.resultNumbers.data();
    bool sent = true;
    for (const qint32 recId : batch.resultRecIds) {
        data.BeginRow(2 + kResultFieldCount);
        data.Add(batch.runId);
        data.Add(qint64(recId));
        for (const TResultFieldDef& f : kResultFields) {
            if (f.isText)
                data.Add(*text++);
            else if (const qint64 n = *number++; n == THistoryBatch::kNullNumber)
                data.AddNull();
            else
                data.Add(n);
        }
        if (!(sent = copy.SendIfFull()))
            break;
    }
    // A failed send still ends the copy, so that the connection is ready for the rollback.
    if (!copy.End() || !sent) {
        error = copy.Error();
        return false;
    }
    return true;
}

// Copies the rows of `values` (`columns` per row, taken in the order `order` gives) after the
// run's id into the columns `sql` names.
bool CopyValues(PGconn* conn, const char* sql, const std::vector<THistoryValue>& values, size_t columns,
                std::initializer_list<size_t> order, qint64 runId, QString& error) {
    TCopy copy(conn);
    if (!copy.Start(sql)) {
        error = copy.Error();
        return false;
    }
    TPostgresCopyData& data = copy.Data();
    bool sent = true;
    for (size_t row = 0; row < values.size() && sent; row += columns) {
        data.BeginRow(1 + int(order.size()));
        data.Add(runId);
        for (const size_t column : order)
            data.Add(values[row + column]);
        sent = copy.SendIfFull();
    }
    if (!copy.End() || !sent) {
        error = copy.Error();
        return false;
    }
    return true;
}

} // namespace

bool PostgresCopyBuiltIn() {
    return true;
}

TPostgresCopyResult CopyBatchToPostgres(const QSqlDatabase& db, const THistoryBatch& batch, QString& error) {
    PGconn* conn = BorrowedConnection(db);
    if (!conn)
        return TPostgresCopyResult::Unavailable;
    const auto failed = [&error] {
        if (error.isEmpty())
            error = QCoreApplication::translate("HistoryPostgres", "the server took no rows");
        return TPostgresCopyResult::Failed;
    };
    if (!batch.resultRecIds.empty() && !CopyResults(conn, batch, error))
        return failed();
    if (!batch.tags.empty() &&
        !CopyValues(conn, "COPY tags(run_id, parent, name, value) FROM STDIN (FORMAT binary)", batch.tags,
                    THistoryBatch::kTagColumns,
                    {THistoryBatch::kTagParent, THistoryBatch::kTagName, THistoryBatch::kTagValue},
                    batch.runId, error))
        return failed();
    if (!batch.log.empty() &&
        !CopyValues(conn, "COPY log(run_id, dt, type, message, exception) FROM STDIN (FORMAT binary)",
                    batch.log, THistoryBatch::kLogColumns,
                    {THistoryBatch::kLogTime, THistoryBatch::kLogType, THistoryBatch::kLogMessage,
                     THistoryBatch::kLogException},
                    batch.runId, error))
        return failed();
    return TPostgresCopyResult::Copied;
}

#else

bool PostgresCopyBuiltIn() {
    return false;
}

TPostgresCopyResult CopyBatchToPostgres(const QSqlDatabase&, const THistoryBatch&, QString&) {
    return TPostgresCopyResult::Unavailable;
}

#endif

TPostgresRows::TPostgresRows(const QSqlDatabase& db) {
#ifdef PK_HAVE_LIBPQ
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (v.isValid() && (qstrcmp(v.typeName(), "pg_conn*") == 0 || qstrcmp(v.typeName(), "PGconn*") == 0))
        conn = *static_cast<PGconn* const*>(v.constData());
    if (conn && PQstatus(conn) != CONNECTION_OK)
        conn = nullptr;
#else
    Q_UNUSED(db);
#endif
}

TPostgresRows::~TPostgresRows() {
#ifdef PK_HAVE_LIBPQ
    PQclear(result);
#endif
}

bool TPostgresRows::Exec(const char* sql, const QList<QByteArray>& params) {
#ifdef PK_HAVE_LIBPQ
    PQclear(result);
    std::vector<const char*> values;
    for (const QByteArray& p : params)
        values.push_back(p.constData());
    result = PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) == PGRES_TUPLES_OK)
        return true;
    error = MessageOf(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    PQclear(result);
    result = nullptr;
    return false;
#else
    Q_UNUSED(sql);
    Q_UNUSED(params);
    return false;
#endif
}

int TPostgresRows::Rows() const {
#ifdef PK_HAVE_LIBPQ
    return result ? PQntuples(result) : 0;
#else
    return 0;
#endif
}

bool TPostgresRows::IsNull(int row, int column) const {
#ifdef PK_HAVE_LIBPQ
    return PQgetisnull(result, row, column) != 0;
#else
    Q_UNUSED(row);
    Q_UNUSED(column);
    return true;
#endif
}

const char* TPostgresRows::Cell(int row, int column) const {
#ifdef PK_HAVE_LIBPQ
    return PQgetvalue(result, row, column);
#else
    Q_UNUSED(row);
    Q_UNUSED(column);
    return "";
#endif
}

int TPostgresRows::Length(int row, int column) const {
#ifdef PK_HAVE_LIBPQ
    return PQgetlength(result, row, column);
#else
    Q_UNUSED(row);
    Q_UNUSED(column);
    return 0;
#endif
}
