#pragma once

#include <QString>

// Checks, before a long run, that the file `fileName` chosen as `chosenFileName` can be written:
// the temporary file every writer of the program starts with beside it is made and removed again;
// an existing file is left alone. Raises ECsvExportError (files/CsvExport.h) with the message the
// writer would give; leaves no file behind.
void CheckExportTarget(const QString& chosenFileName, const QString& fileName);

// The same for the export file of `chosenFileName`, named as ExportCsv names it.
void CheckCsvExportTarget(const QString& chosenFileName);
