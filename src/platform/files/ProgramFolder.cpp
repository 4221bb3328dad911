#include "platform/files/ProgramFolder.h"

#include <QFileInfo>

QString ProgramFolder() {
    static const QString folder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    return folder;
}
