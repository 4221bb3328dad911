#include "files/FeaturesCsv.h"

#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "files/CsvLine.h"

const QStringList& FeatureColumnNames() {
    static const QStringList names{QStringLiteral("keyword"), QStringLiteral("engine"),
                                   QStringLiteral("region"),  QStringLiteral("feature"),
                                   QStringLiteral("count"),   QStringLiteral("position"),
                                   QStringLiteral("urls"),    QStringLiteral("texts")};
    return names;
}

QStringList FeatureCells(const TSerpFeature& f) {
    const bool none = f.feature == TSerpFeatureKind::Unavailable;
    return {f.phrase,
            f.engine,
            f.region,
            FeatureKeyword(f.feature),
            none ? QString() : QString::number(f.count),
            none || f.position <= 0 ? QString() : QString::number(f.position),
            f.urls.join(u' '),
            f.texts.join(QStringLiteral(" | "))};
}

QStringList FeaturesCsvLines(const QList<TSerpFeature>& features, bool formulaGuard) {
    TCsvLine header(formulaGuard);
    for (const QString& name : FeatureColumnNames())
        header.Value(name);
    QStringList lines{header.Line()};
    for (const TSerpFeature& f : features) {
        const QStringList cells = FeatureCells(f);
        TCsvLine line(formulaGuard);
        line.Text(cells[0]).Text(cells[1]).Text(cells[2]).Value(cells[3]).Value(cells[4]).Value(cells[5]);
        line.Text(cells[6]).Text(cells[7]);
        lines << line.Line();
    }
    return lines;
}

QString ExportFeaturesCsv(const QList<TSerpFeature>& features, const QString& chosenFileName) {
    return WriteCsvLines(FeaturesCsvLines(features, CsvFormulaGuardSetting()), chosenFileName);
}
