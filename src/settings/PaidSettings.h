#pragma once

#include "settings/SourceSettings.h"

#include <QString>

#include <optional>

// What an engine section says about the requests an API source pays for: how fast they may go,
// how often a busy provider is asked again, what they cost, and the device whose results are
// asked for. Read at the start of each phrase, so the Options dialog reaches the next one.
struct TPaidParams {
    qint32 maxRps = 0;                  // requests per second to the provider's host; 0: no limit
    qint32 retries = 3;                 // repeats after a 429 or 503 (an xml source's 500 too)
    std::optional<double> pricePer1000; // none: the estimate shows no price
    QString device;                     // "desktop" or "mobile"
};

// MaxRps when it is absent or not a number: 10 for yandex-cloud, 5 for the other API sources.
qint32 DefaultMaxRps(TSourceKind kind);

// `section` is "Google" or "Yandex"; `kind` its source, which gives MaxRps's default.
TPaidParams LoadPaidParams(const QString& section, TSourceKind kind);

// [Cache] Hours, never below 0.
qint32 CacheHours();

// [General] ConfirmCost; none when empty or not a number.
std::optional<double> ConfirmCostLimit();

// A number in the user's notation ("2.5" or "2,5"); none when empty or not a number.
std::optional<double> ReadDecimal(const QString& text);
