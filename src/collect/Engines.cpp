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

TEngine EngineOf(QStringView displayName) {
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
    return source ? QCoreApplication::translate("Engines", source) : displayName.toString();
}

QString EngineCaptionIn(const QString& language, QStringView displayName) {
    const char* source = CaptionSource(displayName);
    return source ? TranslateIn(language, "Engines", source) : displayName.toString();
}
