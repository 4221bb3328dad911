#include "settings/FetchSettings.h"

#include "settings/Settings.h"

qint32 PageTimeoutSeconds() {
    const qint32 seconds = ReadSetting(SettingsKeys::PageTimeout);
    return seconds >= 1 ? seconds : FetchDefaults::PageTimeoutSeconds;
}
