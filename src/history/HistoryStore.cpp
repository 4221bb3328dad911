// The history store itself: opening the connection to an SQLite file or a PostgreSQL server
// (migrating its schema, HistorySchema.cpp), marking the runs of dead programs, and the error
// texts every part shares. Writing, reading and deleting runs are in HistoryWrite.cpp,
// HistoryRead.cpp and HistoryDelete.cpp.

#include "history/HistoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <cerrno>
#include <csignal>

namespace {

// How long a write waits for another instance's transaction before it gives up.
constexpr int kBusyTimeoutMsecs = 2000;
// How long connecting to a PostgreSQL server may take before the run goes on without history.
constexpr int kConnectTimeoutSecs = 10;

// The parts of a PostgreSQL URI: postgresql://[user[:password]@][host][:port][/dbname][?k=v&...].
struct TPostgresTarget {
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString database;
    QString options; // libpq keywords, quoted, ';' between them as Qt's driver takes them
    QString error;
};

// The URI's query keys that reach libpq. Others are refused, so that a URI cannot switch on
// something unforeseen; the connect timeout is always the program's own.
bool AllowedPostgresOption(const QString& key) {
    static const QStringList allowed = {QStringLiteral("sslmode"),
                                        QStringLiteral("sslrootcert"),
                                        QStringLiteral("sslcert"),
                                        QStringLiteral("sslkey"),
                                        QStringLiteral("sslcrl"),
                                        QStringLiteral("application_name"),
                                        QStringLiteral("target_session_attrs"),
                                        QStringLiteral("channel_binding")};
    return allowed.contains(key);
}

// libpq's keywords that carry a password: a URI may give them as options (?password=...).
bool IsPasswordOption(const QString& key) {
    return key.compare(u"password", Qt::CaseInsensitive) == 0 ||
           key.compare(u"sslpassword", Qt::CaseInsensitive) == 0;
}

// Such an option's value shows as "***", as a password in the URI's user part does. The options
// are refused, but the message that refuses them shows the URI.
void MaskUriPasswordOptions(QUrl& url) {
    if (!url.hasQuery())
        return;
    QStringList items = url.query(QUrl::FullyEncoded).split(u'&');
    for (QString& item : items) {
        const qsizetype equals = item.indexOf(u'=');
        const QString key = equals < 0 ? item : item.left(equals);
        if (IsPasswordOption(QUrl::fromPercentEncoding(key.toUtf8())))
            item = key + QStringLiteral("=***");
    }
    url.setQuery(items.join(u'&'));
}

// A libpq keyword value in quotes, so that a space or quote inside cannot begin another keyword.
QString QuotedOption(QString value) {
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

TPostgresTarget ParsePostgres(const QString& location) {
    TPostgresTarget t;
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid()) {
        t.error = THistoryStore::tr("not a valid PostgreSQL URI");
        return t;
    }
    t.host = url.host(QUrl::FullyDecoded);
    t.port = url.port(-1);
    t.user = url.userName(QUrl::FullyDecoded);
    t.password = url.password(QUrl::FullyDecoded);
    t.database = url.path(QUrl::FullyDecoded).mid(1);
    QStringList options{QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSecs)};
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == u"host") {
            // A folder of the server's unix socket, as libpq's URIs have it.
            t.host = value;
            continue;
        }
        if (!AllowedPostgresOption(key) || value.contains(u';')) {
            t.error = THistoryStore::tr("the URI option \"%1\" is not supported").arg(key);
            return t;
        }
        options << key + u'=' + QuotedOption(value);
    }
    t.options = options.join(u';');
    return t;
}

bool ProcessAlive(qint64 pid) {
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Qt SQL connection `name` to the server and database of `target`, not yet opened.
QSqlDatabase AddPostgresConnection(const QString& name, const TPostgresTarget& target,
                                   const QString& password) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setUserName(target.user);
    db.setDatabaseName(target.database);
    db.setPassword(password);
    db.setConnectOptions(target.options);
    return db;
}

} // namespace

bool IsPostgresLocation(const QString& location) {
    return location.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

QString ShownHistoryLocation(const QString& location) {
    if (!IsPostgresLocation(location))
        return QFileInfo(location).absoluteFilePath();
    QUrl url(location);
    if (!url.isValid())
        return QStringLiteral("postgresql://***");
    if (!url.password().isEmpty())
        url.setPassword(QStringLiteral("***"));
    MaskUriPasswordOptions(url);
    return url.toString();
}

namespace {

// The states' names as the history stores them, which are also the source texts of the captions.
const char* StateSource(THistoryRunState state) {
    switch (state) {
    case THistoryRunState::Completed:
        return QT_TRANSLATE_NOOP("HistoryStore", "completed");
    case THistoryRunState::Stopped:
        return QT_TRANSLATE_NOOP("HistoryStore", "stopped");
    case THistoryRunState::Incomplete:
        return QT_TRANSLATE_NOOP("HistoryStore", "incomplete");
    case THistoryRunState::Failed:
        return QT_TRANSLATE_NOOP("HistoryStore", "failed");
    case THistoryRunState::Running:
        break;
    }
    return QT_TRANSLATE_NOOP("HistoryStore", "running");
}

} // namespace

QString HistoryRunStateName(THistoryRunState state) {
    return QString::fromLatin1(StateSource(state));
}

QString HistoryRunStateCaption(THistoryRunState state) {
    return QCoreApplication::translate("HistoryStore", StateSource(state));
}

THistoryStore::THistoryStore()
    : connectionName(QStringLiteral("pk-history-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

THistoryStore::~THistoryStore() {
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

bool THistoryStore::Fail(const QString& what, const QString& reason) {
    noSuchRun = false;
    lastError = reason.isEmpty() ? what : what + QStringLiteral(": ") + reason;
    // A server's messages do not repeat the password; this holds should one ever do. A password
    // of a few characters would blot out ordinary words instead.
    if (hiddenSecret.size() >= 4)
        lastError.replace(hiddenSecret, QStringLiteral("***"));
    return false;
}

bool THistoryStore::Fail(TAccess access, const QString& reason) {
    QString what;
    switch (access) {
    case TAccess::Open:
        what = tr("cannot open the history database \"%1\"");
        break;
    case TAccess::Read:
        what = tr("cannot read the history database \"%1\"");
        break;
    case TAccess::Write:
        what = tr("cannot write the history database \"%1\"");
        break;
    case TAccess::Use:
        what = tr("cannot use the history database \"%1\"");
        break;
    }
    return Fail(what.arg(filePath), reason);
}

bool THistoryStore::FailNoSuchRun(qint64 runId) {
    Fail(tr("the history database \"%1\" holds no run %2").arg(filePath).arg(runId), QString());
    noSuchRun = true;
    return false;
}

QString THistoryStore::Reason(const QSqlError& error) {
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

bool THistoryStore::Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    if (!q.exec(sql))
        return Fail(TAccess::Use, Reason(q.lastError()));
    return true;
}

bool THistoryStore::IsOpenAt(const QString& location) const {
    return open && (IsPostgresLocation(location) ? location == openedAt
                                                 : QFileInfo(location).absoluteFilePath() == filePath);
}

bool THistoryStore::Open(const QString& location, const QString& password) {
    open = false;
    openedAt = location;
    filePath = ShownHistoryLocation(location);
    hiddenSecret.clear();
    postgres = IsPostgresLocation(location);
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    if (!(postgres ? OpenPostgres(location, password) : OpenSqlite()))
        return false;
    open = true;
    MarkDeadRunsIncomplete();
    return true;
}

bool THistoryStore::OpenSqlite() {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return Fail(tr("the SQLite driver of Qt (libqt6sql6-sqlite) is not installed"), QString());
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(filePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMsecs));
    if (!db.open())
        return Fail(TAccess::Open, Reason(db.lastError()));
    // A file that is no database fails here, at its first read.
    // Large pages keep a result row with its page text on one page, where 4 KiB pages would
    // chain most of it through overflow pages. It only applies to a file without tables yet,
    // and must come before the write-ahead log is switched on.
    if (!Exec(QStringLiteral("PRAGMA page_size=65536")) || !Exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !Exec(QStringLiteral("PRAGMA synchronous=NORMAL")) || !Migrate()) {
        db.close();
        return false;
    }
    return true;
}

bool THistoryStore::OpenPostgres(const QString& location, const QString& password) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return Fail(tr("the PostgreSQL driver of Qt (libqt6sql6-psql) is not installed"), QString());
    const TPostgresTarget target = ParsePostgres(location);
    if (!target.error.isEmpty())
        return Fail(TAccess::Open, target.error);
    // Without a password here, libpq itself takes PGPASSWORD or the matching ~/.pgpass line.
    hiddenSecret = target.password.isEmpty() ? password : target.password;
    QSqlDatabase db = AddPostgresConnection(connectionName, target, hiddenSecret);
    if (!db.open())
        return Fail(TAccess::Open, Reason(db.lastError()));
    // Quiet notices ("relation already exists, skipping") stay out of the program's output.
    if (!Exec(QStringLiteral("SET client_min_messages TO WARNING"))) {
        db.close();
        return false;
    }
    // Page texts are large: LZ4 compresses them several times faster than the server's default,
    // where the server was built with it (PostgreSQL 14 and later). Without it, the default.
    QSqlQuery(db).exec(QStringLiteral("SET default_toast_compression TO lz4"));
    if (!Migrate()) {
        db.close();
        return false;
    }
    return true;
}

bool THistoryStore::OpenReader(const QString& name) const {
    QSqlDatabase db;
    if (postgres) {
        const TPostgresTarget target = ParsePostgres(openedAt);
        if (!target.error.isEmpty())
            return false;
        db = AddPostgresConnection(name, target, hiddenSecret);
        if (!db.open())
            return false;
        // This connection only reads: the server refuses any write made on it by mistake.
        return QSqlQuery(db).exec(QStringLiteral("SET default_transaction_read_only TO on"));
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(filePath);
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMsecs));
    return db.open();
}

void THistoryStore::MarkDeadRunsIncomplete() {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QSqlQuery q(db);
    // A queue's run belongs to all its workers, not to the one that created it: it ends when
    // its queue is done, however many of them die.
    q.prepare(QStringLiteral(
        "SELECT id, pid FROM runs WHERE state = ? AND host = ? AND id NOT IN (SELECT run_id FROM queues)"));
    q.addBindValue(static_cast<int>(THistoryRunState::Running));
    q.addBindValue(QSysInfo::machineHostName());
    if (!q.exec())
        return;
    QList<qint64> dead;
    while (q.next()) {
        if (!ProcessAlive(q.value(1).toLongLong()))
            dead << q.value(0).toLongLong();
    }
    q.finish();
    for (const qint64 id : dead) {
        QSqlQuery u(db);
        u.prepare(QStringLiteral("UPDATE runs SET state = ? WHERE id = ? AND state = ?"));
        u.addBindValue(static_cast<int>(THistoryRunState::Incomplete));
        u.addBindValue(id);
        u.addBindValue(static_cast<int>(THistoryRunState::Running));
        u.exec(); // a read-only file keeps them running; the list still shows them
    }
}
