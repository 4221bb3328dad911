#pragma once

#include "collect/sources/ApiRequest.h"
#include "collect/sources/SerpItem.h"
#include "platform/StopFlag.h"
#include "settings/SourceSettings.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// What a search API source needs to answer one phrase.
struct TSourceQuery {
    QString phrase;
    qint32 numResults = 10;          // NumResults: organic results wanted
    QString region;                  // the Yandex region code; empty for Google
    bool yandex = false;             // which engine's results (default endpoints, templates)
    TSourceParams params;            // the engine section's source settings
    const TStopFlag* stop = nullptr; // the run's stop flag: no further page once set, transfers abort
};

// The organic results of one requested page, in answer order. `last`: no further page is to
// be asked for (a source that gets every result in one request).
struct TSourcePage {
    QList<TSerpItem> items;
    bool last = false;
};

// One search API. FetchPage asks for page `pageIndex` (0 for the first; the request carries
// FirstPage + pageIndex) and throws ESourceError with a reason for the user, free of secrets,
// when the provider refuses or answers something unreadable. "Nothing found" is a page
// without items. Called on the engine's collection task; holds no state between calls.
class TApiSource {
public:
    virtual ~TApiSource() = default;
    virtual TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const = 0;
};

// The source of a kind other than Html.
std::unique_ptr<TApiSource> MakeApiSource(TSourceKind kind);

// Asks for pages until `query.numResults` organic results are in, a page brings none or
// the program is closing, and hands each result to `accept` in position order (positions run
// on across pages). Returns the count. Throws ESourceError; results accepted before a failing
// page stay accepted.
int CollectFromApi(const TApiSource& source, const TSourceQuery& query,
                   const std::function<void(const TSerpItem&)>& accept);

// Helpers of the sources.
namespace ApiSourceDetail {
std::unique_ptr<TApiSource> NewYandexCloudSource();
std::unique_ptr<TApiSource> NewXmlSource();
std::unique_ptr<TApiSource> NewSerpApiSource();
std::unique_ptr<TApiSource> NewDataForSeoSource();

// Sends the request; throws ESourceError for a transport failure (naming the URL with the
// secrets masked). Any HTTP status comes back for the source to read.
TApiResponse Send(const TSourceQuery& query, const TApiRequest& request);
// Throws ESourceError with "SOURCE, HTTP STATUS: MESSAGE" (HTTP part left out for status
// -1 or 200), the secrets masked.
[[noreturn]] void Fail(const TSourceQuery& query, int status, const QString& message);
// A short hint for a refused request, by HTTP status ("" when there is none).
QString StatusHint(int status);
// The body's first characters as plain text, for error messages.
QString BodyExcerpt(const QByteArray& body);
// The items of a Yandex XML answer, or the failure it reports; error 15 gives no items.
QList<TSerpItem> ReadYandexXml(const TSourceQuery& query, int status, const QByteArray& xml);
} // namespace ApiSourceDetail
