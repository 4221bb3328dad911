#include "semantic/SemanticSettings.h"

#include "platform/IniFile.h"
#include "platform/Md5.h"
#include "settings/ConfigFile.h"
#include "settings/Settings.h"

#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

namespace {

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

} // namespace

QString SemanticServicePath() {
    return QStringLiteral("/pages/seo-analize/text-semantic/_for_kwendari.php");
}

QString SemanticServiceUrlSetting() {
    return ReadSetting(SettingsKeys::SemanticUrl);
}

TCrcPieces SemanticCrcPieces() {
    // The client and the built-in service may ask at the same moment; both must end up with
    // the same pieces.
    static QMutex lock;
    static QHash<QString, TCrcPieces> unsaved;
    QMutexLocker locker(&lock);

    TCrcPieces pieces{ReadSetting(SettingsKeys::SemanticCrcPrefix),
                      ReadSetting(SettingsKeys::SemanticCrcSuffix)};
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
    } catch (const EIniWriteError&) {
        // The pieces stay in `unsaved`: this process still agrees with itself.
    }
    return pieces;
}

QString SemanticApiCrc(const TCrcPieces& pieces, const QDate& date) {
    // Digits and literal dots, whatever the locale.
    const QString day = QStringLiteral("%1.%2.%3")
                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.year(), 4, 10, QLatin1Char('0'));
    return GetMD5HashString(GetMD5HashString(pieces.prefix + day + pieces.suffix));
}
