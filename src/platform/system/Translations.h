#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The languages of the program's texts. The texts in the code are the source texts, Russian and
// English as the program has always shown them; the catalogues built into the program
// (":/i18n/pellova-kwendari_ru.qm" and "_en.qm") turn every one of them into one language.

// Puts the language `choice` in force on the application object, which must exist: "ru", "en",
// or "system": the first of the system's user-interface languages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as Qt reads them) that has a catalogue. Any other choice ("C") puts none
// in force. Installs the
// program's catalogue and Qt's own for its dialogs and standard buttons, and makes the
// language's locale the default for numbers and dates. Replaces the catalogues of an earlier
// call. Returns the language in force ("ru" or "en"), or an empty text when none is: the texts
// then stay as the code writes them. GUI thread, before any window exists.
QString InstallTranslations(const QString& choice);

// The language that InstallTranslations put in force; empty when none.
QString TranslationLanguage();

// The locale of the numbers and dates shown to the user (the window, the report, the batch
// messages; never a data file): the language's once one is in force, else the "C" locale, so
// that an untranslated program writes them as it always has.
QLocale ShownLocale();
// A date and time as shown: the language's short date ("13.12.2026", "12/13/26") and the time
// of day to the minute (or to the second), or "yyyy-MM-dd HH:mm" without a language.
QString ShownDateTime(const QDateTime& when, bool seconds = false);
// A number with `decimals` decimals as shown ("1 234,50" in Russian, "1,234.50" in English,
// "1234.50" without a language).
QString ShownNumber(double value, int decimals);

// The languages the program has catalogues for: "ru", "en".
QStringList TranslationLanguages();
// `source` of `context` as the catalogue of `language` translates it, whichever language is in
// force; `source` itself for an empty language or a text the catalogue lacks. Any thread.
QString TranslateIn(const QString& language, const char* context, const char* source);
