#pragma once

#include <QString>

// "Settings file: /home/user/.config/pellova-kwendari/config.ini": which config.ini this run
// reads and writes (ConfigFile.h tells how it is chosen).
QString SettingsFileMessage(const QString& path);

// Sends that message for ConfigFilePath() as an Info row of the event log. Called once at
// start, on the GUI thread, after the log's receiver exists and before any task runs.
void LogSettingsFile();
