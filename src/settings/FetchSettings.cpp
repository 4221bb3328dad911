#include "settings/FetchSettings.h"

#include "platform/IniFile.h"
#include "settings/ConfigFile.h"

qint32 PageTimeoutSeconds() {
    const qint32 seconds = TIniFile(ConfigFilePath())
                               .ReadInteger(QStringLiteral("General"), QStringLiteral("PageTimeout"),
                                            FetchDefaults::PageTimeoutSeconds);
    return seconds >= 1 ? seconds : FetchDefaults::PageTimeoutSeconds;
}
