#include "settings/RenderSettings.h"

#include "settings/Settings.h"

bool RenderPagesInBrowser() {
    return ReadSetting(SettingsKeys::Render)
               .trimmed()
               .compare(QLatin1String("browser"), Qt::CaseInsensitive) == 0;
}

qint32 RenderThreadCount() {
    const qint32 threads = ReadSetting(SettingsKeys::RenderThreads);
    return threads >= 1 ? threads : RenderDefaults::Threads;
}

qint32 RenderTimeoutSeconds() {
    const qint32 seconds = ReadSetting(SettingsKeys::RenderTimeout);
    return seconds >= 1 ? seconds : RenderDefaults::TimeoutSeconds;
}

qint32 BrowserSettleMs() {
    const qint32 ms = ReadSetting(SettingsKeys::BrowserSettleMs);
    return ms >= 0 ? ms : RenderDefaults::SettleMs;
}
