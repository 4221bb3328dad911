#include "collect/Engines.h"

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
