#pragma once

// The engine parsers, the page analysis and the semantic client share this header.

#include "collect/Keywords.h"
#include "collect/PageRenderer.h"
#include "collect/ParserHost.h"
#include "pages/SiteInfo.h"
#include "platform/tables/SharedText.h"
#include "platform/threads/ThreadPool.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

// Outcome of one request profile: the HTTP status of the last response (-1 when no status
// line came back) and the body, empty after any failure.
struct THttpResult {
    qint32 status = -1;
    QString body;
    // What came back besides the body, for telling a blocked query from an empty one: the
    // URL of the last request (after redirects and the refresh follow-up) and the headers of
    // the last response (names lower-cased).
    QString finalUrl;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Bytes of the body left out by the caller's size limit (the page analysis's MaxPageMB).
    qsizetype bodyBytesCut = 0;
    // Bytes of the body as received, after content decoding, before any cut (0 when none came).
    qsizetype bodyBytes = 0;
    // Why the fetch failed, as its error row says (a status line, a time-out, a refused
    // connection, a body that is not text); empty when it did not.
    QString error;
    // The transfer was stopped at that limit, so how much more the page had is not known.
    bool bodyStopped = false;
};

// Base of the Google and Yandex parsers and of the semantic client: the collection run, the
// completion watcher, the two request profiles and the page analysis.
class TParser {
public:
    // Subclasses call LoadParam themselves in their constructors (a base constructor
    // cannot reach the subclass's override). `host` may be null for the semantic client.
    explicit TParser(IParserHost* host);
    virtual ~TParser();
    Q_DISABLE_COPY_MOVE(TParser)

    virtual void GetDataFromEngine(const QString& keyword) = 0;
    virtual void LoadParam() = 0;
    virtual void SaveParam() = 0;

    QString Name() const { return name; }
    QString Domain() const { return domain.Get(); }
    void SetDomain(const QString& v) { domain.Set(v); }
    QString URL() const { return urlPart.Get(); }
    void SetURL(const QString& v) { urlPart.Set(v); }
    QString Mask() const { return mask.Get(); }
    void SetMask(const QString& v) { mask.Set(v); }

    // One collection run over `Sender`'s phrases; returns once the completion watcher runs.
    void GetResult(const TKeywords* Sender);

    // A resumed run: measures the pages of `unmeasured` (results found before, their pages never
    // measured), then runs over `Sender`'s phrases as GetResult does.
    void ResumeResult(const TKeywords* Sender, std::vector<std::unique_ptr<TSiteInfo>> unmeasured);

    // Completes one record: fetches and measures its page and hands it to the GUI thread.
    // Virtual so that tests can stand in for the network.
    virtual void ParseSite(TSiteInfo* Sender);

    // Browser-like GET of the engine queries and result pages, as PageUserAgent's browser.
    THttpResult GetPage(const QString& url);
    // The User-Agent of GetPage and of the fetched result pages: the desktop browser's here;
    // an engine parser's as its Device asks. Any thread.
    virtual const char* PageUserAgent() const;
    // Form POST; `fields` are "name=value" lines. The whole exchange may take `timeout`.
    static constexpr std::chrono::seconds PostFormTimeout{60};
    THttpResult PostForm(const QString& url, const QStringList& fields, const QString& errorText,
                         std::chrono::milliseconds timeout = PostFormTimeout);

    std::atomic<bool> isComplete{false};

    // The stop flag of the work this parser serves: its host's, or for a parser without a
    // host (the semantic client) its own, which RequestStop sets.
    const TStopFlag& StopFlag() const { return host ? host->StopFlag() : ownStop; }
    bool StopRequested() const { return StopFlag().load(); }
    void RequestStop() { ownStop.store(true); }

protected:
    // Renders `url` with `renderer` and logs what went wrong: no answer (RequestFailed) or a
    // page taken before it settled (PageNotSettled). `rendered` is the page as rendered; the
    // result is it as a fetch would return it, so the same walks read it.
    THttpResult RenderPage(IPageRenderer& renderer, const QString& url, TRenderedPage& rendered);
    static THttpResult AsFetched(const TRenderedPage& rendered);
    // Registers an accepted record once its host has noted it (ResultFound): the progress step,
    // then a page-analysis task for it.
    void RegisterResult(TSiteInfo* record);
    IParserHost* Host() const { return host; }
    // A source that answers a whole run at once (the deferred modes) collects `phrases` here,
    // counting each with the host's PhraseDone, and returns true; the default returns false,
    // and GetResult asks phrase by phrase.
    virtual bool GetDataForRun(const QStringList& phrases) {
        (void)phrases;
        return false;
    }
    // The display name that opens the parser's log lines; set once by the constructor.
    void SetName(const QString& displayName) { name = displayName; }
    // The page-analysis tasks started over every run so far.
    qint64 PageTasksStarted() const { return tasksStarted.load(std::memory_order_acquire); }

private:
    void CompletionWatcher();
    // The progress step and the page-analysis task of a record.
    void MeasureResult(TSiteInfo* record);
    // The page of a result as the page analysis measures it: fetched, or rendered by the
    // embedded browser when [Pages] Render asks for it and the program has one.
    // `maxPageBytes` bounds the body of a fetched page (THttpResult::bodyBytesCut).
    THttpResult FetchForAnalysis(const QString& url, qsizetype maxPageBytes);
    IParserHost* host;
    QString name;
    TSharedText domain;
    TSharedText urlPart; // what follows the domain up to the query: "search?"
    TSharedText mask;
    // The page-analysis tasks of every run so far, as two counts rather than a handle each: a
    // run of 200,000 pages would otherwise keep a task state per page until the parser goes.
    // A task is counted as started before it is queued and as ended once its work has left
    // (through a failure too), so `tasksEnded` never passes `tasksStarted`.
    std::atomic<qint64> tasksStarted{0};
    std::atomic<qint64> tasksEnded{0};
    TTaskHandle checktask;
    TStopFlag ownStop{false};
    // Whether this run has said that pages are fetched because no browser is registered.
    std::atomic<bool> renderFallbackLogged{false};
};
