#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// SQLite's own interface on a connection that Qt SQL opened, for the bulk inserts of the run
// history: Qt SQL's positional binding costs several times what SQLite does per value. The
// connection stays Qt's (opened, configured and closed by QSqlDatabase); this only borrows its
// handle, on the thread that owns the connection, while Qt has no statement running on it.
class TRawConnection final {
public:
    explicit TRawConnection(const QSqlDatabase& db);
    bool Usable() const { return handle != nullptr; }
    sqlite3* Handle() const { return handle; }
    bool Exec(const char* sql);
    // SQLite's message for the last failing call.
    QString Error() const;

private:
    sqlite3* handle = nullptr;
};

// One prepared statement, finalized with the object. A failed prepare shows at the first Step.
class TRawStatement final {
public:
    TRawStatement(const TRawConnection& connection, const QByteArray& sql);
    ~TRawStatement();
    TRawStatement(const TRawStatement&) = delete;
    TRawStatement& operator=(const TRawStatement&) = delete;

    // Parameters count from 1. Texts are bound without a copy: the value must live until Step.
    void Bind(int index, qint64 value);
    void BindNull(int index);
    // A null text is NULL; SQLite stores the text in the database's encoding.
    void Bind(int index, const QString& text);
    // Runs the statement once and resets it for the next row; false when SQLite refused it.
    bool Step();

    // For a query: steps to its next row; false at the end, where the statement is reset for new
    // parameters, or when SQLite failed (Failed() then says so until the next row is asked for).
    bool NextRow();
    bool Failed() const { return failed; }
    // The cells of the current row, columns counted from 0; a NULL text is a null string.
    qint64 Int(int column) const;
    QString Text(int column) const;
    // The cell's text in UTF-8, valid until the next row; a null view for NULL.
    QByteArrayView Utf8(int column) const;

private:
    sqlite3_stmt* statement = nullptr;
    bool failed = false;
};
