#include "app/SettingsLog.h"

#include "platform/files/IniFile.h"
#include "platform/log/LogData.h"
#include "settings/ConfigFile.h"

#include <QCoreApplication>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(SettingsLog)
};

} // namespace

QString SettingsFileMessage(const QString& path) {
    return TText::tr("Settings file: ") + path;
}

QString SettingsFileRefusedMessage(const QString& path, const QString& reason) {
    return TText::tr("Settings file %1: %2").arg(path, reason);
}

void LogSettingsFile() {
    const QString path = ConfigFilePath();
    SendToLog(lmtInfo, SettingsFileMessage(path));
    if (const QString refusal = TIniFile(path).RewriteRefusal(); !refusal.isEmpty())
        SendToLog(lmtWarning, SettingsFileRefusedMessage(path, refusal));
}
