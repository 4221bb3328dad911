#include "collect/Engines.h"

#include "platform/system/Translations.h"

#include <QCoreApplication>

QString EngineDisplayName(TEngine engine) {
    switch (engine) {
    case TEngine::Google:
        return kGoogleDisplayName.toString();
    case TEngine::Yandex:
        return kYandexDisplayName.toString();
    case TEngine::Unknown:
        break;
    }
    return QString();
}

QString EngineGroupName(QStringView engine, QStringView region) {
    return region.isEmpty() ? engine.toString() : engine + kRegionSeparator + region;
}

QStringView EngineOfGroup(QStringView group) {
    const qsizetype at = group.indexOf(kRegionSeparator);
    return at < 0 ? group : group.first(at);
}

QStringView RegionOfGroup(QStringView group) {
    const qsizetype at = group.indexOf(kRegionSeparator);
    return at < 0 ? QStringView() : group.sliced(at + kRegionSeparator.size());
}

TEngine EngineOf(QStringView group) {
    const QStringView displayName = EngineOfGroup(group);
    if (displayName == kGoogleDisplayName)
        return TEngine::Google;
    if (displayName == kYandexDisplayName)
        return TEngine::Yandex;
    return TEngine::Unknown;
}

namespace {

// The engines' names as stored, which are the source texts of their captions; null for any
// other name.
const char* CaptionSource(QStringView displayName) {
    switch (EngineOf(displayName)) {
    case TEngine::Google:
        return QT_TRANSLATE_NOOP("Engines", "Google");
    case TEngine::Yandex:
        return QT_TRANSLATE_NOOP("Engines", "Яндекс");
    case TEngine::Unknown:
        break;
    }
    return nullptr;
}

} // namespace

QString EngineCaption(QStringView displayName) {
    const char* source = CaptionSource(displayName);
    return source
               ? EngineGroupName(QCoreApplication::translate("Engines", source), RegionOfGroup(displayName))
               : displayName.toString();
}

QString EngineCaptionIn(const QString& language, QStringView displayName) {
    const char* source = CaptionSource(displayName);
    return source ? EngineGroupName(TranslateIn(language, "Engines", source), RegionOfGroup(displayName))
                  : displayName.toString();
}
