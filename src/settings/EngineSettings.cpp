#include "settings/EngineSettings.h"

#include "settings/Settings.h"

using namespace SettingsKeys;

TEngineParams LoadGoogleParams() {
    TEngineParams p;
    p.Domain = ReadSetting(GoogleDomain);
    p.URL = ReadSetting(GoogleUrl);
    p.Mask = ReadSetting(GoogleMask);
    p.Region = ReadSetting(GoogleRegion);
    return p;
}

void SaveGoogleParams(const QString& domain, const QString& mask) {
    WriteSetting(GoogleDomain, domain);
    WriteSetting(GoogleMask, mask);
}

TEngineParams LoadYandexParams() {
    TEngineParams p;
    p.Domain = ReadSetting(YandexDomain);
    p.URL = ReadSetting(YandexUrl);
    p.Mask = ReadSetting(YandexMask);
    p.Region = ReadSetting(YandexRegion);
    return p;
}

void SaveYandexParams(const QString& domain, const QString& region, const QString& mask) {
    WriteSetting(YandexDomain, domain);
    WriteSetting(YandexRegion, region);
    WriteSetting(YandexMask, mask);
}

TLayoutParams LoadLayoutParams() {
    TLayoutParams p;
    p.LWidth = ReadSetting(LeftWidth);
    p.RWidth = ReadSetting(RightWidth);
    return p;
}

void SaveLayoutParams(const TLayoutParams& layout) {
    WriteSetting(LeftWidth, layout.LWidth);
    WriteSetting(RightWidth, layout.RWidth);
}
