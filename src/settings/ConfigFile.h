#pragma once

#include <QString>

// Path of config.ini: beside the executable unless set otherwise (--config, tests).
QString ConfigFilePath();
void SetConfigFilePath(const QString& path);
