#include "results/CsvLine.h"

#include "results/CsvFormulaGuard.h"

QString CsvQuoted(const QString& text) {
    const bool needsQuotes =
        text.contains(u';') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

TCsvLine& TCsvLine::Text(const QString& text) {
    fields.append(CsvQuoted(formulaGuard ? FormulaGuardedText(text) : text));
    return *this;
}

TCsvLine& TCsvLine::Number(const std::optional<int>& value) {
    return Value(value ? QString::number(*value) : QString());
}

TCsvLine& TCsvLine::Value(const QString& ownText) {
    fields.append(CsvQuoted(ownText));
    return *this;
}
