// The history's schema: the versioned steps both databases share, in each database's own
// words, and the migration that runs them when a store opens.

#include "history/HistoryStore.h"
#include "history/SqlTransaction.h"
#include "run/ResultFields.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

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
    QStringList regionAndFacts;
    for (int i = kPhraseMeasuresFieldCount; i < kResultFieldCount; ++i)
        regionAndFacts
            << QStringLiteral("ALTER TABLE results ADD COLUMN %1").arg(column(kResultFields[size_t(i)]));
    for (int i = kFirstSchemaFieldCount; i < kPhraseMeasuresFieldCount; ++i)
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
        // 8: the features of each results page (ads, answers, the blocks around the links): one
        // row per feature and page, the addresses and texts one per line; count and position
        // NULL where there is none (a source that cannot see the features, a side column).
        {
            QStringLiteral(
                "CREATE TABLE features(id {ID}, run_id {INT} NOT NULL, keyword TEXT NOT NULL, engine "
                "TEXT NOT NULL, region TEXT NOT NULL, feature TEXT NOT NULL, count {INT}, position "
                "{INT}, urls TEXT, texts TEXT)"),
            QStringLiteral("CREATE INDEX features_run ON features(run_id)"),
        },
        // 9: the region each result was asked in and its page's facts, empty in the rows
        // stored before them; the region of each result found before its page was measured.
        regionAndFacts + QStringList{QStringLiteral("ALTER TABLE found ADD COLUMN region TEXT")},
        // 10: the positions across runs read a run's results by engine, phrase and position without
        // touching the rows' page texts ({INDEX_URL}: the URL too where an index may hold any text).
        {QStringLiteral(
            "CREATE INDEX results_positions ON results(run_id, engine, keyword, num, region{INDEX_URL})")},
        // 11: the region each posted request was asked in, so that a resumed run of several
        // regions reads each answer into its own; empty in the rows kept before it.
        {QStringLiteral("ALTER TABLE pending_answers ADD COLUMN region TEXT")},
    };
}

} // namespace

QString THistoryStore::Dialect(QString sql) const {
    sql.replace(QStringLiteral("{AUTOID}"), postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                                     : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    sql.replace(QStringLiteral("{ID}"),
                postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY"));
    sql.replace(QStringLiteral("{INT}"), postgres ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER"));
    // PostgreSQL's index entries are limited to about 2,700 bytes, which a long URL exceeds; its rows
    // keep long texts out of line, so reading the URL from the row costs little there.
    sql.replace(QStringLiteral("{INDEX_URL}"), postgres ? QString() : QStringLiteral(", url"));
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
        return Fail(tr("the history database \"%1\" has schema version %2, newer than this program's %3")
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
