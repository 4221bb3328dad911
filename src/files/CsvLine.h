#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One line of a CSV file the program writes: fields joined by ";", no line end. Every CSV the
// program writes builds its lines here, so that each text field passes the one formula guard
// (CsvFormulaGuard.h) and is quoted where it holds the separator, a quote or a line break;
// WriteCsvLines (CsvExport.h) then writes the file. Texts from outside (phrases, URLs, titles,
// engine names, labels) go in with Text(); numbers and words the program makes itself with
// Number() and Value(), untouched by the guard.
class TCsvLine final {
public:
    // `formulaGuard`: the setting "CsvFormulaGuard" (CsvFormulaGuardSetting()) as a rule.
    explicit TCsvLine(bool formulaGuard) : formulaGuard(formulaGuard) {}

    TCsvLine& Text(const QString& text);
    TCsvLine& Number(qint64 value) { return Value(QString::number(value)); }
    // Empty when there is no value.
    TCsvLine& Number(const std::optional<int>& value);
    TCsvLine& Value(const QString& ownText);
    TCsvLine& Empty() { return Value(QString()); }

    QString Line() const { return fields.join(u';'); }

private:
    bool formulaGuard;
    QStringList fields;
};

// The lines of a table whose first row is its header: in every other row the first
// `outsideColumns` cells are texts from outside (Text), the rest the program's own (Value).
QStringList CsvTableLines(const QList<QStringList>& rows, int outsideColumns, bool formulaGuard);

// A field that holds the separator, a quote or a line break is quoted, so that no row shifts
// or splits; every other field goes out exactly as given.
QString CsvQuoted(const QString& text);
