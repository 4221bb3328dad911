#include "collect/sources/DeferredRun.h"

#include "collect/sources/SourceError.h"
#include "platform/threads/Delay.h"
#include "platform/threads/StopFlag.h"

#include <QCoreApplication>
#include <QMultiHash>

#include <cmath>
#include <exception>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(DeferredRun)
};

// Requests read or posted are told to the keeper in groups of this many, so that a run of a
// few thousand pages does not write the history once per page.
constexpr int kKeepGroup = 50;

// Hands the stored pages back as a page-by-page source would, so that the deferred pages are
// taken exactly as CollectFromApi takes live ones.
class TReplaySource final : public TApiSource {
public:
    explicit TReplaySource(const QList<TSourcePage>& pages) : pages(pages) {}
    TSourcePage FetchPage(const TSourceQuery&, int pageIndex) const override {
        return pageIndex < pages.size() ? pages[pageIndex] : TSourcePage{{}, true, {}};
    }

private:
    const QList<TSourcePage>& pages;
};

QString ReasonOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

int CollectFromPages(const QList<TSourcePage>& pages, const TSourceQuery& query,
                     const std::function<void(const TSerpItem&)>& accept, int* leftOut) {
    TSourceQuery replay = query;
    replay.stop = nullptr; // the pages are in: taking them is not stopped half-way
    return CollectFromApi(TReplaySource(pages), replay, accept, leftOut);
}

TDeferredRun::TDeferredRun(const TDeferredSource& source, const TSourceQuery& settings,
                           const QStringList& phrases, IPendingAnswers* pending, int firstPage, int pageCount)
    : source(source), settings(settings), phrases(phrases), pending(pending),
      sourceName(SourceName(settings.params.Source)) {
    const int count = pageCount < 0 ? source.PagesNeeded(settings) : pageCount;
    for (int phrase = 0; phrase < phrases.size(); ++phrase)
        for (int page = firstPage; page < firstPage + count; ++page)
            requests.append(TRequest{phrase, page, {}, {}, false, false, {}, {}});
    handedOver = QList<bool>(phrases.size(), false);
}

bool TDeferredRun::Stopped() const {
    return settings.stop && settings.stop->load();
}

TPendingAnswer TDeferredRun::PendingOf(const TRequest& r) const {
    return {sourceName, settings.engine, phrases[r.phrase], r.page, r.providerId, r.since, settings.region};
}

int TDeferredRun::Awaited() const {
    int count = 0;
    for (const TRequest& r : requests)
        count += !r.providerId.isEmpty() && !r.answered ? 1 : 0;
    return count;
}

int TDeferredRun::Unread() const {
    int count = 0;
    for (const TRequest& r : requests)
        count += !r.providerId.isEmpty() && !r.spent ? 1 : 0;
    return count;
}

void TDeferredRun::Run(const TDeferredHooks& hooks) {
    TakeUpKept();
    SubmitAll(hooks);
    HandOverAnswered(hooks);
    const auto pause = std::chrono::milliseconds(qint64(std::ceil(settings.params.PollInterval() * 1000)));
    for (;;) {
        ReportAwaited(hooks);
        if (reportedAwaited == 0 || Stopped())
            return;
        Delay(int(qMin<qint64>(pause.count(), INT_MAX)), settings.stop);
        if (Stopped())
            return;
        PollRound();
        ExpireOverdue();
        HandOverAnswered(hooks);
    }
}

void TDeferredRun::ReportAwaited(const TDeferredHooks& hooks) {
    const int awaited = Awaited();
    if (awaited == reportedAwaited)
        return;
    reportedAwaited = awaited;
    if (hooks.awaiting)
        hooks.awaiting(awaited);
}

void TDeferredRun::TakeUpKept() {
    if (!pending)
        return;
    // Each kept request serves one page of one phrase in its own region; a phrase given twice
    // posts again. A run asks its regions one after another, each with a deferred run of its
    // own, and all their requests are kept together: another region's answer is not this
    // one's. A request kept without a region (before regions were kept, when a run had one)
    // serves as it always did.
    QMultiHash<QPair<QString, int>, QString> kept;
    for (const TPendingAnswer& a : pending->Kept(sourceName, settings.engine)) {
        if (a.region.isEmpty() || a.region == settings.region)
            kept.insert({a.phrase, a.page}, a.providerId);
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < requests.size(); ++i) {
        TRequest& r = requests[i];
        const auto it = kept.find({phrases[r.phrase], r.page});
        if (it == kept.end())
            continue;
        r.providerId = it.value();
        r.since = now;
        byId[r.providerId].append(i);
        kept.erase(it);
    }
}

void TDeferredRun::SubmitAll(const TDeferredHooks& hooks) {
    QList<TPendingAnswer> toKeep;
    // While a long submission goes on, the owner hears of the posted requests group by group,
    // so that a stop half-way still says how many are paid for.
    const auto keep = [&](bool all) {
        if (toKeep.isEmpty() || (!all && toKeep.size() < kKeepGroup))
            return;
        if (pending)
            pending->Keep(toKeep);
        toKeep.clear();
        if (!all)
            ReportAwaited(hooks);
    };
    const int batchSize = qMax(1, source.BatchSize());
    int next = 0;
    int announced = 0; // phrases told as submitted
    while (next < requests.size() && !Stopped()) {
        QList<int> batch;
        QList<TDeferredPage> pages;
        for (; next < requests.size() && batch.size() < batchSize; ++next) {
            if (!requests[next].providerId.isEmpty())
                continue; // taken up from a kept request
            batch.append(next);
            pages.append({phrases[requests[next].phrase], requests[next].page});
        }
        if (!batch.isEmpty()) {
            QList<TSubmittedPage> answer;
            QString failure;
            try {
                answer = source.Submit(settings, pages);
            } catch (const std::exception& e) {
                failure = ReasonOf(e);
            }
            const QDateTime now = QDateTime::currentDateTimeUtc();
            for (int k = 0; k < batch.size(); ++k) {
                TRequest& r = requests[batch[k]];
                const TSubmittedPage got = k < answer.size() ? answer[k] : TSubmittedPage{};
                if (got.providerId.isEmpty()) {
                    r.answered = true;
                    r.error = !failure.isEmpty()     ? failure
                              : !got.error.isEmpty() ? got.error
                                                     : sourceName + QStringLiteral(": ") +
                                                           TText::tr("the provider gave the request no id");
                    continue;
                }
                r.providerId = got.providerId;
                r.since = now;
                byId[r.providerId].append(batch[k]);
                toKeep.append(PendingOf(r));
            }
            keep(false);
        }
        // A phrase counts as submitted once the request of its last page went out.
        while (announced < phrases.size() && (next >= requests.size() || requests[next].phrase > announced)) {
            if (hooks.submitted)
                hooks.submitted(announced);
            ++announced;
        }
    }
    keep(true);
}

void TDeferredRun::PollRound() {
    QStringList awaited;
    for (const TRequest& r : requests)
        if (!r.providerId.isEmpty() && !r.answered && !awaited.contains(r.providerId))
            awaited.append(r.providerId);
    if (awaited.isEmpty())
        return;
    QList<TDeferredAnswer> answers;
    try {
        answers = source.Poll(settings, awaited);
    } catch (const std::exception& e) {
        // The round failed as a whole: every awaited request fails with it, and stays kept,
        // since its answer may still be read later.
        for (TRequest& r : requests) {
            if (!r.providerId.isEmpty() && !r.answered) {
                r.answered = true;
                r.error = ReasonOf(e);
            }
        }
        return;
    }
    QStringList spent;
    for (const TDeferredAnswer& a : answers) {
        for (const int i : byId.value(a.providerId)) {
            TRequest& r = requests[i];
            if (r.answered)
                continue;
            r.answered = true;
            r.spent = a.spent;
            r.result = a.page;
            r.error = a.error;
        }
        if (a.spent)
            spent.append(a.providerId);
    }
    if (pending && !spent.isEmpty())
        pending->Forget(sourceName, spent);
}

void TDeferredRun::ExpireOverdue() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 limit = qint64(qMax(0, settings.params.DeferredTimeout)) * 1000;
    for (TRequest& r : requests) {
        if (r.providerId.isEmpty() || r.answered || r.since.msecsTo(now) < limit)
            continue;
        r.answered = true;
        r.error = sourceName + QStringLiteral(": ") +
                  TText::tr("no answer within DeferredTimeout (%1 s); the request is kept for a resumed run")
                      .arg(settings.params.DeferredTimeout);
    }
}

void TDeferredRun::HandOverAnswered(const TDeferredHooks& hooks) {
    QList<bool> complete(phrases.size(), true);
    for (const TRequest& r : requests)
        if (!r.answered)
            complete[r.phrase] = false;
    for (int phrase = 0; phrase < phrases.size(); ++phrase) {
        if (handedOver[phrase] || !complete[phrase])
            continue;
        handedOver[phrase] = true;
        QList<TSourcePage> pages;
        QString error;
        for (const TRequest& r : requests) {
            if (r.phrase != phrase || !error.isEmpty())
                continue;
            if (r.error.isEmpty())
                pages.append(r.result);
            else
                error = r.error;
        }
        if (hooks.answered)
            hooks.answered(phrase, pages, error);
    }
}
