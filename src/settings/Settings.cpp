#include "settings/Settings.h"

#include "platform/IniFile.h"
#include "settings/ConfigFile.h"

#include <QRegularExpression>

#include <algorithm>

qint32 ReadSetting(const TIntSetting& setting) {
    return TIniFile(ConfigFilePath())
        .ReadInteger(setting.section.toString(), setting.key.toString(), setting.defaultValue);
}

qint32 ReadSetting(const TIntSetting& setting, qint32 min, qint32 max) {
    const QString text = TIniFile(ConfigFilePath())
                             .ReadString(setting.section.toString(), setting.key.toString(), QString())
                             .trimmed();
    qint32 value = setting.defaultValue;
    if (!TIniFile::ParseInteger(text, value)) {
        static const QRegularExpression decimal(QStringLiteral("^([+-]?)[0-9]+$"));
        const QRegularExpressionMatch m = decimal.match(text);
        if (!m.hasMatch())
            return std::clamp(setting.defaultValue, min, max);
        return m.captured(1) == u"-" ? min : max;
    }
    return std::clamp(value, min, max);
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
        .WriteString(setting.section.toString(), setting.key.toString(), value,
                     setting.secret ? TIniValueKind::Secret : TIniValueKind::Plain);
}
