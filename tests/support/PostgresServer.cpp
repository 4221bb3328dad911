#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVersionNumber>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString Tail(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll().right(2000));
}

} // namespace

int TestPostgres::FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString TestPostgres::BinFolder() {
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        const QVersionNumber number = QVersionNumber::fromString(version);
        if (QFile::exists(bin + QStringLiteral("/initdb")) &&
            QFile::exists(bin + QStringLiteral("/pg_ctl")) && (best.isEmpty() || number > bestVersion)) {
            best = bin;
            bestVersion = number;
        }
    }
    return best;
}

bool TestPostgres::RunTool(const QString& tool, const QStringList& args, int timeoutMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = BinFolder() + u'/' + tool;
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), program} +
                    args);
    else
        p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        error = tool + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

TestPostgres::TestPostgres() : password(QUuid::createUuid().toString(QUuid::Id128)) {
    if (BinFolder().isEmpty()) {
        error = QStringLiteral("PostgreSQL is not installed (Debian's postgresql)");
        return;
    }
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder");
        return;
    }
    const QString pwFile = dir.filePath(QStringLiteral("pw"));
    {
        QFile f(pwFile);
        if (!f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            error = QStringLiteral("cannot write the password file");
            return;
        }
        f.write(password.toUtf8() + '\n');
    }
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody ||
            ::chown(QFile::encodeName(dir.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0 ||
            ::chown(QFile::encodeName(pwFile).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            error = QStringLiteral("cannot hand the temporary folder to the user nobody");
            return;
        }
    }
    const QString data = dir.filePath(QStringLiteral("data"));
    if (!RunTool(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), User(),
                  QStringLiteral("--pwfile=") + pwFile, QStringLiteral("--auth-local=trust"),
                  QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                 120000))
        return;
    // A port taken between the probe and the start makes pg_ctl fail: another probe then.
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        port = FreePort();
        const QString options = QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -F -c shared_buffers=16MB "
                                               "-c max_connections=40")
                                    .arg(port)
                                    .arg(dir.path());
        started = RunTool(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), data, QStringLiteral("-l"),
                           dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-t"),
                           QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                          90000);
    }
    if (!started) {
        error += QStringLiteral("\n") + Tail(dir.filePath(QStringLiteral("log")));
        return;
    }
    // A test that crashes or is killed never reaches the destructor: a watchman outlives it and
    // stops the server once the test's process is gone, and removes the folder then.
    const QString watch =
        QStringLiteral("while [ -d /proc/%1 ]; do sleep 1; done; \"$0\" -D \"$1\" -m immediate "
                       "-w stop >/dev/null 2>&1; rm -rf \"$2\"")
            .arg(QCoreApplication::applicationPid());
    const QStringList watchArgs{QStringLiteral("-c"), watch, BinFolder() + QStringLiteral("/pg_ctl"), data,
                                dir.path()};
    if (::geteuid() == 0)
        QProcess::startDetached(QStringLiteral("runuser"),
                                QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                            QStringLiteral("--"), QStringLiteral("sh")} +
                                    watchArgs);
    else
        QProcess::startDetached(QStringLiteral("sh"), watchArgs);
}

TestPostgres::~TestPostgres() {
    if (started)
        RunTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                60000);
}

bool TestPostgres::CreateDatabase(const QString& name) {
    const QString connection = QStringLiteral("test-postgres-admin");
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port);
        db.setUserName(User());
        db.setPassword(password);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            made = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
            if (!made)
                error = q.lastError().text();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return made;
}

QString TestPostgres::Uri(const QString& name, bool withPassword) const {
    return QStringLiteral("postgresql://%1%2@127.0.0.1:%3/%4")
        .arg(User(), withPassword ? u':' + password : QString())
        .arg(port)
        .arg(name);
}
