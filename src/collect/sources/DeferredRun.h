#pragma once

#include "collect/sources/DeferredSource.h"
#include "collect/sources/PendingAnswers.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

// What a deferred run tells its owner, on the run's thread, as it goes.
struct TDeferredHooks {
    // Every page of phrase `phrase` (its index) is submitted, or taken up from a kept request.
    std::function<void(int phrase)> submitted;
    // The answers of phrase `phrase` are in: its pages in order, up to the first that failed,
    // whose reason is `error` ("" when none failed).
    std::function<void(int phrase, const QList<TSourcePage>& pages, const QString& error)> answered;
    // How many answers are awaited now; called whenever the number changes.
    std::function<void(int awaited)> awaiting;
};

// The submit, poll and read cycle of a deferred source over the phrases of a run: every page
// that NumResults needs is submitted first (in submissions as full as the source takes, or
// taken up from the requests `pending` kept for this run), then one polling round runs every
// PollSeconds, and each phrase is handed over as soon as its answers are in. A request without
// an answer DeferredTimeout seconds after its submission (after this run took it up, for a
// kept one) fails its phrase. Requests posted and not read stay with `pending` for a later
// run; those read are forgotten there.
//
// Lives on one thread, the engine's collection task; the query's stop flag ends the waiting.
class TDeferredRun final {
public:
    // `settings`: the engine, region, NumResults, source settings and stop flag (its phrase
    // is not used). `pending` may be null (no history): nothing is kept. `firstPage` and
    // `pageCount` choose the pages asked (pageCount -1: all that the source needs).
    TDeferredRun(const TDeferredSource& source, const TSourceQuery& settings, const QStringList& phrases,
                 IPendingAnswers* pending, int firstPage = 0, int pageCount = -1);
    Q_DISABLE_COPY_MOVE(TDeferredRun)

    // Returns when every phrase is handed over, or at once when the stop flag is set.
    void Run(const TDeferredHooks& hooks);
    // Requests posted or taken up whose answers were not read (after a stop or a time-out).
    int Unread() const;

private:
    struct TRequest {
        int phrase = 0;
        int page = 0; // page index
        QString providerId;
        QDateTime since; // from when its time-out counts
        bool answered = false;
        bool spent = false; // its answer was read
        TSourcePage result;
        QString error;
    };

    bool Stopped() const;
    void TakeUpKept();
    void SubmitAll(const TDeferredHooks& hooks);
    void PollRound();
    // Fails the awaited requests whose time is up.
    void ExpireOverdue();
    void HandOverAnswered(const TDeferredHooks& hooks);
    int Awaited() const;
    // Tells `hooks` the number awaited when it changed since it was told last.
    void ReportAwaited(const TDeferredHooks& hooks);
    TPendingAnswer PendingOf(const TRequest& request) const;

    const TDeferredSource& source;
    TSourceQuery settings;
    QStringList phrases;
    IPendingAnswers* pending;
    QString sourceName;
    QList<TRequest> requests;
    QList<bool> handedOver;          // by phrase
    QHash<QString, QList<int>> byId; // provider id -> requests
    int reportedAwaited = -1;
};

// The results of a phrase's pages, taken as the page-by-page collection takes them (position
// order, NumResults at most, up to the first page without results); see CollectFromApi.
int CollectFromPages(const QList<TSourcePage>& pages, const TSourceQuery& query,
                     const std::function<void(const TSerpItem&)>& accept, int* leftOut = nullptr);
