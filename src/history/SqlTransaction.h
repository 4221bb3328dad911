#pragma once

#include <QSqlDatabase>

// A transaction on `db` that rolls back on every way out but Commit. Lives on the thread that
// owns the connection, for one block of statements.
class TSqlTransaction final {
public:
    explicit TSqlTransaction(QSqlDatabase& d) : db(d), begun(d.transaction()) {}
    ~TSqlTransaction() {
        if (begun && !committed)
            db.rollback();
    }
    TSqlTransaction(const TSqlTransaction&) = delete;
    TSqlTransaction& operator=(const TSqlTransaction&) = delete;
    bool Begun() const { return begun; }
    bool Commit() { return committed = db.commit(); }

private:
    QSqlDatabase& db;
    bool begun;
    bool committed = false;
};
