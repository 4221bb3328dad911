#include "settings/Settings.h"

#include "platform/IniFile.h"
#include "settings/ConfigFile.h"

qint32 ReadSetting(const TIntSetting& setting) {
    return TIniFile(ConfigFilePath())
        .ReadInteger(setting.section.toString(), setting.key.toString(), setting.defaultValue);
}

QString ReadSetting(const TTextSetting& setting) {
    return TIniFile(ConfigFilePath())
        .ReadString(setting.section.toString(), setting.key.toString(), setting.defaultValue.toString());
}

QString ReadSettingText(const TIntSetting& setting) {
    return TIniFile(ConfigFilePath())
        .ReadString(setting.section.toString(), setting.key.toString(),
                    QString::number(setting.defaultValue));
}

void WriteSetting(const TIntSetting& setting, qint32 value) {
    TIniFile(ConfigFilePathForWriting())
        .WriteInteger(setting.section.toString(), setting.key.toString(), value);
}

void WriteSetting(const TTextSetting& setting, const QString& value) {
    TIniFile(ConfigFilePathForWriting())
        .WriteString(setting.section.toString(), setting.key.toString(), value);
}
