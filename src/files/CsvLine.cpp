#include "files/CsvLine.h"

#include "files/CsvFormulaGuard.h"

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

QStringList CsvTableLines(const QList<QStringList>& rows, int outsideColumns, bool formulaGuard) {
    QStringList lines;
    bool header = true;
    for (const QStringList& cells : rows) {
        TCsvLine line(formulaGuard);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (!header && c < outsideColumns)
                line.Text(cells[c]);
            else
                line.Value(cells[c]);
        }
        header = false;
        lines.append(line.Line());
    }
    return lines;
}
