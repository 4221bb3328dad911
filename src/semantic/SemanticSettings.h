#pragma once

#include <QDate>
#include <QString>

// Section "Semantic" of config.ini: where the text-semantic service is and the two secret
// pieces of its request digest. The pieces are shared with the service only: they are never
// written into code or logs.
struct TCrcPieces {
    QString prefix;
    QString suffix;
};

// The service's path on its host (the client posts to it, the built-in service answers it).
QString SemanticServicePath();

// The "URL" key: the service's full address; empty means the built-in service.
QString SemanticServiceUrlSetting();

// The "CrcPrefix" and "CrcSuffix" keys. A missing or empty piece is made up at first use
// (4 and 12 random printable ASCII characters) and written back, so that every program using
// this config file agrees on them; if the file cannot be written the pieces are kept for the
// rest of this process.
TCrcPieces SemanticCrcPieces();

// The request digest "api_crc" for a date: MD5 twice over prefix + "dd.mm.yyyy" + suffix,
// 32 lower-case hexadecimal digits.
QString SemanticApiCrc(const TCrcPieces& pieces, const QDate& date);
