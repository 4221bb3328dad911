#pragma once

#include <QString>

// Spreadsheets take a cell that starts with "=", "+", "-", "@", a tab or a carriage return for
// a formula, and texts from web pages may start so on purpose. Such a text gets a leading "'",
// which spreadsheets show as plain text; every other text is returned as it is.
QString FormulaGuardedText(const QString& text);

// The setting "CsvFormulaGuard" of section "Export": on unless it reads 0.
bool CsvFormulaGuardSetting();
