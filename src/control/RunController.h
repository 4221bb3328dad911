#pragma once

#include "advice/BriefTables.h"
#include "advice/CostEstimate.h"
#include "collect/ParserHost.h"
#include "history/AnswerCache.h"
#include "history/HistoryBatch.h"
#include "platform/log/LogData.h"
#include "platform/net/InternetZone.h"
#include "platform/tables/MemTable.h"
#include "platform/threads/Semaphore.h"
#include "platform/threads/StopFlag.h"
#include "platform/threads/ThreadPool.h"
#include "run/RunFeatures.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TParser;
class THistoryStore;
struct THistoryRunInfo;
struct TResumePlan;
class TTextSpill;
class TRunTermCounts;
class TKeywords;
class TOptions;

// Where a run stands, for the window's status bar and the batch mode's status line. Pages are
// the result pages the engines found (each gets a page analysis); a phrase is done once every
// engine has queried it.
struct TRunCounts {
    int phrases = 0;
    int phrasesDone = 0;
    int pagesFound = 0;
    int pagesDone = 0;
    int errors = 0;     // error rows of the event log since the run started
    int awaited = 0;    // answers awaited from requests posted in a deferred mode, both engines
    QString firstError; // the first of them, message and error text
};

// The share of a run done, 0 to 1: pages measured against the pages expected once every phrase
// is queried (guessed from the phrases done so far), or the phrases' share while no page is
// found yet. Below 1 until every phrase is queried and every page measured.
double RunDoneShare(const TRunCounts& counts);

// How the latest run ended. Failed: it ran out without any engine finding a result for any
// phrase (an API source without its key, a refused connection), so it is no success.
enum class TRunEnd : int { None, Completed, Stopped, Failed };

// Owner of a collection run, living on the GUI thread: the shared pool, the settings, both
// engine parsers, the three locks, the result, tag and log tables and the progress values.
// The window and the batch mode drive runs only through it, so it holds no widget; they follow
// it through its signals and bind views to its tables.
//
// Workers reach it only by synchronous hand-overs onto the GUI thread (SendRecord, SendToLog,
// ProgressStep); the GUI thread never waits for a worker, not even when closing (Shutdown).
class TRunController final : public QObject, public IParserHost, public ILogReceiver {
    Q_OBJECT
public:
    using TParserFactory = std::function<std::unique_ptr<TParser>(IParserHost*)>;

    // Builds everything in the order the program needs (the pool before the settings that
    // size it, the TLS library before the parsers, Google before Yandex) and becomes the
    // receiver of the event log. `zone` defaults to this system's setting.
    TRunController(const TParserFactory& makeGoogle, const TParserFactory& makeYandex,
                   std::unique_ptr<IInternetZone> zone = nullptr, QObject* parent = nullptr);
    // Shuts down first if that has not happened yet.
    ~TRunController() override;
    Q_DISABLE_COPY_MOVE(TRunController)

    // IParserHost
    ThreadPool& Pool() override { return pool; }
    TOptions& Options() override { return *options; }
    const TStopFlag& StopFlag() const override { return stopFlag; }
    void ProgressStep() override;
    void PhraseDone(const TParser* engine) override;
    void AnswersAwaited(const TParser* engine, int count) override;
    std::shared_ptr<IPendingAnswers> PendingAnswers() override;
    bool ResultFound(const TParser* engine, const TSiteInfo& record) override;
    void PhraseAsked(const TParser* engine, const QString& phrase) override;
    void FeaturesRead(const TParser* engine, const QList<TSerpFeature>& features) override;
    void PageMeasured(TSiteInfo& record) override;
    TOnePermitLock& RecordLock() override { return recordLock; }
    void SendRecord(TSiteInfo* record) override;

    // ILogReceiver
    TOnePermitLock& LogLock() override { return logLock; }
    void WMSaveLog(TLogData* data) override;

    // GUI thread: stores a delivered record (null: only the progress step) and frees it;
    // gives RecordLock back in every case.
    void WMAddRecord(TSiteInfo* record);

    // Starts a run over the memo lines (the window has rebuilt its phrase tabs already). C0
    // control characters other than tab are taken out of the phrases, with a log row saying
    // how many phrases held them; a line's frequency after a tab is kept apart
    // (SplitPhraseFrequencies), so the phrase queried is what stands before it. Returns false, doing nothing,
    // while a run is going or after Shutdown.
    bool Start(const QStringList& memoLines);
    bool Running() const { return running; }
    // Why Start (and Resume) would do nothing now, in words for the user: a run going, a stopped
    // run whose tasks are still ending, the program closing. Empty when it would start.
    QString StartBlocker() const;
    // Resumes stored run `run` of `store` (RunControllerResume.cpp): shows its rows as
    // ShowStoredRun does, then runs what `plan` leaves (each engine its phrases and the pages
    // not measured) as a run over the run's phrases, whose new rows follow the stored ones. The
    // engines take their settings as they are now; the caller puts the stored run's in force
    // first. Returns false, doing nothing, when Start would; false with the tables emptied
    // when the store fails.
    bool Resume(THistoryStore& store, const THistoryRunInfo& run, const TResumePlan& plan);
    // The user's stop: sets the run's stop flag (the engines query nothing more, fetches in
    // flight abort, later hand-overs are dropped), keeps the rows stored so far and ends the run
    // at once, so the history records it as stopped and a new run may start. The stopped
    // run's tasks drain in the background; the next Start waits for the last of them. False
    // when no run is going.
    bool Stop();
    // Any thread: sets the run's stop flag, so that the engines ask nothing more and fetches
    // under way abort, as Stop does; the run ends when the GUI thread calls Stop, or when its
    // engines have finished. For a queue worker whose claim was lost.
    void HaltAsking() { stopFlag.store(true); }
    // Shows a stored run as a finished one: the three tables are refilled with its rows, so
    // every view, the averages, the export and the content analysis work on it as on a fresh
    // run. Returns false, changing nothing, while a run is going; false with the tables
    // emptied when the store fails (reason in its LastError()).
    bool ShowStoredRun(THistoryStore& store, qint64 runId);
    // Empties the three tables, as before the first run; false (nothing done) while a run is
    // going.
    bool ClearShownRun();
    // GUI thread: adds a log row at once, for messages of the GUI thread's own (a hand-over
    // from this thread would wait for itself while a worker holds LogLock).
    void AddLogRow(TTypeLogMessage type, const QString& message) { StoreLogRow(TLogData(type, message)); }
    // True while a record or log hand-over is being handled further up the GUI thread's stack.
    bool InHandOver() const { return handOverDepth > 0; }

    // The safe close: stops every task, keeps serving their hand-overs until all have
    // completed, and puts the Internet-zone value back if a run was going.
    void Shutdown();

    // Where the runs from now on keep their posted-but-unread requests (the history of the run
    // being recorded: its owner sets it as the run starts, and a resumed run passes the same
    // run id); null keeps none.
    void SetPendingAnswers(std::shared_ptr<IPendingAnswers> keeper);

    // The phrases of the latest run, as given to Start; empty before the first.
    QStringList Phrases() const;
    // Their frequencies, one per phrase (none where a line gave none).
    QList<std::optional<qint64>> Frequencies() const { return frequencies; }

    // Pages of one's own by phrase (URL, file:// URL or local file path) for the next runs.
    // Each is fetched and measured as a result page once the run starts, with the Google
    // parser's request profile, and kept apart from the result table: it counts in no average,
    // chart or brief. The run ends once they are measured too.
    void SetMyPageUrls(const QHash<QString, QString>& urlsByPhrase);
    QHash<QString, QString> MyPageUrls() const { return myPageUrls; }
    // The pages of one's own measured in the latest run or loaded with a stored run, by phrase.
    const QHash<QString, TMyPage>& MyPages() const { return myPages; }
    // Replaces them (a stored run's, or one measured outside a run).
    void SetMyPages(const QHash<QString, TMyPage>& pages);
    // GUI thread: keeps the page measured for `keyword` and announces it.
    void StoreMyPage(const QString& keyword, const TMyPage& page);
    // Worker side: measures `url` for `keyword` and hands the result to the GUI thread.
    void MeasureMyPage(const QString& keyword, const QString& url);
    // GUI thread, outside a run: sets the page of one's own for `keyword` and measures it on the
    // pool; an empty `url` takes it away.
    void MeasureMyPageNow(const QString& keyword, const QString& url);

    // The result rows (RecIds) the user left out of the briefs; emptied by every run and by
    // every stored run shown.
    const QSet<qint32>& LeftOut() const { return leftOut; }
    void SetLeftOut(qint32 recId, bool out);

    // The search API answers kept in the history database; the history recorder opens it at the
    // start of each run and closes it with the history. Reused unless SetReuseAnswers(false)
    // (--no-cache, the window's checkbox): fresh answers are stored in every case.
    TAnswerCache& AnswerCache() { return answerCache; }
    void SetReuseAnswers(bool reuse) { reuseAnswers = reuse; }
    bool ReuseAnswers() const { return reuseAnswers; }
    TAnswerCacheUse AnswerCacheUse() override;
    // GUI thread: what `memoLines` would cost with the engines' present sources (see EstimateRun).
    QList<TEngineEstimate> Estimate(const QStringList& memoLines);

    TParser* GParser() const { return gParser.get(); }
    TParser* YParser() const { return yParser.get(); }

    // The temporary database that holds the long texts of the result and tag tables (the page
    // text, the meta texts, the tag values) once their rows are a few flushes old; the tables
    // read them back from it on demand.
    const TTextSpill& TextSpill() const { return *textSpill; }

    // The result rows' term counts, taken at intake (PageMeasured) and kept in the text spill;
    // rows of a stored run have none.
    const TRunTermCounts& TermCounts() const { return *termCounts; }

    // The features of the results pages of the latest run or the stored run shown.
    const TRunFeatures& Features() const { return features; }

    TMemTable& MainTable() { return mainTable; }
    TMemTable& TagTable() { return tagTable; }
    TMemTable& LogTable() { return logTable; }

    // GUI thread: the counts of the run shown (the current or latest run, or a stored run shown
    // or resumed), and how it ended (None while it runs).
    TRunCounts Counts() const;
    TRunEnd LastEnd() const { return lastEnd; }
    // The first row of the log table that belongs to the run shown: the rows before it are of
    // earlier runs of this window. The errors Counts() counts are the error rows from here on.
    int LogRunStart() const { return logRunStart; }
    // When the run shown began (a stored or resumed run's own start); invalid when none is shown.
    QDateTime Started() const { return started; }

    int ProgressMaximum() const { return progressMax; }
    int ProgressPosition() const { return progressPos; }

signals:
    void runningChanged(bool running);
    void progressChanged(int position, int maximum);
    // A result row was stored; its tag rows follow it in the tag table.
    void resultAppended(qint32 recId);
    void logAppended(qint32 recId);
    // Emitted on a worker thread (queued to the receivers): an engine found a result, whose page
    // is measured next; an engine is done with a phrase.
    void resultFound(const THistoryFound& found);
    void phraseAsked(const THistoryAsked& asked);
    // The features of one phrase's results page were read (GUI thread, after Features() has
    // them); emptied or replaced as a whole: featuresReset.
    void featuresRead(const QList<TSerpFeature>& page);
    void featuresReset();
    // Counts() changed: a phrase done, a page found or measured, an error logged, the end.
    void countsChanged();
    // A page of one's own was measured (or failed) for `keyword`.
    void myPageChanged(const QString& keyword);
    // Outside a run, the user set, took away or got measured the page of one's own of `keyword`:
    // it belongs to the run shown, which keeps it (the window stores it with that run).
    void myPageSet(const QString& keyword);
    // A row was left out of the briefs or taken back in.
    void leftOutChanged(qint32 recId);

private:
    void CreateTables();
    // GUI thread: appends one row to the log table and announces it.
    void StoreLogRow(const TLogData& data);
    void CheckingQueue();
    // Waits for a stopped run's tasks to drain (Start and Resume); false after Shutdown.
    bool DrainStoppedRun();
    // Marks the result table with the engines asked in several regions: their rows group by region.
    void MarkRegionGroups();
    // Counts, zone value and state of a run that begins now, announced.
    void BeginRunning(int phrases);
    // The error rows of the log table from LogRunStart() on: their number and the first one.
    void CountLogErrors();
    // The counts of stored run `runId` just loaded into the tables: its phrases, how far its
    // engines got, its pages and errors, and how it ended.
    void CountStoredRun(THistoryStore& store, qint64 runId);
    // No run shown: every count at none.
    void ClearCounts();
    void FinishRun();
    void SetProgress(int position, int maximum);

    ThreadPool pool;
    // Used by the tasks of the pool; Shutdown ends them before the members go.
    TAnswerCache answerCache;
    std::atomic<bool> reuseAnswers{true};
    std::unique_ptr<TOptions> options;
    std::unique_ptr<TParser> gParser;
    std::unique_ptr<TParser> yParser;
    std::unique_ptr<IInternetZone> zone;

    // Declared before the tables that put their texts into it, so that it outlives them.
    std::unique_ptr<TTextSpill> textSpill;
    TMemTable mainTable{QStringLiteral("dxmdtMain")};
    TMemTable tagTable{QStringLiteral("dxmdtTag")};
    TMemTable logTable{QStringLiteral("dxmdtLog")};
    TRunFeatures features;
    // By the result table's row; emptied wherever that table is (Start, ShowStoredRun,
    // ClearShownRun). Made with the spill, which it puts its counts into.
    std::unique_ptr<TRunTermCounts> termCounts;

    TOnePermitLock recordLock;
    QMutex progressLock;
    TOnePermitLock logLock;

    std::unique_ptr<TKeywords> keywords; // the phrase list of the latest run
    QList<std::optional<qint64>> frequencies;
    TTaskHandle checkingTask;
    std::optional<qint32> saved1A10;
    bool running = false;
    bool starting = false; // Start is waiting for a stopped run's tasks
    int handOverDepth = 0;
    bool shutDown = false;
    // The run's stop flag: set by Stop or Shutdown, read by every task of the run; Start
    // clears it once the stopped run's tasks have drained.
    TStopFlag stopFlag{false};
    QHash<QString, QString> myPageUrls;
    QHash<QString, TMyPage> myPages;
    std::atomic<int> myPagesPending{0};
    QSet<qint32> leftOut;
    // A resumed run's results held already or measured from the history, by ResultKey; a
    // phrase asked again does not register them twice. Empty in other runs; written only
    // before a run's tasks start, so that workers may read it.
    QSet<QString> knownResults;
    std::unique_ptr<TKeywords> resumedPhrases[2]; // what each engine asks in a resumed run
    int progressMax = 0;
    int progressPos = 0;
    // The run's counts beside the progress values; phrasesQueried holds each engine's.
    int phraseCount = 0;
    int phrasesQueried[2] = {0, 0}; // Google, Yandex
    int answersAwaited[2] = {0, 0}; // Google, Yandex
    mutable QMutex pendingLock;     // guards pendingAnswers, which workers read
    std::shared_ptr<IPendingAnswers> pendingAnswers;
    int errorCount = 0;
    QString firstError;
    int logRunStart = 0;
    QDateTime started;
    TRunEnd lastEnd = TRunEnd::None;
};
