#include "app/SettingsLog.h"

#include "platform/LogData.h"
#include "settings/ConfigFile.h"

QString SettingsFileMessage(const QString& path) {
    return QStringLiteral("Settings file: ") + path;
}

void LogSettingsFile() {
    SendToLog(lmtInfo, SettingsFileMessage(ConfigFilePath()));
}
