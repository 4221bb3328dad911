#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of a test's own: a cluster made with Debian's initdb in a temporary
// folder, started with pg_ctl on a free port of 127.0.0.1 (its unix socket in the same
// folder) and stopped, folder and all, with the object. initdb refuses root, so under root
// the server's programs run as the user "nobody", who then owns the folder.
//
// The superuser User() logs in over TCP with Password() (scram-sha-256), so a wrong password
// is refused as on a real server.
class TestPostgres final {
public:
    TestPostgres();
    ~TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    // Where Debian's PostgreSQL programs are (the newest version); empty when none is installed.
    static QString BinFolder();

    // A port of 127.0.0.1 that nothing listens on right now. The server cannot report a port the
    // system chose for it, so the test asks the system for one (port 0) and hands it over.
    static int FreePort();

    bool Started() const { return started; }
    // Why the server did not start, with the end of its log.
    QString Error() const { return error; }
    int Port() const { return port; }
    static QString User() { return QStringLiteral("pk"); }
    QString Password() const { return password; }

    // Creates the database `name` (a plain word); false and Error() when the server refused.
    bool CreateDatabase(const QString& name);
    // postgresql://pk@127.0.0.1:PORT/NAME, with `withPassword` the password in it too.
    QString Uri(const QString& name, bool withPassword = false) const;

private:
    // Runs one of the server's programs as the server's user; false and Error() on failure.
    bool RunTool(const QString& tool, const QStringList& args, int timeoutMs);

    QTemporaryDir dir;
    QString password;
    int port = 0;
    bool started = false;
    QString error;
};
