#include "history/HistorySqlite.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

TRawConnection::TRawConnection(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        handle = *static_cast<sqlite3* const*>(v.constData());
}

bool TRawConnection::Exec(const char* sql) {
    return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString TRawConnection::Error() const {
    return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
}

TRawStatement::TRawStatement(const TRawConnection& connection, const QByteArray& sql) {
    if (sqlite3_prepare_v2(connection.Handle(), sql.constData(), int(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        statement = nullptr;
}

TRawStatement::~TRawStatement() {
    sqlite3_finalize(statement);
}

void TRawStatement::Bind(int index, qint64 value) {
    sqlite3_bind_int64(statement, index, value);
}

void TRawStatement::BindNull(int index) {
    sqlite3_bind_null(statement, index);
}

void TRawStatement::Bind(int index, const QString& text) {
    if (text.isNull())
        sqlite3_bind_null(statement, index);
    else
        sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                            SQLITE_STATIC);
}

bool TRawStatement::Step() {
    if (!statement)
        return false;
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool TRawStatement::NextRow() {
    failed = !statement;
    if (failed)
        return false;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    failed = rc != SQLITE_DONE;
    sqlite3_reset(statement);
    return false;
}

qint64 TRawStatement::Int(int column) const {
    return sqlite3_column_int64(statement, column);
}

QString TRawStatement::Text(int column) const {
    const void* text = sqlite3_column_text16(statement, column);
    if (!text)
        return QString();
    return QString(static_cast<const QChar*>(text), sqlite3_column_bytes16(statement, column) / 2);
}

QByteArrayView TRawStatement::Utf8(int column) const {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text)
        return QByteArrayView();
    return QByteArrayView(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, column));
}
