#include "settings/EngineSettings.h"

#include "platform/IniFile.h"
#include "settings/ConfigFile.h"

namespace {
const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Yandex");
const QString kPosition = QStringLiteral("Position");
const QString kDomain = QStringLiteral("Domain");
const QString kUrl = QStringLiteral("url");
const QString kMask = QStringLiteral("Mask");
const QString kRegion = QStringLiteral("Region");
} // namespace

TEngineParams LoadGoogleParams() {
    const TIniFile ini(ConfigFilePath());
    TEngineParams p;
    p.Domain = ini.ReadString(kGoogle, kDomain, EngineDefaults::GoogleDomain);
    p.URL = ini.ReadString(kGoogle, kUrl, EngineDefaults::GoogleURL);
    p.Mask = ini.ReadString(kGoogle, kMask, EngineDefaults::GoogleMask);
    return p;
}

void SaveGoogleParams(const QString& domain, const QString& mask) {
    const TIniFile ini(ConfigFilePath());
    ini.WriteString(kGoogle, kDomain, domain);
    ini.WriteString(kGoogle, kMask, mask);
}

TEngineParams LoadYandexParams() {
    const TIniFile ini(ConfigFilePath());
    TEngineParams p;
    p.Domain = ini.ReadString(kYandex, kDomain, EngineDefaults::YandexDomain);
    p.URL = ini.ReadString(kYandex, kUrl, EngineDefaults::YandexURL);
    p.Mask = ini.ReadString(kYandex, kMask, EngineDefaults::YandexMask);
    p.RegCode = ini.ReadInteger(kYandex, kRegion, EngineDefaults::YandexRegion);
    return p;
}

void SaveYandexParams(const QString& domain, qint32 region, const QString& mask) {
    const TIniFile ini(ConfigFilePath());
    ini.WriteString(kYandex, kDomain, domain);
    ini.WriteInteger(kYandex, kRegion, region);
    ini.WriteString(kYandex, kMask, mask);
}

TLayoutParams LoadLayoutParams() {
    const TIniFile ini(ConfigFilePath());
    TLayoutParams p;
    p.LWidth = ini.ReadInteger(kPosition, QStringLiteral("LWidth"), 180);
    p.RWidth = ini.ReadInteger(kPosition, QStringLiteral("RWidth"), 320);
    return p;
}

void SaveLayoutParams(const TLayoutParams& layout) {
    const TIniFile ini(ConfigFilePath());
    ini.WriteInteger(kPosition, QStringLiteral("LWidth"), layout.LWidth);
    ini.WriteInteger(kPosition, QStringLiteral("RWidth"), layout.RWidth);
}
