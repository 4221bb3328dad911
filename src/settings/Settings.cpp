#include "settings/Settings.h"

#include "platform/files/IniFile.h"
#include "settings/ConfigFile.h"
#include "settings/StoredRunSettings.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A key's text as a read finds it: a resumed run's stored value where that is in force (null:
// the key was absent then), else the file's (`def` when absent).
QString SettingText(QStringView section, QStringView key, const QString& def) {
    if (const std::optional<QString> stored = StoredRunValue(section, key))
        return stored->isNull() ? def : *stored;
    return TIniFile(ConfigFilePath()).ReadString(section.toString(), key.toString(), def);
}

} // namespace

qint32 ReadSetting(const TIntSetting& setting) {
    if (const std::optional<QString> stored = StoredRunValue(setting.section, setting.key)) {
        qint32 value = setting.defaultValue;
        return TIniFile::ParseInteger(*stored, value) ? value : setting.defaultValue;
    }
    return TIniFile(ConfigFilePath())
        .ReadInteger(setting.section.toString(), setting.key.toString(), setting.defaultValue);
}

qint32 ReadSetting(const TIntSetting& setting, qint32 min, qint32 max) {
    const QString text = SettingText(setting.section, setting.key, QString()).trimmed();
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
    return SettingText(setting.section, setting.key, setting.defaultValue.toString());
}

QString ReadSettingText(const TIntSetting& setting) {
    return SettingText(setting.section, setting.key, QString::number(setting.defaultValue));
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
