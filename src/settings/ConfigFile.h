#pragma once

#include <QString>

// Which config.ini the program uses, first match wins:
//   1. the file set with SetConfigFilePath (--config, tests);
//   2. config.ini beside the program, when it exists: a portable copy keeps its settings;
//   3. config.ini in the user's configuration folder, $XDG_CONFIG_HOME/pellova-kwendari
//      (~/.config/pellova-kwendari without it), whether or not it exists yet.
// Asked afresh on every call, so a file that appears beside the program counts at once.
QString ConfigFilePath();
void SetConfigFilePath(const QString& path);

// ConfigFilePath() for a write: when that is the user's folder and the folder is missing, it
// is made first (readable by its owner only), so the first save creates the file there.
QString ConfigFilePathForWriting();

// The user's configuration folder of choice 3: QStandardPaths::AppConfigLocation of the
// application "pellova-kwendari", the same for both programs whatever their own names.
QString UserConfigFolder();
