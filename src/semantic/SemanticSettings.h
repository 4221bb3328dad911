#pragma once

#include <QDate>
#include <QString>

#include <stdexcept>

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

// Raised when the digest pieces cannot be used. The message names the key and the file,
// never a piece.
class ESemanticPiecesError final : public std::runtime_error {
public:
    explicit ESemanticPiecesError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The "CrcPrefix" and "CrcSuffix" keys. A missing or empty piece is made up at first use
// (4 and 12 random printable ASCII characters) and written back, so that every program using
// this config file agrees on them; if the file cannot be written the pieces are kept for the
// rest of this process. A piece with a character outside ASCII raises ESemanticPiecesError:
// the digest is taken over ASCII bytes, where such a character could not be told apart.
TCrcPieces SemanticCrcPieces();

// As SemanticCrcPieces, for the stand-alone service: pieces that it had to make up and could
// not write back raise ESemanticPiecesError, since no desktop could learn them.
TCrcPieces SavedSemanticCrcPieces();

// The day a digest is made for: today in UTC, the same for a client and a service in any
// time zones.
QDate SemanticDigestDate();

// The request digest "api_crc" for a date: MD5 twice over prefix + "dd.mm.yyyy" + suffix,
// 32 lower-case hexadecimal digits.
QString SemanticApiCrc(const TCrcPieces& pieces, const QDate& date);
