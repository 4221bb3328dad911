#include "semantic/SemanticSettings.h"

#include "app/VersionInfo.h"
#include "platform/IniFile.h"
#include "settings/ConfigFile.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

namespace {

const QString kSection = QStringLiteral("Semantic");
const QString kUrlKey = QStringLiteral("URL");
const QString kPrefixKey = QStringLiteral("CrcPrefix");
const QString kSuffixKey = QStringLiteral("CrcSuffix");
constexpr int kPrefixLength = 4;
constexpr int kSuffixLength = 12;

// Printable ASCII that survives an INI file unchanged: no blanks, quotes, comment or
// section characters.
QString randomPiece(int length) {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!*+@~");
    QRandomGenerator* random = QRandomGenerator::system();
    QString piece;
    piece.reserve(length);
    for (int i = 0; i < length; ++i)
        piece.append(alphabet.at(int(random->bounded(quint32(alphabet.size())))));
    return piece;
}

// Raises ESemanticPiecesError when the piece under `key` holds a character above 127.
void requireAscii(const QString& piece, const QString& key, const QString& file) {
    for (const QChar c : piece) {
        if (c.unicode() > 127)
            throw ESemanticPiecesError(
                QStringLiteral(
                    "%1 of section %2 in %3 holds a character that is not ASCII; the digest pieces "
                    "must be ASCII (letters A-Z and a-z, digits, punctuation)")
                    .arg(key, kSection, file));
    }
}

TCrcPieces loadPieces(bool mustSave) {
    // The client and the built-in service may ask at the same moment; both must end up with
    // the same pieces.
    static QMutex lock;
    static QHash<QString, TCrcPieces> unsaved;
    QMutexLocker locker(&lock);

    const TIniFile ini(ConfigFilePath());
    TCrcPieces pieces{ini.ReadString(kSection, kPrefixKey, QString()),
                      ini.ReadString(kSection, kSuffixKey, QString())};
    requireAscii(pieces.prefix, kPrefixKey, ini.FileName());
    requireAscii(pieces.suffix, kSuffixKey, ini.FileName());
    if (!pieces.prefix.isEmpty() && !pieces.suffix.isEmpty())
        return pieces;

    TCrcPieces& kept = unsaved[ini.FileName()];
    if (pieces.prefix.isEmpty())
        pieces.prefix = kept.prefix.isEmpty() ? randomPiece(kPrefixLength) : kept.prefix;
    if (pieces.suffix.isEmpty())
        pieces.suffix = kept.suffix.isEmpty() ? randomPiece(kSuffixLength) : kept.suffix;
    kept = pieces;
    try {
        ini.WriteString(kSection, kPrefixKey, pieces.prefix);
        ini.WriteString(kSection, kSuffixKey, pieces.suffix);
    } catch (const EIniWriteError& e) {
        // The pieces stay in `unsaved`: this process still agrees with itself.
        if (mustSave)
            throw ESemanticPiecesError(
                QStringLiteral("the digest pieces %1 and %2 of section %3 cannot be written: %4")
                    .arg(kPrefixKey, kSuffixKey, kSection, e.Message()));
    }
    return pieces;
}

} // namespace

ESemanticPiecesError::ESemanticPiecesError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString SemanticServicePath() {
    return QStringLiteral("/pages/seo-analize/text-semantic/_for_kwendari.php");
}

QString SemanticServiceUrlSetting() {
    return TIniFile(ConfigFilePath()).ReadString(kSection, kUrlKey, QString());
}

TCrcPieces SemanticCrcPieces() {
    return loadPieces(false);
}

TCrcPieces SavedSemanticCrcPieces() {
    return loadPieces(true);
}

QDate SemanticDigestDate() {
    return QDateTime::currentDateTimeUtc().date();
}

QString SemanticApiCrc(const TCrcPieces& pieces, const QDate& date) {
    // Digits and literal dots, whatever the locale.
    const QString day = QStringLiteral("%1.%2.%3")
                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.year(), 4, 10, QLatin1Char('0'));
    return GetMD5HashString(GetMD5HashString(pieces.prefix + day + pieces.suffix));
}
