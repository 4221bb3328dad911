#include "files/ClusterCsv.h"

#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "files/CsvLine.h"

QStringList ClusterCsvLines(const QList<TClusterRow>& rows, bool formulaGuard) {
    TCsvLine header(formulaGuard);
    for (const QString& name : ClusterColumnNames())
        header.Value(name);
    QStringList lines{header.Line()};
    for (const TClusterRow& r : rows)
        lines << TCsvLine(formulaGuard)
                     .Number(r.cluster)
                     .Text(r.head)
                     .Text(r.keyword)
                     .Number(r.common)
                     .Text(r.engine)
                     .Value(r.intent)
                     .Value(r.commerciality)
                     .Number(r.split ? 1 : 0)
                     .Text(r.region)
                     .Line();
    return lines;
}

QString ExportClusters(const QList<TClusterRow>& rows, const QString& chosenFileName) {
    return WriteCsvLines(ClusterCsvLines(rows, CsvFormulaGuardSetting()), chosenFileName);
}
