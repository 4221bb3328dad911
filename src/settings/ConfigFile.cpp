#include "settings/ConfigFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace {
QMutex& pathLock() {
    static QMutex lock;
    return lock;
}
QString& overridePath() {
    static QString path;
    return path;
}
} // namespace

QString ConfigFilePath() {
    QMutexLocker locker(&pathLock());
    if (!overridePath().isEmpty())
        return overridePath();
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("config.ini"));
}

void SetConfigFilePath(const QString& path) {
    QMutexLocker locker(&pathLock());
    overridePath() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}
