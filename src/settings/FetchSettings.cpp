#include "settings/FetchSettings.h"

#include "settings/Settings.h"

qint32 PageTimeoutSeconds() {
    const qint32 seconds = ReadSetting(SettingsKeys::PageTimeout);
    return seconds >= 1 ? seconds : FetchDefaults::PageTimeoutSeconds;
}

qint32 ReadTimeoutSeconds() {
    const qint32 seconds = ReadSetting(SettingsKeys::ReadTimeout);
    return qMin(seconds >= 1 ? seconds : FetchDefaults::ReadTimeoutSeconds, PageTimeoutSeconds());
}

qsizetype MaxPageBytes() {
    const qint32 mb = ReadSetting(SettingsKeys::MaxPageMB);
    const qint32 kept = mb < 1 ? FetchDefaults::MaxPageMB : qMin(mb, FetchDefaults::MaxPageMBLimit);
    return qsizetype(kept) * 1024 * 1024;
}
