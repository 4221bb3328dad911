#include "settings/LanguageSetting.h"

#include "platform/system/Translations.h"
#include "settings/Settings.h"

QString LanguageChoice() {
    const QString choice = ReadSetting(SettingsKeys::Language).trimmed().toLower();
    return choice == u"ru" || choice == u"en" ? choice : QStringLiteral("system");
}

void SaveLanguageChoice(const QString& choice) {
    WriteSetting(SettingsKeys::Language, choice);
}

QString ApplyLanguageSetting() {
    return InstallTranslations(LanguageChoice());
}
