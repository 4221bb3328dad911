#pragma once

#include <QString>

// Checks, before a long run, that the export file of `chosenFileName` (named as ExportCsv names
// it) can be written: the temporary file the export writes beside it is made and removed again;
// an existing file is left alone. Raises ECsvExportError (files/CsvExport.h) with the message
// ExportCsv would give; leaves no file behind.
void CheckCsvExportTarget(const QString& chosenFileName);
