#include "files/QueriesCsv.h"

#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "files/CsvLine.h"

QStringList BuildQueriesCsvLines(const QList<TQueryRow>& rows, bool formulaGuard) {
    return CsvTableLines(QueryRows(rows), 3, formulaGuard);
}

QString ExportQueriesCsv(const QList<TQueryRow>& rows, const QString& chosenFileName) {
    return WriteCsvLines(BuildQueriesCsvLines(rows, CsvFormulaGuardSetting()), chosenFileName);
}
