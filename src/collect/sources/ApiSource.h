#pragma once

#include "collect/Engines.h"
#include "collect/features/SerpFeatures.h"
#include "collect/sources/ApiRequest.h"
#include "collect/sources/SerpItem.h"
#include "platform/threads/StopFlag.h"
#include "settings/SourceSettings.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

struct TApiCall;

// What a search API source needs to answer one phrase.
struct TSourceQuery {
    QString phrase;
    qint32 numResults = 10;           // NumResults: organic results wanted
    QString region;                   // the Yandex region code; empty for Google
    TEngine engine = TEngine::Google; // which engine's results (default endpoints, templates)
    TSourceParams params;             // the engine section's source settings
    const TStopFlag* stop = nullptr;  // the run's stop flag: no further page once set, transfers abort
    // The cache, rate and retries of this phrase's requests (see ApiCall.h); CollectFromApi
    // makes one from the engine section without a cache when none is given.
    TApiCall* call = nullptr;
};

// The organic results of one requested page, in answer order. `last`: no further page is to
// be asked for (a source that gets every result in one request). `features`: the blocks of the
// results page beside the organic results, as far as the answer shows them (phrase, engine and
// region not filled).
struct TSourcePage {
    QList<TSerpItem> items;
    bool last = false;
    QList<TSerpFeature> features;
};

// One search API. FetchPage asks for page `pageIndex` (0 for the first; the request carries
// FirstPage + pageIndex) and throws ESourceError with a reason for the user, free of secrets,
// when the provider refuses or answers something unreadable. "Nothing found" is a page
// without items. Called on the engine's collection task; holds no state between calls.
//
// A source builds its request and reads its answer; the steps every provider shares are
// here: the endpoint, the standard URL template, sending, failing with the status and the
// provider's own message, reading a JSON or a Yandex XML answer.
class TApiSource {
public:
    virtual ~TApiSource() = default;
    virtual TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const = 0;
    // The most requests that `query.numResults` results take: one per page of PageSize.
    virtual int PagesNeeded(const TSourceQuery& query) const;
    // Whether the answers show the features of the results page; a source that cannot see them
    // (the Yandex XML answer) gives the "unavailable" line instead.
    virtual bool SeesFeatures(const TSourceQuery& query) const {
        (void)query;
        return true;
    }

protected:
    TApiSource() = default;

    // ApiUrl when it is set, else the default of the query's engine.
    static QString Endpoint(const TSourceQuery& query, const QString& googleDefault,
                            const QString& yandexDefault);
    // `urlTemplate` with the standard placeholders filled for page `pageIndex`: "{query}" (the
    // phrase) and "{key}" (ApiKey) encoded as query components, "{page}" (FirstPage +
    // pageIndex), "{start}" (the first result's offset), "{num}" (PageSize), "{region}",
    // "{device}" ("desktop" or "mobile").
    static QString FillUrl(const QString& urlTemplate, const TSourceQuery& query, int pageIndex);
    // Sends the request (through the query's call: cache, rate, retries); throws ESourceError
    // for a transport failure (naming the URL with the secrets masked). Any HTTP status comes
    // back for the source to read.
    static TApiResponse Send(const TSourceQuery& query, const TApiRequest& request);
    // Throws ESourceError with "SOURCE, HTTP STATUS: MESSAGE" (HTTP part left out for status
    // -1 or 200), the secrets masked.
    [[noreturn]] static void Fail(const TSourceQuery& query, int status, const QString& message);
    // The root object of a JSON answer. A status other than 200 fails with the status's hint
    // and the provider's own message (`ProviderMessage` of the answer, else the body's first
    // characters); a body that is no JSON object fails.
    QJsonObject ReadJson(const TSourceQuery& query, const TApiResponse& response) const;
    // The items of a Yandex XML answer, or the failure it reports; error 15 gives no items.
    static QList<TSerpItem> ReadYandexXml(const TSourceQuery& query, int status, const QByteArray& xml);
    // The provider's explanation inside a JSON error answer ("" when it gives none).
    virtual QString ProviderMessage(const QJsonObject& answer) const;

    // A short hint for a refused request, by HTTP status ("" when there is none).
    static QString StatusHint(int status);
    // The body's first characters as plain text with the query's secrets masked, for error
    // messages.
    static QString BodyExcerpt(const TSourceQuery& query, const QByteArray& body);
};

// Asks for pages until `query.numResults` organic results are in, a page brings none or
// the program is closing, and hands each result to `accept` in position order (positions run
// on across pages). Returns the count; `leftOut`, when given, gets how many results the last
// page brought beyond numResults, and `features` the features of the first page (or the
// "unavailable" line of a source that cannot see them). Throws ESourceError; results accepted
// before a failing page stay accepted. Each page read without failure ("nothing found" too) is
// kept in the call's cache, a failing one is not.
int CollectFromApi(const TApiSource& source, const TSourceQuery& query,
                   const std::function<void(const TSerpItem&)>& accept, int* leftOut = nullptr,
                   QList<TSerpFeature>* features = nullptr);
