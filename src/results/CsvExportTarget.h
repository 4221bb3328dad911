#pragma once

#include <QString>

// Checks, before a long run, that the export file of `chosenFileName` (named as ExportCsv names
// it) can be written: a new file is created and removed again, an existing one is opened for
// appending, which leaves its contents alone. Raises ECsvExportError (results/CsvExport.h) with
// the message ExportCsv would give; leaves no file behind in either case.
void CheckCsvExportTarget(const QString& chosenFileName);
