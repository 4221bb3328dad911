#pragma once

// The CSV file of the phrase clusters.

#include "advice/ClusterRun.h"

#include <QString>
#include <QStringList>

// The CSV lines: the header "cluster;head;keyword;common;engine", then the rows. With
// `formulaGuard` the phrase texts pass through FormulaGuardedText; fields are quoted as the
// result export quotes them.
QStringList ClusterCsvLines(const QList<TClusterRow>& rows, bool formulaGuard);

// Writes the rows as the result export writes its file (the [Export] encoding and formula
// guard, the file replaced only once wholly written). Returns the file name used; raises
// ECsvExportError (files/CsvExport.h) naming the file and the system's reason.
QString ExportClusters(const QList<TClusterRow>& rows, const QString& chosenFileName);
