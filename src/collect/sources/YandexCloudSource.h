#pragma once

#include "collect/sources/ApiSource.h"

// The Yandex Cloud search API (v2, synchronous): a JSON POST whose answer carries the classic
// Yandex XML answer as base64 in "rawData". Serves Yandex results only.
class TYandexCloudSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;

    // The search request of page `pageIndex` sent to `url` (the synchronous endpoint, or the
    // deferred one, which takes the same body); fails when the engine or the key is wrong.
    static TApiRequest SearchRequest(const TSourceQuery& query, int pageIndex, const QString& url);
    // The page inside a search answer (the synchronous answer, or a done operation's
    // "response"): its base64 rawData read as the Yandex XML answer.
    static TSourcePage ReadRawData(const TSourceQuery& query, int status, const QJsonObject& answer);
    // The default synchronous endpoint.
    static QString DefaultUrl();
    // Errors come as {"code": N, "message": "..."}.
    QString ProviderMessage(const QJsonObject& answer) const override;
};
