#pragma once

#include "collect/sources/ApiSource.h"

#include <QStringList>

// One page of one phrase as a deferred source submits it.
struct TDeferredPage {
    QString phrase;
    int pageIndex = 0;
};

// The provider's word on one submitted page: its id, or why it was refused (free of secrets).
struct TSubmittedPage {
    QString providerId;
    QString error;
};

// What a polling round learned of one awaited request. `error` set: it failed with that
// reason. `spent`: the provider's answer was read (a result or the provider's own error), so
// the request is not kept for a later run.
struct TDeferredAnswer {
    QString providerId;
    TSourcePage page;
    QString error;
    bool spent = true;
};

// A search API in its deferred mode: the pages of a whole run are submitted first, then the
// answers are polled for and read as they come in (TDeferredRun runs that cycle). A member
// says how it submits and how it polls; the shared steps of TApiSource build and read its
// requests. Every call runs on the calling thread and throws ESourceError for the user.
class TDeferredSource : public TApiSource {
public:
    // One page on its own: submitted, then polled every PollSeconds until its answer is in
    // or DeferredTimeout has passed.
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const final;

    // The most pages one submission carries.
    virtual int BatchSize() const = 0;
    // How many pages (from index 0) a phrase needs for query.numResults.
    virtual int PagesNeeded(const TSourceQuery& query) const = 0;
    // Submits `pages` (at most BatchSize) in one go; one entry per page, in order. Throws when
    // the submission as a whole fails.
    virtual QList<TSubmittedPage> Submit(const TSourceQuery& query,
                                         const QList<TDeferredPage>& pages) const = 0;
    // One polling round over the ids awaited: the answers that are in. Throws when the round
    // as a whole fails.
    virtual QList<TDeferredAnswer> Poll(const TSourceQuery& query, const QStringList& awaited) const = 0;

protected:
    TDeferredSource() = default;
    // `url` with its last path part "search" or "live/regular" (`tail`) replaced by
    // `replacement`; fails naming the key when the URL does not end so.
    static QString DerivedEndpoint(const TSourceQuery& query, const QString& url, const QString& tail,
                                   const QString& replacement);
    // An id from the provider as a path part: percent-encoded, so that it names one resource.
    // Only for a usable id (UsableId).
    static QString IdPath(const QString& id);
    // Whether an id from the provider (or from a kept request) can be polled: not empty, and not
    // "." or "..", which a path would read as this folder or the one above.
    static bool UsableId(const QString& id);
    // The reason a request with an id that is not usable fails.
    static QString UnusableIdReason(const QString& id);
};
