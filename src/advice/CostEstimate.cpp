#include "advice/CostEstimate.h"

#include "collect/EngineParser.h"
#include "collect/sources/ApiCall.h"
#include "collect/sources/PaidMessages.h"
#include "collect/sources/SourceFactory.h"

QList<TEngineEstimate> EstimateRun(const QStringList& phrases, const QList<const TParser*>& engines,
                                   const TAnswerCacheUse& use) {
    QList<TEngineEstimate> out;
    for (const TParser* parser : engines) {
        const auto* engine = dynamic_cast<const TEngineParser*>(parser);
        if (!engine)
            continue;
        const TSourceParams params = engine->SourceParams();
        const std::unique_ptr<TApiSource> api = MakeApiSource(params.Source);
        if (!api)
            continue;
        // The deferred modes ask the provider anew, so no cached answer lowers their count.
        const bool cached = !params.Deferred();
        TApiCall call = MakeApiCall(EngineSection(engine->Engine()), params.Source,
                                    cached ? use.cache : nullptr, cached && use.reuse);
        TEngineEstimate estimate;
        estimate.engine = engine->Name();
        estimate.source = SourceName(params.Source);
        // Each region asks every phrase anew, and the cache keeps each region's answers apart.
        const QStringList regions = engine->Regions();
        for (const QString& region : regions) {
            for (const QString& phrase : phrases) {
                TSourceQuery query = engine->ApiQuery(phrase, params, region);
                query.stop = nullptr; // the probe sends nothing, so nothing is to be stopped
                const TRequestEstimate one = EstimateApiRequests(*api, query, call);
                estimate.needed += one.needed;
                estimate.paid += one.paid;
            }
        }
        if (call.paid.pricePer1000)
            estimate.price = double(estimate.paid) * *call.paid.pricePer1000 / 1000.0;
        out.append(estimate);
    }
    return out;
}

QString EstimateRow(const TEngineEstimate& e) {
    return PaidMessages::Estimate(e.engine, e.source, e.paid, e.needed, e.price);
}

std::optional<double> TotalPrice(const QList<TEngineEstimate>& estimates) {
    std::optional<double> total;
    for (const TEngineEstimate& e : estimates)
        if (e.price)
            total = total.value_or(0.0) + *e.price;
    return total;
}
