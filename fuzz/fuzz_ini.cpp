// The INI reader and writer over arbitrary file contents: config.ini is edited by hand, so any
// bytes may stand in it. Reading must not fault, and a write must change only its own key and
// keep the file's encoding.

#include "FuzzCheck.h"

#include "platform/files/IniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

QString IniPath() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("config.ini"));
}

// Names to look up: the texts between "[" and "]" and before "=" of the first lines, so that
// lookups hit sections and keys that exist.
void Candidates(const QString& text, QStringList& sections, QStringList& keys) {
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size() && i < 64; ++i) {
        const QString& line = lines[i];
        const qsizetype open = line.indexOf(u'[');
        const qsizetype close = line.indexOf(u']');
        if (open >= 0 && close > open && sections.size() < 3)
            sections.append(line.mid(open + 1, close - open - 1));
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && keys.size() < 3)
            keys.append(line.left(eq));
    }
    sections.append(QStringLiteral("General"));
    keys.append(QStringLiteral("ThreradCount"));
}

bool Plain(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return plain.match(name).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = IniPath();
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const TIniFile ini(path);
    QStringList sections;
    QStringList keys;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Candidates(TIniFile::DecodeFileText(bytes), sections, keys);

    QList<QString> before;
    for (const QString& section : sections) {
        for (const QString& key : keys) {
            const QString value = ini.ReadString(section, key, QStringLiteral("\x01absent"));
            FUZZ_CHECK(value.size() <= 2047);
            qint32 number = 0;
            (void)TIniFile::ParseInteger(value, number);
            before.append(value);
        }
    }

    // Integers: the decimal text of a number reads back as that number.
    qint32 probe = 0;
    if (size >= 4)
        std::memcpy(&probe, data, 4);
    qint32 parsed = 0;
    FUZZ_CHECK(TIniFile::ParseInteger(QString::number(probe), parsed) && parsed == probe);

    // A write of one plain key: it reads back, and every other value stays as it was.
    const QString section = Plain(sections.first()) ? sections.first() : QStringLiteral("Fuzz");
    const QString writtenKey = QStringLiteral("FuzzKey");
    try {
        ini.WriteString(section, writtenKey, QStringLiteral("written value"));
    } catch (const EIniWriteError& e) {
        // A file that is not UTF-8 text (nor UTF-16 behind its mark) is refused, never rewritten.
        FUZZ_CHECK(e.Refused());
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == bytes);
        return 0;
    }
    FUZZ_CHECK(ini.ReadString(section, writtenKey, QString()) == u"written value");
    // A UTF-16 file stays UTF-16 of its byte order: whole code units behind the same mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        FUZZ_CHECK(written.startsWith(bytes.first(2)) && written.size() % 2 == 0);
    }
    qsizetype at = 0;
    for (const QString& s : sections) {
        for (const QString& key : keys) {
            const bool written = s.trimmed().compare(section, Qt::CaseInsensitive) == 0 &&
                                 key.trimmed().compare(writtenKey, Qt::CaseInsensitive) == 0;
            if (!written)
                FUZZ_CHECK(ini.ReadString(s, key, QStringLiteral("\x01absent")) == before[at]);
            ++at;
        }
    }
    return 0;
}
