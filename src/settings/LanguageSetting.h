#pragma once

#include <QString>

// [General] Language: "system", "ru" or "en"; anything else in the file reads as "system".
QString LanguageChoice();
void SaveLanguageChoice(const QString& choice);

// Puts the language of [General] Language in force on the application object, which must exist
// (platform/system/Translations.h); returns the language in force, empty when none.
QString ApplyLanguageSetting();
