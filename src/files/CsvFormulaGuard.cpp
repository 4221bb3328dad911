#include "files/CsvFormulaGuard.h"

#include "settings/Settings.h"

QString FormulaGuardedText(const QString& text) {
    if (text.isEmpty())
        return text;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return u'\'' + text;
    default:
        return text;
    }
}

bool CsvFormulaGuardSetting() {
    return ReadSetting(SettingsKeys::CsvFormulaGuard) != 0;
}
