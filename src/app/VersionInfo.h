#pragma once

#include <QString>

// The file version text of a program file's version record ("1.1.0.20" for this program),
// or an empty text when the file has no record, does not exist or the record is damaged.
QString FileVersion(const QString& fileName);

// Path of the running program file.
QString RunningProgramPath();
