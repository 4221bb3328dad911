#pragma once

#include "collect/sources/ApiSource.h"

// The Yandex Cloud search API (v2, synchronous): a JSON POST whose answer carries the classic
// Yandex XML answer as base64 in "rawData", or with ResponseFormat=html the result page's HTML,
// read by the walks of the engine's pages (results and features). Serves Yandex results only.
class TYandexCloudSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
    // Only the HTML answer shows the features.
    bool SeesFeatures(const TSourceQuery& query) const override { return query.params.HtmlAnswer(); }

    // The search request of page `pageIndex` sent to `url` (the synchronous endpoint, or the
    // deferred one, which takes the same body); fails when the engine or the key is wrong.
    static TApiRequest SearchRequest(const TSourceQuery& query, int pageIndex, const QString& url);
    // The page inside a search answer (the synchronous answer, or a done operation's
    // "response"): its base64 rawData read as the Yandex XML answer, or as the result page's
    // HTML when the query asks for that.
    static TSourcePage ReadRawData(const TSourceQuery& query, int status, const QJsonObject& answer);
    // The result page's HTML of an answer in FORMAT_HTML: its organic results and features.
    static TSourcePage ReadHtmlPage(const TSourceQuery& query, int status, const QByteArray& html);
    // The default synchronous endpoint.
    static QString DefaultUrl();
    // Errors come as {"code": N, "message": "..."}.
    QString ProviderMessage(const QJsonObject& answer) const override;
};
