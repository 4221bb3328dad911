#pragma once

#include "collect/sources/DeferredSource.h"
#include "collect/sources/YandexCloudSource.h"

// The Yandex Cloud search API in its deferred mode (Mode=deferred): each page is posted to
// ".../searchAsync" (ApiUrl with its last part "search" so replaced) with the synchronous
// body, which answers an operation; the operation is read at OperationUrl + "/ID" until it is
// done, then its response's rawData is read as the synchronous answer is, or its error is the
// page's failure.
class TYandexDeferredSource final : public TDeferredSource {
public:
    int BatchSize() const override { return 1; }
    int PagesNeeded(const TSourceQuery& query) const override;
    QList<TSubmittedPage> Submit(const TSourceQuery& query, const QList<TDeferredPage>& pages) const override;
    QList<TDeferredAnswer> Poll(const TSourceQuery& query, const QStringList& awaited) const override;
    bool SeesFeatures(const TSourceQuery& query) const override { return cloud.SeesFeatures(query); }

private:
    QString ProviderMessage(const QJsonObject& answer) const override;
    // One operation's state; nothing while it is not done.
    std::optional<TDeferredAnswer> ReadOperation(const TSourceQuery& query, const QString& id) const;
    TYandexCloudSource cloud;
};
