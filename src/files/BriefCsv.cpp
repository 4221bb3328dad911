#include "files/BriefCsv.h"

#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "files/CsvLine.h"

QStringList BuildBriefCsvLines(const QList<TBrief>& briefs, bool formulaGuard) {
    // The phrase and the engine name are the only texts from outside; the rest the brief writes
    // itself.
    return CsvTableLines(BriefRows(briefs), 2, formulaGuard);
}

QString ExportBriefCsv(const QList<TBrief>& briefs, const QString& chosenFileName) {
    return WriteCsvLines(BuildBriefCsvLines(briefs, CsvFormulaGuardSetting()), chosenFileName);
}
