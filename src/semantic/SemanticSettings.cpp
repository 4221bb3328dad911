#include "semantic/SemanticSettings.h"

#include "platform/files/IniFile.h"
#include "platform/system/Md5.h"
#include "settings/ConfigFile.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

namespace {

const QString kSection = SettingsKeys::SemanticCrcPrefix.section.toString();
const QString kPrefixKey = SettingsKeys::SemanticCrcPrefix.key.toString();
const QString kSuffixKey = SettingsKeys::SemanticCrcSuffix.key.toString();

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
                QCoreApplication::translate("SemanticSettings",
                                            "%1 of section %2 in %3 holds a character that is not ASCII; the "
                                            "digest pieces must be ASCII (letters A-Z and a-z, digits, "
                                            "punctuation)")
                    .arg(key, kSection, file));
    }
}

TCrcPieces loadPieces(bool mustSave) {
    // The client and the built-in service may ask at the same moment; both must end up with
    // the same pieces.
    static QMutex lock;
    static QHash<QString, TCrcPieces> unsaved;
    QMutexLocker locker(&lock);

    const QString file = ConfigFilePath();
    TCrcPieces pieces{ReadSetting(SettingsKeys::SemanticCrcPrefix),
                      ReadSetting(SettingsKeys::SemanticCrcSuffix)};
    requireAscii(pieces.prefix, kPrefixKey, file);
    requireAscii(pieces.suffix, kSuffixKey, file);
    if (!pieces.prefix.isEmpty() && !pieces.suffix.isEmpty())
        return pieces;

    TCrcPieces& kept = unsaved[ConfigFilePath()];
    if (pieces.prefix.isEmpty())
        pieces.prefix = kept.prefix.isEmpty() ? randomPiece(kPrefixLength) : kept.prefix;
    if (pieces.suffix.isEmpty())
        pieces.suffix = kept.suffix.isEmpty() ? randomPiece(kSuffixLength) : kept.suffix;
    kept = pieces;
    try {
        WriteSetting(SettingsKeys::SemanticCrcPrefix, pieces.prefix);
        WriteSetting(SettingsKeys::SemanticCrcSuffix, pieces.suffix);
    } catch (const EIniWriteError& e) {
        // The pieces stay in `unsaved`: this process still agrees with itself.
        if (mustSave)
            throw ESemanticPiecesError(
                QCoreApplication::translate("SemanticSettings",
                                            "the digest pieces %1 and %2 of section %3 cannot be written: %4")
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
    return ReadSetting(SettingsKeys::SemanticUrl);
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
