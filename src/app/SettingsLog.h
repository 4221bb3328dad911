#pragma once

#include <QString>

// "Settings file: /home/user/.config/pellova-kwendari/config.ini": which config.ini this run
// reads and writes (ConfigFile.h tells how it is chosen).
QString SettingsFileMessage(const QString& path);

// "Settings file PATH: the file is not UTF-8 text ...": the file is read but never rewritten
// (TIniFile::RewriteRefusal gives the reason).
QString SettingsFileRefusedMessage(const QString& path, const QString& reason);

// Sends the first message for ConfigFilePath() as an Info row of the event log, and the second
// as a warning row when the file will not be rewritten. Called once at start, on the GUI
// thread, after the log's receiver exists and before any task runs.
void LogSettingsFile();
