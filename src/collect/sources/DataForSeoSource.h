#pragma once

#include "collect/sources/ApiSource.h"

// DataForSEO's live organic results: one JSON POST with HTTP Basic authentication brings the
// whole depth at once.
class TDataForSeoSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
    // The whole depth comes in one request.
    int PagesNeeded(const TSourceQuery&) const override { return 1; }

private:
    QString ProviderMessage(const QJsonObject& answer) const override;
};
