#pragma once

#include "settings/SettingsKeys.h"

#include <QString>

// The query settings of one engine section ("Google" or "Yandex") of config.ini.
struct TEngineParams {
    QString Domain;
    QString URL;
    QString Mask;
    QString Region; // the region list as written ("213|2"); see QuerySettings
};

TEngineParams LoadGoogleParams();
// Writes "Domain", then "Mask"; "url" is never written.
void SaveGoogleParams(const QString& domain, const QString& mask);

TEngineParams LoadYandexParams();
// Writes "Domain", "Region", then "Mask".
void SaveYandexParams(const QString& domain, const QString& region, const QString& mask);

// The main window's panel widths of section "Position".
struct TLayoutParams {
    qint32 LWidth = SettingsKeys::LeftWidth.defaultValue;
    qint32 RWidth = SettingsKeys::RightWidth.defaultValue;
};
TLayoutParams LoadLayoutParams();
void SaveLayoutParams(const TLayoutParams& layout);
