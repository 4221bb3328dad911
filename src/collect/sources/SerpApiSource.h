#pragma once

#include "collect/sources/ApiSource.h"

// SerpApi and providers that answer in its JSON ("organic_results"), through a GET URL
// template.
class TSerpApiSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
    // With AiOverview=1 a Google phrase may take one request more: its AI overview.
    int PagesNeeded(const TSourceQuery& query) const override;

private:
    QString ProviderMessage(const QJsonObject& answer) const override;
    // The AI overview that an answer only announced, asked for with engine=google_ai_overview
    // at the answer's own endpoint; none when that fails (the announced overview stays).
    std::optional<TSerpFeature> FetchOverview(const TSourceQuery& query, const QString& firstUrl,
                                              const QString& pageId) const;
};
