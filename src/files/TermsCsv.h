#pragma once

// The CSV file of the terms of the top.

#include "advice/TermsTables.h"

#include <QString>
#include <QStringList>

// keyword;engine;term;forms;pages;share;total;q1;median;q3;in_titles;in_headings;highlighted;my;
// verdict;region, the texts through the export's formula guard and quoting.
QStringList BuildTermsCsvLines(const QList<TTerms>& terms, bool formulaGuard);

// Writes the lines as the CSV export writes its files (encoding, whole file or nothing).
// Returns the file name used; raises ECsvExportError.
QString ExportTermsCsv(const QList<TTerms>& terms, const QString& chosenFileName);
