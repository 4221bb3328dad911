#pragma once

#include "collect/sources/ApiSource.h"

// The Yandex Cloud search API (v2, synchronous): a JSON POST whose answer carries the classic
// Yandex XML answer as base64 in "rawData". Serves Yandex results only.
class TYandexCloudSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;

private:
    QString ProviderMessage(const QJsonObject& answer) const override;
};
