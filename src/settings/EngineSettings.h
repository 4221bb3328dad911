#pragma once

#include "settings/SettingsKeys.h"

#include <QString>

// The query settings of one engine section ("Google" or "Yandex") of config.ini.
struct TEngineParams {
    QString Domain;
    QString URL;
    QString Mask;
    qint32 RegCode = 0; // Yandex only
};

TEngineParams LoadGoogleParams();
// Writes "Domain", then "Mask"; "url" is never written.
void SaveGoogleParams(const QString& domain, const QString& mask);

TEngineParams LoadYandexParams();
// Writes "Domain", "Region", then "Mask".
void SaveYandexParams(const QString& domain, qint32 region, const QString& mask);

// The main window's panel widths of section "Position".
struct TLayoutParams {
    qint32 LWidth = SettingsKeys::LeftWidth.defaultValue;
    qint32 RWidth = SettingsKeys::RightWidth.defaultValue;
};
TLayoutParams LoadLayoutParams();
void SaveLayoutParams(const TLayoutParams& layout);
