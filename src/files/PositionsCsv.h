#pragma once

// The CSV files of positions across runs, the visibility of the domains of the top and the changes
// worth a look.

#include "analysis/Positions.h"

#include <QList>
#include <QString>
#include <QStringList>

// keyword;engine;region;device;domain;run;date;position;url;change;best;status;notes
const QStringList& PositionColumnNames();
// run;date;engine;region;domain;visibility;top3;top10;mean_position;mine
const QStringList& VisibilityColumnNames();
// keyword;engine;region;device;domain;kind;before;after;url_before;url_after
const QStringList& ChangeColumnNames();

// The visibility of the domains of one run's top, with the run it belongs to.
struct TRunVisibility {
    qint64 runId = 0;
    QDateTime started;
    QList<TDomainVisibility> domains;
};

// The cells of one line in column order: `date` as YYYY-MM-DD, `status` empty, "not in top" or
// "failed" (the position then empty), `notes` "two pages" and/or "wrong page"; figures with two
// decimals.
QStringList PositionCells(const TPositionRow& row);
QStringList VisibilityCells(const TRunVisibility& run, const TDomainVisibility& domain);
QStringList ChangeCells(const TSiteChange& change);

// The CSV lines, header first; with `formulaGuard` the texts from outside pass the formula guard.
QStringList PositionsCsvLines(const QList<TPositionRow>& rows, bool formulaGuard);
QStringList VisibilityCsvLines(const QList<TRunVisibility>& runs, bool formulaGuard);
QStringList ChangesCsvLines(const QList<TSiteChange>& changes, bool formulaGuard);

// Writes the lines as the result export writes its file ([Export] encoding and formula guard, the
// file replaced only once wholly written); the file name used. Raises ECsvExportError.
QString ExportPositionsCsv(const QList<TPositionRow>& rows, const QString& chosenFileName);
QString ExportVisibilityCsv(const QList<TRunVisibility>& runs, const QString& chosenFileName);
QString ExportChangesCsv(const QList<TSiteChange>& changes, const QString& chosenFileName);
