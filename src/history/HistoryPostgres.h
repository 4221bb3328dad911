#pragma once

#include "history/HistoryBatch.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

class QSqlDatabase;

// Rows in the binary format of PostgreSQL's COPY ... FROM STDIN (FORMAT binary): a header, per
// row its number of fields and each field as a length and its bytes (numbers as 64-bit integers
// in network order, texts in UTF-8, NULL as length -1), and a trailer. The server takes this
// format without parsing or unescaping anything, so the history's rows go in at the cost of
// their bytes. The fields must match the target columns' types: BIGINT for numbers, TEXT for
// texts, as the history's schema makes them.
//
// Filled by one thread; Take() hands out what is ready to be sent while rows go on being added.
class TPostgresCopyData final {
public:
    TPostgresCopyData();

    void BeginRow(int fields);
    void AddNull();
    void Add(qint64 number);
    // A null text is NULL. PostgreSQL's texts cannot hold U+0000, so each becomes U+FFFD, as an
    // HTML parser makes of one in a page.
    void Add(const QString& text);
    void Add(const THistoryValue& value);
    // Appends the trailer: no row may follow.
    void Finish();

    // The bytes not yet taken.
    qsizetype Size() const { return used; }
    const char* Data() const { return bytes.constData(); }
    // Forgets the bytes so far (after they were sent); the buffer keeps its room.
    void Clear() { used = 0; }

private:
    char* Grow(qsizetype count);
    void AddInt16(qint16 value);
    void AddInt32(qint32 value);

    QByteArray bytes; // bytes [0, used) are filled; the rest is room
    qsizetype used = 0;
    QStringEncoder utf8{QStringEncoder::Utf8};
};

// Whether this program was built with libpq (libpq-dev), so that the history can use COPY on a
// PostgreSQL connection. Without it, the history writes its rows with multi-row INSERTs.
bool PostgresCopyBuiltIn();

enum class TPostgresCopyResult {
    Copied,
    Failed,     // the server refused the rows or the connection broke: `error` says why
    Unavailable // nothing was sent: the caller inserts the rows another way
};

// Writes a batch's result, tag and log rows into the PostgreSQL history with one COPY per table,
// inside the transaction the caller has begun on `db` (Qt's PostgreSQL driver; libpq's handle of
// it is borrowed on the thread that owns the connection, while no query of Qt's runs on it).
// Failed: the caller rolls back. Unavailable: no libpq in this build, another driver, or no
// transaction open and idle.
TPostgresCopyResult CopyBatchToPostgres(const QSqlDatabase& db, const THistoryBatch& batch, QString& error);

struct pg_conn;
struct pg_result;

// A query's rows read through libpq on Qt's PostgreSQL connection (borrowed on the thread that
// owns it, while no query of Qt's runs on it), every cell in PostgreSQL's text form: Qt SQL's
// per-cell values cost many times what libpq does for a large read. The whole result is held
// until the next Exec or the end of the object.
class TPostgresRows final {
public:
    // Unusable without libpq in this build or on another driver: the caller reads through Qt.
    explicit TPostgresRows(const QSqlDatabase& db);
    ~TPostgresRows();
    TPostgresRows(const TPostgresRows&) = delete;
    TPostgresRows& operator=(const TPostgresRows&) = delete;

    bool Usable() const { return conn != nullptr; }
    // Runs `sql` with `params` ($1, $2, ...) as texts; false with Error() when the server refused it.
    bool Exec(const char* sql, const QList<QByteArray>& params);
    QString Error() const { return error; }
    int Rows() const;
    bool IsNull(int row, int column) const;
    // The cell's bytes in UTF-8 (the connection's encoding), and their length.
    const char* Cell(int row, int column) const;
    int Length(int row, int column) const;

private:
    pg_conn* conn = nullptr;
    pg_result* result = nullptr;
    QString error;
};
