#pragma once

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
    qint32 LWidth = 180;
    qint32 RWidth = 320;
};
TLayoutParams LoadLayoutParams();
void SaveLayoutParams(const TLayoutParams& layout);

namespace EngineDefaults {
inline const QString GoogleDomain = QStringLiteral("google.ru");
inline const QString GoogleURL = QStringLiteral("search?");
inline const QString GoogleMask = QStringLiteral("q=%s&num=%d");
inline const QString YandexDomain = QStringLiteral("yandex.ru");
inline const QString YandexURL = QStringLiteral("yandsearch?");
inline const QString YandexMask = QStringLiteral("text=%s&numdoc=%d&lr=%d");
constexpr qint32 YandexRegion = 213;
} // namespace EngineDefaults
