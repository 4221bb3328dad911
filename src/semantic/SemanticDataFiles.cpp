/*
 * Finds a semantic data file by trying the program's data folders in order, falling back to the
 * compiled-in resource.
 */
#include "semantic/SemanticDataFiles.h"

#include <QDir>
#include <QFileInfo>

QStringList DataFolders(const QString& programFolder) {
    const QDir program(programFolder);
    return {QDir::cleanPath(program.filePath(QStringLiteral("data"))),
            QDir::cleanPath(program.filePath(QStringLiteral("../share/pellova-kwendari")))};
}

QString SemanticDataFile(const QString& programFolder, const QString& name) {
    for (const QString& folder : DataFolders(programFolder)) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    // Also reached when a folder holds only a directory of that name.
    return QStringLiteral(":/") + name;
}
