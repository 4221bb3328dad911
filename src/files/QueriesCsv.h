#pragma once

// The CSV file of the query kinds.

#include "advice/QueryTables.h"

#include <QString>
#include <QStringList>

// The file's header and lines (QueryColumnNames, one line per phrase, engine and region). The
// phrase, engine and region pass through the export's formula guard and quoting.
QStringList BuildQueriesCsvLines(const QList<TQueryRow>& rows, bool formulaGuard);

// Writes the lines as the CSV export writes its files (encoding, whole file or nothing).
// Returns the file name used; raises ECsvExportError.
QString ExportQueriesCsv(const QList<TQueryRow>& rows, const QString& chosenFileName);
