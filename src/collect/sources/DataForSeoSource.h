#pragma once

#include "collect/sources/ApiSource.h"

// DataForSEO's live organic results: one JSON POST with HTTP Basic authentication brings the
// whole depth at once.
class TDataForSeoSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;

private:
    QString ProviderMessage(const QJsonObject& answer) const override;
};
