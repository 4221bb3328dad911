#pragma once

#include <QString>

// The file version text of a program file's version record ("1.1.0.20" for this program),
// or an empty text when the file has no record, does not exist or the record is damaged.
QString FileVersion(const QString& AFileName);

// MD5 of `value` as 32 lower-case hexadecimal digits; every character above 127 is hashed
// as "?".
QString GetMD5HashString(const QString& value);

// Path of the running program file.
QString RunningProgramPath();
