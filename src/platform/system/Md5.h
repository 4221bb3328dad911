#pragma once

#include <QString>

// MD5 of `value` as 32 lower-case hexadecimal digits; every character above 127 is hashed
// as "?".
QString GetMD5HashString(const QString& value);
