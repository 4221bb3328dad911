#pragma once

#include "collect/Engines.h"
#include "collect/sources/ApiRequest.h"
#include "settings/PaidSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class TApiSource;
struct TSourceQuery;

// What identifies one answer of a search API: the source, the request URL and the body's
// fields with every secret replaced by "***" (so the key never holds a key or token), and the
// query's parts. Keys with the same fields are the same request.
struct TAnswerKey {
    QString source;
    QString endpoint;
    QString request; // the POST body as sent, secrets masked; empty for GET
    QString phrase;
    qint32 page = 0; // 0 for the first page
    QString region;  // the Yandex region code, or DataForSEO's location
    QString language;
    QString device;

    // SHA-256 of every field, in hexadecimal: one column to look a key up by.
    QString Digest() const;
};

// An answer as stored: its status and raw body (secrets masked) and when it came.
struct TCachedAnswer {
    qint32 status = 200;
    QByteArray body;
    QDateTime stored;
};

// The store of answers (the history database). Called from the collection threads and the
// GUI thread alike; each call returns once done.
class IAnswerCache {
public:
    virtual ~IAnswerCache() = default;
    // The answer stored for `key` at `notBefore` or later, if any.
    virtual std::optional<TCachedAnswer> Find(const TAnswerKey& key, const QDateTime& notBefore) = 0;
    // Keeps `answer` for `key`, replacing what was kept for it before.
    virtual void Store(const TAnswerKey& key, const TCachedAnswer& answer) = 0;
};

// One phrase's requests to a search API: the cache, the rate and the retries that TApiSource::
// Send applies, and what became of the pages. Lives on the collection task for one phrase of
// one engine; CollectFromApi sets the page and keeps each answer that was read without failure.
struct TApiCall {
    IAnswerCache* cache = nullptr; // none: the history is off
    bool reuse = true;             // false: ask anew (--no-cache, [Cache] Hours=0); store still
    qint32 reuseHours = 24;
    TPaidParams paid;
    // The estimate's look-up: Send answers from the cache or throws EProbeMiss, never sends.
    bool probe = false;

    qint32 pageIndex = 0;
    // The answer of the page being read, kept once the source has read it without failure.
    std::optional<TAnswerKey> freshKey;
    TCachedAnswer fresh;

    qint32 pagesFromCache = 0;
    QDateTime oldestCached; // the oldest answer reused, invalid when none
};

// Thrown by Send in probe mode for a page that no fresh cached answer has.
struct EProbeMiss {};

// The config.ini section of an engine: "Yandex", else "Google".
QString EngineSection(TEngine engine);

// The section's paid-request settings, the run's cache use and the history's cache.
TApiCall MakeApiCall(const QString& section, TSourceKind kind, IAnswerCache* cache, bool reuse);

// TApiSource::Send for a query with a call: the cached answer when one may be reused, else the
// request, spaced by the provider host's MaxRps and repeated after a 429 or 503 (an xml
// source's 500 too) with a log row each time, the last outcome kept as the page's fresh answer.
// A transport failure comes back as it is, for Send to fail with.
TApiResponse SendThroughCall(const TSourceQuery& query, TApiCall& call, const TApiRequest& request);

// Seconds to wait before asking again: Retry-After (seconds, or an HTTP date counted from
// `now`) when it is readable, else 2, 4, 8... by attempt (0 for the first repeat); at most 600.
int RetryWaitSeconds(const QByteArray& retryAfter, int attempt, const QDateTime& now);

// How many requests one phrase needs at most, and how many of them the cache answers.
struct TRequestEstimate {
    qint32 needed = 0;
    qint32 paid = 0;
};

// Looks the phrase's pages up in `call`'s cache as the run will ask for them, sending nothing:
// a phrase whose pages all come from the cache pays nothing; otherwise every page that no
// fresh answer covers counts.
TRequestEstimate EstimateApiRequests(const TApiSource& source, const TSourceQuery& query, TApiCall& call);
