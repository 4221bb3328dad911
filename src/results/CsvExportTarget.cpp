#include "results/CsvExportTarget.h"

#include "results/CsvExport.h"

#include <QFile>
#include <QFileInfo>

void CheckCsvExportTarget(const QString& chosenFileName) {
    if (chosenFileName.isEmpty() || chosenFileName.endsWith(u'/'))
        throw ECsvExportError(
            QStringLiteral("Cannot write the export: \"%1\" names no file").arg(chosenFileName));
    const QString fileName = CsvFileName(chosenFileName);
    const auto fail = [&fileName](const QString& reason) {
        return ECsvExportError(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, reason));
    };
    const QFileInfo info(fileName);
    if (info.isDir())
        throw fail(QStringLiteral("a folder has that name"));

    QFile file(fileName);
    const bool existed = info.exists() || info.isSymLink();
    // NewOnly for a file that was not there, so a file made meanwhile by someone else is never
    // the one removed below.
    const QIODevice::OpenMode mode =
        existed ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::NewOnly;
    if (!file.open(mode))
        throw fail(file.errorString());
    file.close();
    if (!existed)
        file.remove();
}
