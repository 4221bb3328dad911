#include "files/CsvExportTarget.h"

#include "files/CsvExport.h"
#include "platform/files/SafeFile.h"

#include <QCoreApplication>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(CsvExport)
};

} // namespace

void CheckExportTarget(const QString& chosenFileName, const QString& fileName) {
    if (chosenFileName.isEmpty() || chosenFileName.endsWith(u'/'))
        throw ECsvExportError(TText::tr("Cannot write the export: \"%1\" names no file").arg(chosenFileName));
    // The writer writes a temporary file beside the target and renames it over the target;
    // making that temporary (and dropping it again) is the honest trial. An existing file is
    // not touched.
    TSafeFile trial(fileName);
    if (!trial.Open())
        throw ECsvExportError(
            TText::tr("Cannot write the file \"%1\": %2").arg(fileName, trial.ErrorString()));
}

void CheckCsvExportTarget(const QString& chosenFileName) {
    CheckExportTarget(chosenFileName, CsvFileName(chosenFileName));
}
