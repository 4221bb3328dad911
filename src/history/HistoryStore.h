#pragma once

#include "analysis/Brief.h"
#include "analysis/Positions.h"
#include "collect/sources/ApiCall.h"
#include "collect/sources/PendingAnswers.h"
#include "history/HistoryBatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlError;
class TMemTable;
struct TRunProgress;

// How a stored run ended. Running: still being written, or its program died; the next open
// by a program on the same host turns the latter into Incomplete.
// Failed: it ran out without a single result (see TRunEnd::Failed).
enum class THistoryRunState : int { Running = 0, Completed = 1, Stopped = 2, Incomplete = 3, Failed = 4 };

// "completed", "stopped", "incomplete", "failed", "running", as the history and --history write them.
QString HistoryRunStateName(THistoryRunState state);
// The state as the window and the messages name it, in the language in force.
QString HistoryRunStateCaption(THistoryRunState state);

// What a run is known by before any row arrives.
struct THistoryRunStart {
    QDateTime started;
    QStringList phrases;
    // Each engine's display name and where its results come from ("html": the result page).
    QList<QPair<QString, QString>> sources;
    QString yandexName;   // the Yandex parser's name, which the export's averages need
    QString settingsJson; // a snapshot of the settings, without any secret
    // Per phrase its frequency from the phrase line, none where it had none. Last and
    // defaulted, so a start written without it stays complete.
    QList<std::optional<qint64>> frequencies = {};
    // The settings a resumed run is made with (StoredRunSettingsJson); empty keeps none.
    QString resumeSettings = {};
};

// One line of the run list.
struct THistoryRunInfo {
    qint64 id = 0;
    QDateTime started;
    QDateTime finished; // invalid while running or when the program died
    THistoryRunState state = THistoryRunState::Running;
    QStringList phrases;
    QList<std::optional<qint64>> frequencies; // empty for runs stored before frequencies were kept
    QList<QPair<QString, QString>> sources;
    QString yandexName;
    QString settingsJson;
    QList<QPair<QString, int>> resultsPerEngine; // engine value and its rows, descending by engine
    int resultCount = 0;
    int failedCount = 0; // result rows whose page failed (no status, or 400 and above)
    int logCount = 0;
    int errorCount = 0; // error rows of its log
    QString firstError; // the first error row of its log ("message: error text"), if any
};

// Whether a [History] Database value names a PostgreSQL database (a postgresql:// or
// postgres:// URI) rather than an SQLite file.
bool IsPostgresLocation(const QString& location);

// A [History] Database value as it may be shown or logged: a URI with its password as "***",
// a file path made absolute.
QString ShownHistoryLocation(const QString& location);

// The history database: one SQLite file (write-ahead log, so several program instances may
// share it) or one PostgreSQL database (several machines' programs share it), holding runs,
// their result rows with tag pairs, and their event-log rows. Both carry the same schema with
// a version (SQLite: PRAGMA user_version; PostgreSQL: the table schema_version), migrated
// forward on open through the same steps.
//
// One object owns one connection and is used from the thread that opened it (the GUI thread
// in the program). Every failing call returns false or nothing and leaves the reason in
// LastError(); the caller decides whether to go on without history.
//
// Its parts are files of their own: HistoryStore.cpp opens the connection, HistorySchema.cpp
// holds the schema steps, HistoryWrite.cpp, HistoryRead.cpp and HistoryDelete.cpp write, read
// and delete runs, and the answer cache, pending answers, resumed runs and the results pages'
// features have theirs (AnswerStore.cpp, HistoryPending.cpp, HistoryResume.cpp,
// HistoryFeatures.cpp).
class THistoryStore final {
    Q_DECLARE_TR_FUNCTIONS(THistoryStore)

public:
    static constexpr int kSchemaVersion = 11;

    THistoryStore();
    ~THistoryStore();
    THistoryStore(const THistoryStore&) = delete;
    THistoryStore& operator=(const THistoryStore&) = delete;

    // Opens (creating the file and its folder if needed), migrates, and marks the runs of dead
    // programs of this host incomplete. A file that is no database, a newer schema, a lock held
    // beyond the busy timeout, a server that does not answer within 10 s or refuses the login:
    // false. `password` is for a PostgreSQL URI without one of its own; without either, libpq
    // looks at PGPASSWORD and ~/.pgpass.
    bool Open(const QString& location, const QString& password = QString());
    bool IsOpen() const { return open; }
    // Whether the store is open at `location` (as given to Open).
    bool IsOpenAt(const QString& location) const;
    // The location as it may be shown (see ShownHistoryLocation).
    QString Path() const { return filePath; }
    bool IsPostgres() const { return postgres; }
    QString LastError() const { return lastError; }
    // Whether the last failure was a run the history does not hold (a wrong argument rather
    // than a database that fails).
    bool NoSuchRun() const { return noSuchRun; }
    // The Qt SQL connection, for code that keeps tables of its own beside the history's (the
    // work queue); used on this object's thread only, while it is open.
    QString ConnectionName() const { return connectionName; }

    // A new run in state Running; its id, or nothing.
    std::optional<qint64> BeginRun(const THistoryRunStart& start);
    // Stores one batch of rows of the run batch.runId (see CopyNewRows), in one transaction.
    bool AppendBatch(const THistoryBatch& batch);
    bool EndRun(qint64 runId, THistoryRunState state, const QDateTime& finished);

    // Every run, oldest first.
    std::optional<QList<THistoryRunInfo>> ListRuns();
    // One run, read alone; nothing (and a reason) when the file holds no such run.
    std::optional<THistoryRunInfo> Run(qint64 runId);
    // Reopens the three tables (built with the run controller's fields) and fills them with the
    // run's rows in their original order, so RecIds and tag parents are what they were. With
    // `mainOnly` the tag and log tables stay empty: an export of the result rows alone needs
    // neither, and a run of 200,000 pages has some four million tag rows.
    bool LoadRun(qint64 runId, TMemTable& main, TMemTable& tag, TMemTable& log, bool mainOnly = false);
    bool DeleteRun(qint64 runId);
    // How far run `runId` got: the phrases each engine was done with (by engine name) and the
    // results its engines found, measured or not. Nothing (reason in LastError()) on failure.
    struct TRunReach {
        QHash<QString, int> phrasesDone;
        int found = 0;
    };
    std::optional<TRunReach> RunReach(qint64 runId);
    // The pages of one's own of a run, by phrase: replaced as a whole, read back as stored.
    bool StoreMyPages(qint64 runId, const QHash<QString, TMyPage>& pages);
    std::optional<QHash<QString, TMyPage>> MyPages(qint64 runId);
    // The features of a run's results pages (HistoryFeatures.cpp): stored as they are read,
    // read back in the order they came.
    bool AppendFeatures(const THistoryBatch& batch);
    std::optional<QList<TSerpFeature>> Features(qint64 runId);
    // The stored runs as the positions across runs read them (HistoryPositions.cpp), oldest first:
    // `runIds` (every run when empty; an unknown id fails with NoSuchRun()), none newer than `upTo`.
    // Only the phrases a run reached with an engine are there; one without results is failed.
    std::optional<QList<TRunResults>> PositionRuns(const QList<qint64>& runIds,
                                                   std::optional<qint64> upTo = std::nullopt);
    // The requests a deferred source posted for a run and has not read yet (HistoryPending.cpp):
    // kept as they are posted, read back by source and engine, forgotten once read.
    bool KeepPending(qint64 runId, const QList<TPendingAnswer>& answers);
    std::optional<QList<TPendingAnswer>> Pending(qint64 runId, const QString& source, TEngine engine);
    bool ForgetPending(qint64 runId, const QString& source, const QStringList& providerIds);

    // Resumed runs (HistoryResume.cpp). The settings a resumed run is made with, as JSON
    // without credentials (see StoredRunSettings), kept with run `runId`.
    bool StoreResumeSettings(qint64 runId, const QString& json);
    // Stores the found results and the phrases asked of a batch (see THistoryBatch).
    bool AppendResumeRows(const THistoryBatch& batch);
    // What run `runId` has done so far, for planning its resumption; false (reason in
    // LastError()) when it cannot be read.
    bool ReadRunProgress(qint64 runId, TRunProgress& progress);
    // Makes run `runId` a running run of this program again (so that a kill marks it incomplete
    // once more) and deletes its log rows `replacedLogRows`, whose phrases are asked again.
    bool ReopenRun(qint64 runId, const QList<qint64>& replacedLogRows);
    // The kept answer of a search API for `key` stored at `notBefore` or later (none when there
    // is none or the read failed), and keeping one (replacing the key's earlier answer).
    std::optional<TCachedAnswer> FindAnswer(const TAnswerKey& key, const QDateTime& notBefore);
    bool StoreAnswer(const TAnswerKey& key, const TCachedAnswer& answer);

private:
    // Reads stored runs for PositionRuns on one connection (HistoryPositions.cpp).
    class TPositionReader;
    // What was being done to the file when a call failed.
    enum class TAccess { Open, Read, Write, Use };
    bool Fail(const QString& what, const QString& reason);
    // "cannot write the history database "PATH": REASON", the one text of every failed access.
    bool Fail(TAccess access, const QString& reason);
    // "the history database "PATH" holds no run ID"; NoSuchRun() then.
    bool FailNoSuchRun(qint64 runId);
    // The database's own words ("database is locked", "file is not a database") when it gave
    // any, else the driver's.
    static QString Reason(const QSqlError& error);
    // The runs, or with `runId` only that one (an empty list when there is none).
    std::optional<QList<THistoryRunInfo>> ReadRuns(std::optional<qint64> runId);
    bool Exec(const QString& sql);
    // The dialect words of a schema step ({ID}, {AUTOID}, {INT}) in this database's terms.
    QString Dialect(QString sql) const;
    bool OpenSqlite();
    bool OpenPostgres(const QString& location, const QString& password);
    bool Migrate();
    bool AppendBatchSqlite(const THistoryBatch& batch);
    bool AppendBatchPostgres(const THistoryBatch& batch);
    void MarkDeadRunsIncomplete();
    // Opens Qt SQL connection `name` to this store's database for reading on the calling thread
    // beside this store's own (HistoryPositions.cpp reads runs on two): read-only, no migration;
    // false when it cannot open. The caller removes the connection.
    bool OpenReader(const QString& name) const;

    QString connectionName;
    QString filePath;     // shown form
    QString openedAt;     // as given to Open
    QString hiddenSecret; // the password in use, scrubbed from every error text
    QString lastError;
    bool noSuchRun = false;
    bool open = false;
    bool postgres = false;
};
