#pragma once

#include "collect/ParserHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TParser;

// What one engine with an API source will pay for a run at most.
struct TEngineEstimate {
    QString engine;              // the parser's name
    QString source;              // "serpapi", "yandex-cloud", ...
    qint64 needed = 0;           // requests for every phrase's pages
    qint64 paid = 0;             // of those, the ones no reusable cached answer covers
    std::optional<double> price; // paid x PricePer1000 / 1000; none without a price
};

// GUI thread, before a run asks anything: per engine whose source is an API (html and browser
// sources are left out), the requests `phrases` need in each of its regions for NumResults and how many of
// them the cache of `use` does not answer. Sends nothing; looks the cache up through the cache's thread.
QList<TEngineEstimate> EstimateRun(const QStringList& phrases, const QList<const TParser*>& engines,
                                   const TAnswerCacheUse& use);

// The log row of one engine's estimate.
QString EstimateRow(const TEngineEstimate& estimate);

// The price of all engines together; none when no engine has a price.
std::optional<double> TotalPrice(const QList<TEngineEstimate>& estimates);
