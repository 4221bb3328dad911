#pragma once

#include "collect/sources/ApiSource.h"

// SerpApi and providers that answer in its JSON ("organic_results"), through a GET URL
// template.
class TSerpApiSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;

private:
    QString ProviderMessage(const QJsonObject& answer) const override;
};
