#pragma once

#include "collect/sources/ApiSource.h"

// DataForSEO's live organic results: one JSON POST with HTTP Basic authentication brings the
// whole depth at once. An ApiUrl ending in "/advanced" asks for the whole results page (the
// same price): the organic results as before, and the features of the page.
class TDataForSeoSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
    // The whole depth comes in one request.
    int PagesNeeded(const TSourceQuery&) const override { return 1; }
    bool SeesFeatures(const TSourceQuery& query) const override { return IsAdvanced(query); }
    // Whether the endpoint is an "advanced" one (ApiUrl ending in "/advanced").
    static bool IsAdvanced(const TSourceQuery& query);

    // A request to `url` with the account's Basic authentication; fails when the login or
    // the password is missing.
    static TApiRequest Request(const TSourceQuery& query, const QByteArray& method, const QString& url);
    // The task of the query's phrase: keyword, depth (NumResults), location and language.
    static QJsonObject Task(const TSourceQuery& query);
    // The organic results of an answer that holds one task's result (the live answer, or a
    // queued task read back), or the failure it reports.
    TSourcePage ReadAnswer(const TSourceQuery& query, const TApiResponse& response) const;
    // The default live endpoint of the query's engine.
    static QString DefaultUrl(const TSourceQuery& query);
    // "STATUS_CODE STATUS_MESSAGE" of an answer or task.
    static QString StatusMessage(const QJsonObject& object);
    QString ProviderMessage(const QJsonObject& answer) const override;
};
