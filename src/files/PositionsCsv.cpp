#include "files/PositionsCsv.h"

#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "files/CsvLine.h"

namespace {

QStringList Names(std::initializer_list<const char16_t*> names) {
    QStringList out;
    for (const char16_t* name : names)
        out << QString::fromUtf16(name);
    return out;
}

QString Date(const QDateTime& started) {
    return started.date().toString(Qt::ISODate);
}

QString Number(const std::optional<int>& value) {
    return value ? QString::number(*value) : QString();
}

QString Figure(double value) {
    return QString::number(value, 'f', 2);
}

QString StatusName(TPositionStatus status) {
    switch (status) {
    case TPositionStatus::Position:
        return QString();
    case TPositionStatus::NotInTop:
        return QStringLiteral("not in top");
    case TPositionStatus::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}

QString PositionOf(const TSitePosition& p) {
    return p.status == TPositionStatus::Position ? QString::number(p.position) : QString();
}

// The lines of a table: a header, then rows whose first `outside` cells come from outside and
// whose `urls` columns (indexes) hold addresses, which come from outside too.
QStringList Lines(const QStringList& header, const QList<QStringList>& rows, const QList<int>& outside,
                  bool formulaGuard) {
    TCsvLine head(formulaGuard);
    for (const QString& name : header)
        head.Value(name);
    QStringList lines{head.Line()};
    for (const QStringList& cells : rows) {
        TCsvLine line(formulaGuard);
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (outside.contains(int(i)))
                line.Text(cells[i]);
            else
                line.Value(cells[i]);
        }
        lines << line.Line();
    }
    return lines;
}

} // namespace

const QStringList& PositionColumnNames() {
    static const QStringList names =
        Names({u"keyword", u"engine", u"region", u"device", u"domain", u"run", u"date", u"position", u"url",
               u"change", u"best", u"status", u"notes"});
    return names;
}

const QStringList& VisibilityColumnNames() {
    static const QStringList names = Names({u"run", u"date", u"engine", u"region", u"domain", u"visibility",
                                            u"top3", u"top10", u"mean_position", u"mine"});
    return names;
}

const QStringList& ChangeColumnNames() {
    static const QStringList names = Names({u"keyword", u"engine", u"region", u"device", u"domain", u"kind",
                                            u"before", u"after", u"url_before", u"url_after"});
    return names;
}

QStringList PositionCells(const TPositionRow& row) {
    QStringList notes;
    if (row.site.twoPages)
        notes << QStringLiteral("two pages");
    if (row.site.wrongPage)
        notes << QStringLiteral("wrong page");
    return {row.key.keyword,
            row.key.engine,
            row.key.region,
            row.key.device,
            row.site.domain,
            QString::number(row.runId),
            Date(row.started),
            PositionOf(row.site),
            row.site.url,
            Number(row.change),
            Number(row.best),
            StatusName(row.site.status),
            notes.join(QStringLiteral(", "))};
}

QStringList VisibilityCells(const TRunVisibility& run, const TDomainVisibility& d) {
    return {QString::number(run.runId),
            Date(run.started),
            d.engine,
            d.region,
            d.domain,
            Figure(d.visibility),
            QString::number(d.top3),
            QString::number(d.top10),
            Figure(d.meanPosition),
            d.mine ? QStringLiteral("1") : QStringLiteral("0")};
}

QStringList ChangeCells(const TSiteChange& c) {
    const auto shown = [](const TSitePosition& p) {
        return p.status == TPositionStatus::Position ? QString::number(p.position) : StatusName(p.status);
    };
    return {c.key.keyword,          c.key.engine,    c.key.region,   c.key.device, c.after.domain,
            ChangeKindName(c.kind), shown(c.before), shown(c.after), c.before.url, c.after.url};
}

QStringList PositionsCsvLines(const QList<TPositionRow>& rows, bool formulaGuard) {
    QList<QStringList> cells;
    for (const TPositionRow& row : rows)
        cells << PositionCells(row);
    return Lines(PositionColumnNames(), cells, {0, 1, 2, 3, 4, 8}, formulaGuard);
}

QStringList VisibilityCsvLines(const QList<TRunVisibility>& runs, bool formulaGuard) {
    QList<QStringList> cells;
    for (const TRunVisibility& run : runs) {
        for (const TDomainVisibility& d : run.domains)
            cells << VisibilityCells(run, d);
    }
    return Lines(VisibilityColumnNames(), cells, {2, 3, 4}, formulaGuard);
}

QStringList ChangesCsvLines(const QList<TSiteChange>& changes, bool formulaGuard) {
    QList<QStringList> cells;
    for (const TSiteChange& c : changes)
        cells << ChangeCells(c);
    return Lines(ChangeColumnNames(), cells, {0, 1, 2, 3, 4, 8, 9}, formulaGuard);
}

QString ExportPositionsCsv(const QList<TPositionRow>& rows, const QString& chosenFileName) {
    return WriteCsvLines(PositionsCsvLines(rows, CsvFormulaGuardSetting()), chosenFileName);
}

QString ExportVisibilityCsv(const QList<TRunVisibility>& runs, const QString& chosenFileName) {
    return WriteCsvLines(VisibilityCsvLines(runs, CsvFormulaGuardSetting()), chosenFileName);
}

QString ExportChangesCsv(const QList<TSiteChange>& changes, const QString& chosenFileName) {
    return WriteCsvLines(ChangesCsvLines(changes, CsvFormulaGuardSetting()), chosenFileName);
}
