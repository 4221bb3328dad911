#pragma once

#include <QString>

#include <optional>

// The log rows about paid requests, each built here only.
namespace PaidMessages {

// "ENGINE. PHRASE: from the cache, 3 h old" (hours of the oldest answer reused, rounded down).
QString FromCache(const QString& engine, const QString& phrase, qint64 hours);

// "ENGINE. SOURCE, HTTP 429: asked again in 2 s (1 of 3)".
QString Retry(const QString& engine, const QString& source, int status, int wait, int attempt, int retries);

// "ENGINE. SOURCE: paid requests at most: 40 (60 without the cache), price: 0.16" (the price
// with two decimals, left out without one).
QString Estimate(const QString& engine, const QString& source, qint64 paid, qint64 needed,
                 std::optional<double> price);

} // namespace PaidMessages
