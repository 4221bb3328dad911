#pragma once

#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>

class QApplication;

// Image indexes shared by all windows.
enum class TImageIndex : int {
    Google = 0,
    Yandex = 1,
    Options = 2,
    Start = 3,
    Export = 4,
    Info = 5,
    Error = 6,
    About = 7,
    ContentAnalyze = 8,
    Stop = 9,
    History = 10,
    Clusters = 11,
};

// The shared data module: the two image lists, the dark look, and the utilities.
class TDMMain final {
public:
    TDMMain();
    Q_DISABLE_COPY_MOVE(TDMMain)

    // 16 by 16 pixels and 32 by 32 pixels, twelve pictures each in the order of TImageIndex.
    QIcon SmallIcon(TImageIndex index) const;
    QIcon LargeIcon(TImageIndex index) const;

    // Fusion style with the dark palette for every window (the tests' look; the program wears
    // the scheme TLook chooses).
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
