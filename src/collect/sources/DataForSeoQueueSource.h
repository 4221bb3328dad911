#pragma once

#include "collect/sources/DataForSeoSource.h"
#include "collect/sources/DeferredSource.h"

// DataForSEO's standard queue (Mode=standard): the phrases' tasks are posted to ".../task_post"
// (ApiUrl with its "live/regular" or "live/advanced" so replaced), up to 100 in one POST, with
// ApiPriority; ".../tasks_ready" is polled, and each of this run's tasks that it lists is read at
// ".../task_get/regular/ID" (".../task_get/advanced/ID" for an advanced ApiUrl, with the page's
// features) as the live answer is. Ready tasks of others are left alone. One task brings a
// phrase's whole depth, as the live mode does.
class TDataForSeoQueueSource final : public TDeferredSource {
public:
    static constexpr int kTasksPerPost = 100;
    int BatchSize() const override { return kTasksPerPost; }
    int PagesNeeded(const TSourceQuery&) const override { return 1; }
    QList<TSubmittedPage> Submit(const TSourceQuery& query, const QList<TDeferredPage>& pages) const override;
    QList<TDeferredAnswer> Poll(const TSourceQuery& query, const QStringList& awaited) const override;
    bool SeesFeatures(const TSourceQuery& query) const override {
        return TDataForSeoSource::IsAdvanced(query);
    }

private:
    QString ProviderMessage(const QJsonObject& answer) const override;
    // The live endpoint with "live/regular" (or "live/advanced") replaced by `replacement`.
    static QString QueueUrl(const TSourceQuery& query, const QString& replacement);
    TDataForSeoSource live;
};
