#pragma once

// The CSV file of the results pages' features.

#include "collect/features/SerpFeatures.h"

#include <QList>
#include <QString>
#include <QStringList>

// The file's columns: keyword;engine;region;feature;count;position;urls;texts.
const QStringList& FeatureColumnNames();

// The cells of one feature line in column order: count and position empty where there is none
// (the "unavailable" line has only its keyword, engine, region and feature), the addresses
// separated by spaces, the texts joined with " | ".
QStringList FeatureCells(const TSerpFeature& feature);

// The CSV lines: the header, then one line per feature. With `formulaGuard` the texts from
// outside (phrase, engine, region, addresses, texts) pass through FormulaGuardedText; fields are
// quoted as the result export quotes them.
QStringList FeaturesCsvLines(const QList<TSerpFeature>& features, bool formulaGuard);

// Writes the lines as the result export writes its file (the [Export] encoding and formula
// guard, the file replaced only once wholly written). Returns the file name used; raises
// ECsvExportError (files/CsvExport.h) naming the file and the system's reason.
QString ExportFeaturesCsv(const QList<TSerpFeature>& features, const QString& chosenFileName);
