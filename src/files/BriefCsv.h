#pragma once

// The CSV file of the brief.

#include "advice/BriefTables.h"

#include <QString>
#include <QStringList>

// The brief file's header and lines: per phrase, engine and measure
// keyword;engine;measure;my;n;min;q1;median;q3;max;mean;verdict;region, then one line with measure
// "score" and the score in "my". The texts pass through the export's formula guard and quoting.
QStringList BuildBriefCsvLines(const QList<TBrief>& briefs, bool formulaGuard);

// Writes the lines as the CSV export writes its files (encoding, whole file or nothing).
// Returns the file name used; raises ECsvExportError.
QString ExportBriefCsv(const QList<TBrief>& briefs, const QString& chosenFileName);
