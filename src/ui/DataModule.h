#pragma once

#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>

class QApplication;

// Image indexes shared by all windows.
enum TImageIndex : int {
    imgGoogle = 0,
    imgYandex = 1,
    imgOptions = 2,
    imgStart = 3,
    imgExport = 4,
    imgInfo = 5,
    imgError = 6,
    imgAbout = 7,
    imgContentAnalyze = 8,
    imgStop = 9,
    imgHistory = 10,
};

// The shared data module: the two image lists, the dark look, and the utilities.
class TDMMain final {
public:
    TDMMain();
    Q_DISABLE_COPY_MOVE(TDMMain)

    // 16 by 16 pixels and 32 by 32 pixels, eleven pictures each in the order of TImageIndex.
    const QList<QIcon>& cxmglstSmall() const { return small; }
    const QList<QIcon>& cxmglstLarge() const { return large; }
    QIcon SmallIcon(int index) const;
    QIcon LargeIcon(int index) const;

    // Fusion style with a dark palette for every window.
    static void ApplyDarkSkin(QApplication& app);

    // The windows' designed faces (Tahoma, Arial, MS Sans Serif) where the system has them,
    // the system's sans-serif otherwise.
    static QString FontFamily(const QString& wanted);
    static QFont DesignFont(const QString& wanted, int points);

    static QString FileVersion(const QString& fileName);
    static QString GetMD5HashString(const QString& value);

private:
    QList<QIcon> small;
    QList<QIcon> large;
};

// Created at start-up before any window; lives until the program ends.
extern TDMMain* DMMain;
