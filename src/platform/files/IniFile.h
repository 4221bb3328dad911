#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when a value cannot be written; the message is "Unable to write to " + full path.
// Reason() says why in the system's words ("Permission denied", "No space left on device"), or
// that the file was refused because a rewrite would damage it (Refused()).
class EIniWriteError final : public std::runtime_error {
public:
    explicit EIniWriteError(const QString& path, const QString& reason = QString(), bool refused = false);
    QString Message() const { return QString::fromUtf8(what()); }
    QString Reason() const { return reason; }
    bool Refused() const { return refused; }

private:
    QString reason;
    bool refused;
};

// What a written value is: a secret makes the file readable by its owner only.
enum class TIniValueKind : quint8 { Plain, Secret };

// An INI file read and written by path, the way the system's profile functions do it:
// every access opens the file, touches one key and closes it; section and key names match
// without regard to letter case; a write keeps every other line of the file as it was.
// The file is UTF-8, or UTF-16 of either byte order when it starts with that byte-order mark;
// a write keeps the encoding the file had. A file that is neither (a legacy code page, UTF-16
// without its mark) is read as well as it goes but never rewritten, since a rewrite would turn
// its other lines into U+FFFD for good: every write raises EIniWriteError with Refused().
// A write replaces the file whole (platform/files/SafeFile.h): a failure leaves it as it was.
class TIniFile final {
public:
    explicit TIniFile(const QString& path);

    // The stored value (surrounding blanks and one pair of matching quotes removed), at
    // most 2047 characters, or `def` when the key is absent.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal, or hexadecimal with a "0x" or "$" prefix; anything else gives `def`.
    qint32 ReadInteger(const QString& section, const QString& key, qint32 def) const;
    // The keys of `section` as written, in file order, each once (the first spelling wins);
    // comment lines (";" or "#") are none.
    QStringList SectionKeys(const QString& section) const;

    // Both raise EIniWriteError when the file cannot be written. A file made here, and a file a
    // secret is written into, is readable by its owner only (0600).
    void WriteString(const QString& section, const QString& key, const QString& value,
                     TIniValueKind kind = TIniValueKind::Plain) const;
    void WriteInteger(const QString& section, const QString& key, qint32 value) const;

    // Why a write would be refused (see above), or an empty text when the file may be written.
    // A missing file may be written.
    QString RewriteRefusal() const;

    // The text of a file's bytes as the reader sees them, byte-order marks kept as U+FEFF.
    static QString DecodeFileText(const QByteArray& bytes);

    // The integer conversion of ReadInteger, for texts from elsewhere.
    static bool ParseInteger(const QString& text, qint32& value);

private:
    QString path;
};
