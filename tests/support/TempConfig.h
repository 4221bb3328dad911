#pragma once

#include "settings/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A private config.ini for one test: points the program at it and removes it afterwards.
class TempConfig {
public:
    TempConfig() { SetConfigFilePath(path()); }
    ~TempConfig() { SetConfigFilePath(QString()); }

    QString path() const { return dir.filePath(QStringLiteral("config.ini")); }
    void write(const QByteArray& text) const {
        QFile f(path());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }
    QByteArray read() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Makes every write of config.ini fail, also for root (which ignores permission bits):
    // a directory stands where the file would be.
    void makeUnwritable() const {
        QFile::remove(path());
        QDir(dir.path()).mkdir(QStringLiteral("config.ini"));
    }

private:
    QTemporaryDir dir;
};
