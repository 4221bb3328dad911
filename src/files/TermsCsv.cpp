#include "files/TermsCsv.h"

#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "files/CsvLine.h"

QStringList BuildTermsCsvLines(const QList<TTerms>& terms, bool formulaGuard) {
    // The phrase, the engine name and the words come from outside; the figures are ours.
    return CsvTableLines(TermRows(terms), 4, formulaGuard);
}

QString ExportTermsCsv(const QList<TTerms>& terms, const QString& chosenFileName) {
    return WriteCsvLines(BuildTermsCsvLines(terms, CsvFormulaGuardSetting()), chosenFileName);
}
