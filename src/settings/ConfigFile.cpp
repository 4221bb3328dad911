#include "settings/ConfigFile.h"

#include "platform/files/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

const QString kFileName = QStringLiteral("config.ini");

QMutex& pathLock() {
    static QMutex lock;
    return lock;
}
QString& overridePath() {
    static QString path;
    return path;
}

QString userConfigFile() {
    return QDir(UserConfigFolder()).filePath(kFileName);
}

} // namespace

QString UserConfigFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("pellova-kwendari"));
}

QString ConfigFilePath() {
    {
        QMutexLocker locker(&pathLock());
        if (!overridePath().isEmpty())
            return overridePath();
    }
    const QString beside = QDir(ProgramFolder()).filePath(kFileName);
    if (QFileInfo::exists(beside))
        return beside;
    return userConfigFile();
}

void SetConfigFilePath(const QString& path) {
    QMutexLocker locker(&pathLock());
    overridePath() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

QString ConfigFilePathForWriting() {
    const QString path = ConfigFilePath();
    if (path != userConfigFile())
        return path;
    const QString folder = UserConfigFolder();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder)) {
        // The file will hold the digest pieces of the text-semantic service.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return path;
}
