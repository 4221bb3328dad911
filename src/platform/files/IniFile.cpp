#include "platform/files/IniFile.h"

#include "platform/files/SafeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(IniFile)
};

// One process-wide lock: the GUI thread writes while a worker may read.
QMutex& FileLock() {
    static QMutex lock;
    return lock;
}

// The file's encoding, kept by a write: UTF-8, or UTF-16 when the file starts with its
// byte-order mark (editors on other systems save "Unicode" so).
struct TFileEncoding {
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
};

TFileEncoding EncodingOf(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return {QStringConverter::Utf16LE};
    if (bytes.startsWith("\xFE\xFF"))
        return {QStringConverter::Utf16BE};
    return {};
}

// Every byte-order mark is kept as U+FEFF (the caller counts and strips them); a byte that
// ends a UTF-16 file half-way reads as U+FFFD.
QString DecodeText(const QByteArray& bytes, TFileEncoding encoding) {
    QStringConverter::Flags flags = QStringConverter::Flag::ConvertInitialBom;
    if (encoding.encoding != QStringConverter::Utf8)
        flags |= QStringConverter::Flag::Stateless;
    QStringDecoder decoder(encoding.encoding, flags);
    return decoder.decode(bytes);
}

struct TRawLines {
    QStringList lines;
    TFileEncoding encoding;
    QString eol = QStringLiteral("\n");
    bool endsWithEol = true;
    // Byte-order marks before the first line: no content, but a write puts them back.
    qsizetype boms = 0;
    // Why the file must not be rewritten; empty when it may be.
    QString refusal;
};

// A file without a UTF-16 mark is taken for UTF-8; one that is not (a legacy code page, UTF-16
// without its mark, which is full of NUL bytes) cannot be rewritten without loss.
QString RefusalOf(const QByteArray& bytes, TFileEncoding encoding) {
    if (encoding.encoding != QStringConverter::Utf8)
        return QString();
    // Stateless, so that a sequence cut off at the end counts as an error too. The decoding only
    // runs once its result is taken as a string.
    QStringDecoder check(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = check.decode(bytes);
    if (check.hasError() || bytes.contains('\0'))
        return TText::tr("the file is not UTF-8 text (nor UTF-16 with a byte-order mark), so it is "
                         "never rewritten; changed settings last until the program ends");
    return QString();
}

TRawLines ReadLines(const QString& path) {
    TRawLines result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Every leading byte-order mark is taken off (fromUtf8 would take off one and keep the
    // rest as text), so that the first line means the same before and after a write.
    const QByteArray bytes = file.readAll();
    result.encoding = EncodingOf(bytes);
    result.refusal = RefusalOf(bytes, result.encoding);
    QString text = DecodeText(bytes, result.encoding);
    while (result.boms < text.size() && text.at(result.boms) == QChar(0xFEFF))
        ++result.boms;
    text.remove(0, result.boms);
    if (text.contains(QStringLiteral("\r\n")))
        result.eol = QStringLiteral("\r\n");
    result.endsWithEol = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    result.lines = text.split(QLatin1Char('\n'));
    if (result.endsWithEol && !result.lines.isEmpty())
        result.lines.removeLast();
    for (QString& line : result.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return result;
}

// The section name of a "[name]" line, or a null string for any other line.
QString SectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    return t.mid(1, close - 1).trimmed();
}

bool KeyMatches(const QString& line, const QString& key, QString* value) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

// Index of the "[section]" line, or -1.
qsizetype FindSection(const QStringList& lines, const QString& section) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = SectionOf(lines[i]);
        if (!name.isNull() && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString TIniFile::DecodeFileText(const QByteArray& bytes) {
    return DecodeText(bytes, EncodingOf(bytes));
}

EIniWriteError::EIniWriteError(const QString& path, const QString& reason, bool refused)
    : std::runtime_error(QString(TText::tr("Unable to write to ") + path).toStdString()), reason(reason),
      refused(refused) {}

TIniFile::TIniFile(const QString& path) : path(QFileInfo(path).absoluteFilePath()) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    QMutexLocker locker(&FileLock());
    const TRawLines raw = ReadLines(path);
    const qsizetype start = FindSection(raw.lines, section);
    if (start < 0)
        return def;
    for (qsizetype i = start + 1; i < raw.lines.size(); ++i) {
        if (!SectionOf(raw.lines[i]).isNull())
            break;
        QString value;
        if (KeyMatches(raw.lines[i], key, &value)) {
            value = value.trimmed();
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            return value.left(2047);
        }
    }
    return def;
}

QStringList TIniFile::SectionKeys(const QString& section) const {
    QMutexLocker locker(&FileLock());
    const TRawLines raw = ReadLines(path);
    QStringList keys;
    const qsizetype start = FindSection(raw.lines, section);
    if (start < 0)
        return keys;
    for (qsizetype i = start + 1; i < raw.lines.size(); ++i) {
        const QString& line = raw.lines[i];
        if (!SectionOf(line).isNull())
            break;
        const QString trimmed = line.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.isEmpty() && !keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    }
    return keys;
}

bool TIniFile::ParseInteger(const QString& text, qint32& value) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 128) &&
            !(base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))))
            return false;
    }
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (base == 16) {
        // Hexadecimal text names a 32-bit pattern: $FFFFFFFF is -1.
        if (magnitude > 0xFFFFFFFFull)
            return false;
        qint32 v = static_cast<qint32>(static_cast<quint32>(magnitude));
        value = negative ? -v : v;
        return true;
    }
    const qlonglong signedValue = negative ? -qlonglong(magnitude) : qlonglong(magnitude);
    if (magnitude > 0x80000000ull || signedValue > INT32_MAX || signedValue < INT32_MIN)
        return false;
    value = static_cast<qint32>(signedValue);
    return true;
}

qint32 TIniFile::ReadInteger(const QString& section, const QString& key, qint32 def) const {
    qint32 value = def;
    return ParseInteger(ReadString(section, key, QString()), value) ? value : def;
}

QString TIniFile::RewriteRefusal() const {
    QMutexLocker locker(&FileLock());
    return ReadLines(path).refusal;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value,
                           TIniValueKind kind) const {
    QMutexLocker locker(&FileLock());
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw EIniWriteError(path, info.isDir() ? qt_error_string(EISDIR) : TText::tr("not a regular file"));

    TRawLines raw = ReadLines(path);
    if (!raw.refusal.isEmpty())
        throw EIniWriteError(path, raw.refusal, true);
    QStringList& lines = raw.lines;
    const QString keyLine = key + QLatin1Char('=') + value;
    const qsizetype start = FindSection(lines, section);
    if (start < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(keyLine);
    } else {
        qsizetype lastContent = start;
        qsizetype i = start + 1;
        bool replaced = false;
        for (; i < lines.size(); ++i) {
            if (!SectionOf(lines[i]).isNull())
                break;
            if (KeyMatches(lines[i], key, nullptr)) {
                lines[i] = keyLine;
                replaced = true;
                break;
            }
            if (!lines[i].trimmed().isEmpty())
                lastContent = i;
        }
        if (!replaced)
            lines.insert(lastContent + 1, keyLine);
    }

    QString text = lines.join(raw.eol);
    if (raw.endsWithEol || !text.isEmpty())
        text += raw.eol;
    text.prepend(QString(raw.boms, QChar(0xFEFF)));
    // A file made here holds the digest pieces sooner or later, and a file that takes a secret
    // holds one now: only its owner may read either. Any other write keeps the file's mode.
    TSafeFile file(path);
    if (!info.exists() || (kind == TIniValueKind::Secret && !value.isEmpty()))
        file.SetPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // In the encoding the file had, so that a UTF-16 file never gets UTF-8 lines.
    QStringEncoder encoder(raw.encoding.encoding);
    const QByteArray bytes = encoder.encode(text);
    if (!file.Open() || !file.Write(bytes) || !file.Commit())
        throw EIniWriteError(path, file.ErrorString());
}

void TIniFile::WriteInteger(const QString& section, const QString& key, qint32 value) const {
    WriteString(section, key, QString::number(value));
}
