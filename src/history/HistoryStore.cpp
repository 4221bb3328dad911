#include "history/HistoryStore.h"

#include "advice/TermsTables.h"
#include "history/HistoryPostgres.h"
#include "history/HistorySql.h"
#include "history/HistorySqlite.h"
#include "history/SqlTransaction.h"
#include "platform/log/LogData.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

// How long a write waits for another instance's transaction before it gives up.
constexpr int kBusyTimeoutMsecs = 2000;
// How long connecting to a PostgreSQL server may take before the run goes on without history.
constexpr int kConnectTimeoutSecs = 10;
// The key of the PostgreSQL advisory lock that lets one program at a time migrate the schema.
constexpr qint64 kMigrationLockKey = 0x506b4869737400;

// The steps that take the schema from one version to the next: step i makes version i + 1.
// Each is a list of statements in dialect words ({ID}: an integer primary key that numbers
// itself, {AUTOID}: one that never reuses a number, {INT}: a 64-bit integer, {BLOB}: bytes), so one step
// serves SQLite and PostgreSQL alike. A new version appends a step (an ALTER TABLE ... ADD COLUMN works on
// both) and raises THistoryStore::kSchemaVersion; steps never change once released.
QList<QStringList> MigrationSteps() {
    // Returns a QString, not the builder: a builder would refer to the lambda's temporaries.
    const auto column = [](const TResultFieldDef& f) -> QString {
        const QString type = f.isText ? QStringLiteral(" TEXT") : QStringLiteral(" {INT}");
        return u'"' + QString::fromUtf16(f.name) + u'"' + type;
    };
    // Version 1's result columns are frozen: a field added later comes with a step of its own,
    // so that old and new databases end with the same columns.
    QStringList resultColumns;
    for (int i = 0; i < kFirstSchemaFieldCount; ++i)
        resultColumns << column(kResultFields[size_t(i)]);
    QStringList phraseMeasures;
    for (int i = kFirstSchemaFieldCount; i < kResultFieldCount; ++i)
        phraseMeasures
            << QStringLiteral("ALTER TABLE results ADD COLUMN %1").arg(column(kResultFields[size_t(i)]));
    return {
        // 1: runs, their result rows, tag pairs and log rows.
        {
            QStringLiteral("CREATE TABLE runs(id {AUTOID}, started {INT} NOT NULL, finished {INT}, state "
                           "{INT} NOT NULL, phrases TEXT NOT NULL, sources TEXT NOT NULL, yandex_name TEXT "
                           "NOT NULL, settings TEXT NOT NULL, host TEXT NOT NULL, pid {INT} NOT NULL)"),
            QStringLiteral("CREATE TABLE results(id {ID}, run_id {INT} NOT NULL, rec_id {INT} NOT NULL, %1)")
                .arg(resultColumns.join(u',')),
            QStringLiteral("CREATE INDEX results_run ON results(run_id, rec_id)"),
            QStringLiteral(
                "CREATE TABLE tags(id {ID}, run_id {INT} NOT NULL, parent {INT}, name TEXT, value TEXT)"),
            QStringLiteral("CREATE INDEX tags_run ON tags(run_id)"),
            QStringLiteral("CREATE TABLE log(id {ID}, run_id {INT} NOT NULL, dt {INT}, type {INT}, message "
                           "TEXT, exception TEXT)"),
            QStringLiteral("CREATE INDEX log_run ON log(run_id)"),
        },
        // 2: each phrase's frequency from the phrase list ("PHRASE<TAB>123"), a JSON array
        // parallel to the phrases; NULL when the list gave none.
        {QStringLiteral("ALTER TABLE runs ADD COLUMN frequencies TEXT")},
        // 3: the phrase measures, empty in the rows stored before them; and the user's own pages.
        phraseMeasures +
            QStringList{QStringLiteral("CREATE TABLE my_pages(id {ID}, run_id {INT} NOT NULL, keyword "
                                       "TEXT NOT NULL, url TEXT NOT NULL, respcode {INT}, error "
                                       "TEXT, measures TEXT)"),
                        QStringLiteral("CREATE INDEX my_pages_run ON my_pages(run_id)")},
        // 4: the requests a deferred source posted and has not read yet, for a resumed run.
        {QStringLiteral(
             "CREATE TABLE pending_answers(id {ID}, run_id {INT} NOT NULL, source TEXT NOT NULL, "
             "engine TEXT NOT NULL, phrase TEXT NOT NULL, page {INT} NOT NULL, provider_id TEXT NOT "
             "NULL, submitted {INT} NOT NULL)"),
         QStringLiteral("CREATE INDEX pending_answers_run ON pending_answers(run_id, source)")},
        // 5: what a resumed run needs: the settings that shaped the run (no credentials), each
        // result an engine found before its page was measured, and each phrase an engine was
        // done with.
        {
            QStringLiteral("ALTER TABLE runs ADD COLUMN resume_settings TEXT"),
            QStringLiteral("CREATE TABLE found(id {ID}, run_id {INT} NOT NULL, engine TEXT NOT NULL, keyword "
                           "TEXT NOT NULL, num {INT} NOT NULL, url TEXT, title TEXT, descr TEXT)"),
            QStringLiteral("CREATE INDEX found_run ON found(run_id)"),
            QStringLiteral("CREATE TABLE asked(id {ID}, run_id {INT} NOT NULL, engine TEXT NOT NULL, keyword "
                           "TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX asked_run ON asked(run_id)"),
        },
        // 6: the answers of the search APIs for reuse, found by the digest of their key (whose
        // parts are kept beside it, every secret masked); shared by all runs.
        {QStringLiteral(
            "CREATE TABLE answers(digest TEXT PRIMARY KEY, source TEXT NOT NULL, endpoint TEXT NOT "
            "NULL, request TEXT NOT NULL, phrase TEXT NOT NULL, page {INT} NOT NULL, region TEXT NOT "
            "NULL, language TEXT NOT NULL, device TEXT NOT NULL, status {INT} NOT NULL, body {BLOB} "
            "NOT NULL, stored {INT} NOT NULL)")},
        // 7: runs spread over several workers: a queue per run, its phrases with their claims
        // and leases, and the workers that took part.
        {
            QStringLiteral("CREATE TABLE queues(id {AUTOID}, name TEXT NOT NULL, run_id {INT} NOT NULL, "
                           "phrases_digest TEXT NOT NULL, next_rec_id {INT} NOT NULL, completed {INT} NOT "
                           "NULL)"),
            QStringLiteral("CREATE INDEX queues_name ON queues(name, completed)"),
            QStringLiteral("CREATE TABLE queue_items(id {ID}, queue_id {INT} NOT NULL, position {INT} NOT "
                           "NULL, phrase TEXT NOT NULL, state {INT} NOT NULL, claim {INT}, worker {INT}, "
                           "lease_until {INT}, finished {INT})"),
            QStringLiteral("CREATE INDEX queue_items_queue ON queue_items(queue_id, state, position)"),
            QStringLiteral("CREATE INDEX queue_items_claim ON queue_items(claim)"),
            QStringLiteral("CREATE TABLE queue_workers(id {ID}, queue_id {INT} NOT NULL, host TEXT NOT NULL, "
                           "pid {INT} NOT NULL, started {INT} NOT NULL, last_seen {INT} NOT NULL, phrases "
                           "{INT} NOT NULL)"),
        },
    };
}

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
        t.error = QStringLiteral("not a valid PostgreSQL URI");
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
            t.error = QStringLiteral("the URI option \"%1\" is not supported").arg(key);
            return t;
        }
        options << key + u'=' + QuotedOption(value);
    }
    t.options = options.join(u';');
    return t;
}

QString JsonOf(const QStringList& list) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

QStringList ListOf(const QString& json) {
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array())
        out << v.toString();
    return out;
}

QString JsonOf(const QList<QPair<QString, QString>>& pairs) {
    QJsonArray array;
    for (const auto& [name, value] : pairs)
        array.append(QJsonArray{name, value});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// NULL when no phrase has a frequency, so that a list without any costs nothing.
QVariant JsonOf(const QList<std::optional<qint64>>& frequencies) {
    if (std::none_of(frequencies.begin(), frequencies.end(), [](const auto& f) { return f.has_value(); }))
        return QVariant();
    QJsonArray array;
    for (const std::optional<qint64>& f : frequencies)
        array.append(f ? QJsonValue(*f) : QJsonValue());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<std::optional<qint64>> FrequenciesOf(const QVariant& json) {
    QList<std::optional<qint64>> out;
    if (json.isNull())
        return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toString().toUtf8()).array())
        out.append(v.isDouble() ? std::optional<qint64>(v.toInteger()) : std::nullopt);
    return out;
}

QList<QPair<QString, QString>> PairsOf(const QString& json) {
    QList<QPair<QString, QString>> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array())
        out.append({v.toArray().at(0).toString(), v.toArray().at(1).toString()});
    return out;
}

QDateTime TimeOf(const QVariant& msecs) {
    return msecs.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(msecs.toLongLong());
}

QVariant MsecsOf(const QDateTime& dt) {
    return dt.isValid() ? QVariant(dt.toMSecsSinceEpoch()) : QVariant();
}

// SQLite's own words ("database is locked", "file is not a database") when it gave any.
QString Reason(const QSqlError& error) {
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

bool ProcessAlive(qint64 pid) {
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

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
    return url.toString();
}

QString HistoryRunStateName(THistoryRunState state) {
    switch (state) {
    case THistoryRunState::Completed:
        return QStringLiteral("completed");
    case THistoryRunState::Stopped:
        return QStringLiteral("stopped");
    case THistoryRunState::Incomplete:
        return QStringLiteral("incomplete");
    case THistoryRunState::Failed:
        return QStringLiteral("failed");
    case THistoryRunState::Running:
        break;
    }
    return QStringLiteral("running");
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
    lastError = reason.isEmpty() ? what : what + QStringLiteral(": ") + reason;
    // A server's messages do not repeat the password; this holds should one ever do. A password
    // of a few characters would blot out ordinary words instead.
    if (hiddenSecret.size() >= 4)
        lastError.replace(hiddenSecret, QStringLiteral("***"));
    return false;
}

bool THistoryStore::Fail(TAccess access, const QString& reason) {
    QString verb;
    switch (access) {
    case TAccess::Open:
        verb = QStringLiteral("open");
        break;
    case TAccess::Read:
        verb = QStringLiteral("read");
        break;
    case TAccess::Write:
        verb = QStringLiteral("write");
        break;
    case TAccess::Use:
        verb = QStringLiteral("use");
        break;
    }
    return Fail(QStringLiteral("cannot %1 the history database \"%2\"").arg(verb, filePath), reason);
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
        return Fail(QStringLiteral("the SQLite driver of Qt (libqt6sql6-sqlite) is not installed"),
                    QString());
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
        return Fail(QStringLiteral("the PostgreSQL driver of Qt (libqt6sql6-psql) is not installed"),
                    QString());
    const TPostgresTarget target = ParsePostgres(location);
    if (!target.error.isEmpty())
        return Fail(TAccess::Open, target.error);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setUserName(target.user);
    db.setDatabaseName(target.database);
    // Without a password here, libpq itself takes PGPASSWORD or the matching ~/.pgpass line.
    hiddenSecret = target.password.isEmpty() ? password : target.password;
    db.setPassword(hiddenSecret);
    db.setConnectOptions(target.options);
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

QString THistoryStore::Dialect(QString sql) const {
    sql.replace(QStringLiteral("{AUTOID}"), postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                                     : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    sql.replace(QStringLiteral("{ID}"),
                postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY"));
    sql.replace(QStringLiteral("{INT}"), postgres ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER"));
    sql.replace(QStringLiteral("{BLOB}"), postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
    return sql;
}

bool THistoryStore::Migrate() {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // All steps run in one transaction, so a database is never left between two versions. On
    // PostgreSQL programs on several machines may open a fresh database at once: the advisory
    // lock makes the second wait for the first and then find the schema made.
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(TAccess::Write, Reason(db.lastError()));
    if (postgres &&
        (!Exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLockKey)) ||
         !Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)"))))
        return false;
    QSqlQuery q(db);
    if (!q.exec(postgres ? QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version")
                         : QStringLiteral("PRAGMA user_version")) ||
        !q.next())
        return Fail(TAccess::Read, Reason(q.lastError()));
    const int version = q.value(0).toInt();
    q.finish();
    if (version > kSchemaVersion)
        return Fail(QStringLiteral("the history database \"%1\" has schema version %2, newer than this "
                                   "program's %3")
                        .arg(filePath)
                        .arg(version)
                        .arg(kSchemaVersion),
                    QString());
    if (version < kSchemaVersion) {
        const QList<QStringList> steps = MigrationSteps();
        Q_ASSERT(steps.size() == kSchemaVersion);
        for (int step = version; step < kSchemaVersion; ++step) {
            for (const QString& sql : steps[step]) {
                if (!Exec(Dialect(sql)))
                    return false;
            }
        }
        const bool stamped = postgres
                                 ? Exec(QStringLiteral("DELETE FROM schema_version")) &&
                                       Exec(QStringLiteral("INSERT INTO schema_version(version) VALUES(%1)")
                                                .arg(kSchemaVersion))
                                 : Exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
        if (!stamped)
            return false;
    }
    if (!tx.Commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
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
    if (!q.exec() || (postgres && !q.next())) {
        Fail(TAccess::Write, Reason(q.lastError()));
        return std::nullopt;
    }
    // Qt's PostgreSQL driver knows no last insert id of a serial column: RETURNING gives it.
    return postgres ? q.value(0).toLongLong() : q.lastInsertId().toLongLong();
}

bool THistoryStore::AppendBatch(const THistoryBatch& batch) {
    if (batch.IsEmpty())
        return true;
    return postgres ? AppendBatchPostgres(batch) : AppendBatchSqlite(batch);
}

bool THistoryStore::AppendBatchSqlite(const THistoryBatch& batch) {
    TRawConnection raw(QSqlDatabase::database(connectionName, false));
    if (!raw.Usable())
        return Fail(TAccess::Write, QStringLiteral("the connection gives no SQLite handle"));
    if (!raw.Exec("BEGIN"))
        return Fail(TAccess::Write, raw.Error());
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
        const QString* text = batch.resultTexts.data();
        const qint64* number = batch.resultNumbers.data();
        for (const qint32 recId : batch.resultRecIds) {
            insert.Bind(1, batch.runId);
            insert.Bind(2, recId);
            for (int f = 0; f < kResultFieldCount; ++f) {
                if (kResultFields[size_t(f)].isText)
                    insert.Bind(3 + f, *text++);
                else if (const qint64 n = *number++; n == THistoryBatch::kNullNumber)
                    insert.BindNull(3 + f);
                else
                    insert.Bind(3 + f, n);
            }
            if (!insert.Step())
                return fail();
        }
    }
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
    if (!raw.Exec("COMMIT"))
        return fail();
    return true;
}

bool THistoryStore::AppendBatchPostgres(const THistoryBatch& batch) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(TAccess::Write, Reason(db.lastError()));
    // COPY where this build has libpq: the multi-row INSERTs below cost the driver a text literal
    // per value and the server the parsing of it.
    QString copyError;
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
        const auto value = [&](size_t row, int column) -> QVariant {
            if (column == 0)
                return batch.runId;
            if (column == 1)
                return qint64(batch.resultRecIds[row]);
            const int f = column - 2;
            if (kResultFields[size_t(f)].isText) {
                const QString& text = batch.resultTexts[row * size_t(texts) + size_t(slot[size_t(f)])];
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
        constexpr size_t kOrder[] = {THistoryBatch::kTagParent, THistoryBatch::kTagName,
                                     THistoryBatch::kTagValue};
        const auto value = [&](size_t row, int column) -> QVariant {
            if (column == 0)
                return batch.runId;
            return VariantOf(batch.tags[row * THistoryBatch::kTagColumns + kOrder[column - 1]]);
        };
        if (!InsertRows(db, QStringLiteral("INSERT INTO tags(run_id, parent, name, value)"), 4,
                        batch.tags.size() / THistoryBatch::kTagColumns, value, error))
            return Fail(TAccess::Write, Reason(error));
    }
    if (!batch.log.empty()) {
        const auto value = [&](size_t row, int column) -> QVariant {
            if (column == 0)
                return batch.runId;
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

std::optional<QList<THistoryRunInfo>> THistoryStore::ListRuns() {
    return ReadRuns(std::nullopt);
}

std::optional<THistoryRunInfo> THistoryStore::Run(qint64 runId) {
    const auto runs = ReadRuns(runId);
    if (!runs)
        return std::nullopt;
    if (runs->isEmpty()) {
        Fail(QStringLiteral("the history database \"%1\" holds no run %2").arg(filePath).arg(runId),
             QString());
        return std::nullopt;
    }
    return runs->front();
}

std::optional<QList<THistoryRunInfo>> THistoryStore::ReadRuns(std::optional<qint64> runId) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // The columns of the run query, in its order.
    constexpr int kId = 0, kStarted = 1, kFinished = 2, kState = 3, kPhrases = 4, kSources = 5,
                  kYandexName = 6, kSettings = 7, kLogCount = 8;
    QSqlQuery q(db);
    constexpr int kFirstError = 9, kFrequencies = 10;
    q.prepare(QStringLiteral("SELECT id, started, finished, state, phrases, sources, yandex_name, settings, "
                             "(SELECT COUNT(*) FROM log WHERE log.run_id = runs.id), "
                             "(SELECT message || CASE WHEN COALESCE(exception, '') = '' THEN '' "
                             "ELSE ': ' || exception END FROM log WHERE log.run_id = runs.id AND type = %1 "
                             "ORDER BY id LIMIT 1), frequencies FROM runs%2 ORDER BY id")
                  .arg(int(lmtError))
                  .arg(runId ? QStringLiteral(" WHERE id = ?") : QString()));
    if (runId)
        q.addBindValue(*runId);
    if (!q.exec()) {
        Fail(TAccess::Read, Reason(q.lastError()));
        return std::nullopt;
    }
    QList<THistoryRunInfo> runs;
    while (q.next()) {
        THistoryRunInfo info;
        info.id = q.value(kId).toLongLong();
        info.started = TimeOf(q.value(kStarted));
        info.finished = TimeOf(q.value(kFinished));
        info.state = static_cast<THistoryRunState>(q.value(kState).toInt());
        info.phrases = ListOf(q.value(kPhrases).toString());
        info.sources = PairsOf(q.value(kSources).toString());
        info.yandexName = q.value(kYandexName).toString();
        info.settingsJson = q.value(kSettings).toString();
        info.logCount = q.value(kLogCount).toInt();
        info.firstError = q.value(kFirstError).toString();
        info.frequencies = FrequenciesOf(q.value(kFrequencies));
        runs << info;
    }
    q.finish();
    if (runs.isEmpty())
        return runs;
    constexpr int kCountRunId = 0, kCountEngine = 1, kCountRows = 2;
    QSqlQuery counts(db);
    // Engines in the order of their code points, as SQLite compares texts, whatever the
    // server's collation.
    counts.prepare(QStringLiteral("SELECT run_id, engine, COUNT(*) FROM results%1 GROUP BY run_id, engine "
                                  "ORDER BY run_id, engine%2 DESC")
                       .arg(runId ? QStringLiteral(" WHERE run_id = ?") : QString(),
                            postgres ? QStringLiteral(" COLLATE \"C\"") : QString()));
    if (runId)
        counts.addBindValue(*runId);
    if (!counts.exec()) {
        Fail(TAccess::Read, Reason(counts.lastError()));
        return std::nullopt;
    }
    QHash<qint64, qsizetype> index;
    for (qsizetype i = 0; i < runs.size(); ++i)
        index.insert(runs[i].id, i);
    while (counts.next()) {
        const auto it = index.constFind(counts.value(kCountRunId).toLongLong());
        if (it == index.cend())
            continue;
        THistoryRunInfo& info = runs[*it];
        info.resultsPerEngine.append(
            {counts.value(kCountEngine).toString(), counts.value(kCountRows).toInt()});
        info.resultCount += counts.value(kCountRows).toInt();
    }
    return runs;
}

bool THistoryStore::LoadRun(qint64 runId, TMemTable& main, TMemTable& tag, TMemTable& log, bool mainOnly) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    main.Close();
    main.Open();
    tag.Close();
    tag.Open();
    log.Close();
    log.Open();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM results WHERE run_id = ? ORDER BY rec_id").arg(ResultColumns()));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Read, Reason(q.lastError()));
    QVariantList values;
    while (q.next()) {
        values.clear();
        for (int f = 0; f < kResultFieldCount; ++f)
            values << q.value(f);
        main.AppendRecord(values);
    }
    if (mainOnly)
        return true;
    q.prepare(QStringLiteral("SELECT name, value, parent FROM tags WHERE run_id = ? ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Read, Reason(q.lastError()));
    while (q.next())
        tag.AppendRecord({q.value(0), q.value(1), q.value(2)});
    q.prepare(QStringLiteral("SELECT dt, type, message, exception FROM log WHERE run_id = ? ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Read, Reason(q.lastError()));
    while (q.next())
        log.AppendRecord({TimeOf(q.value(0)), q.value(1), q.value(2), q.value(3)});
    return true;
}

bool THistoryStore::DeleteRun(qint64 runId) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(TAccess::Write, Reason(db.lastError()));
    for (const char* table : {"results", "tags", "log", "my_pages", "pending_answers", "found", "asked"}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE run_id = ?").arg(QLatin1String(table)));
        q.addBindValue(runId);
        if (!q.exec())
            return Fail(TAccess::Write, Reason(q.lastError()));
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM runs WHERE id = ?"));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Write, Reason(q.lastError()));
    if (!tx.Commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
}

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
        for (int m = 0; m < kBriefMeasureCount; ++m) {
            if (const auto& v = it->values[size_t(m)])
                measures.insert(BriefMeasureName(m), *v);
        }
        if (it->terms)
            measures.insert(QStringLiteral("terms"), PageTermsJson(*it->terms));
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO my_pages(run_id, keyword, url, respcode, error, measures) "
                                      "VALUES(?, ?, ?, ?, ?, ?)"));
        insert.addBindValue(runId);
        insert.addBindValue(it.key());
        insert.addBindValue(it->url);
        insert.addBindValue(it->failed ? -1 : 200);
        insert.addBindValue(it->error);
        insert.addBindValue(QString::fromUtf8(QJsonDocument(measures).toJson(QJsonDocument::Compact)));
        if (!insert.exec())
            return Fail(TAccess::Write, Reason(insert.lastError()));
    }
    if (!tx.Commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
}

std::optional<QHash<QString, TMyPage>> THistoryStore::MyPages(qint64 runId) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.prepare(QStringLiteral("SELECT keyword, url, respcode, error, measures FROM my_pages WHERE run_id = ? "
                             "ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec()) {
        Fail(TAccess::Read, Reason(q.lastError()));
        return std::nullopt;
    }
    QHash<QString, TMyPage> pages;
    while (q.next()) {
        TMyPage page;
        page.url = q.value(1).toString();
        page.failed = q.value(2).toInt() != 200;
        page.error = q.value(3).toString();
        const QJsonObject measures = QJsonDocument::fromJson(q.value(4).toString().toUtf8()).object();
        for (auto m = measures.constBegin(); m != measures.constEnd(); ++m) {
            const int measure = BriefMeasureOf(m.key());
            if (measure >= 0 && m.value().isDouble())
                page.values[size_t(measure)] = m.value().toDouble();
        }
        page.terms = PageTermsFromJson(measures.value(QStringLiteral("terms")).toObject());
        pages.insert(q.value(0).toString(), page);
    }
    return pages;
}
