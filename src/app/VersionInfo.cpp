#include "app/VersionInfo.h"

#include "platform/system/VersionRecordFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

template <typename T> std::optional<T> readLE(const QByteArray& data, qint64 at) {
    if (at < 0 || at + qint64(sizeof(T)) > data.size())
        return std::nullopt;
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= T(quint8(data[at + i])) << (8 * i);
    return v;
}

std::optional<QByteArray> readAt(QFile& file, qint64 offset, qint64 size) {
    if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

// The bytes of the version section of an ELF file, if it has one.
std::optional<QByteArray> versionSection(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto header = readAt(file, 0, 64);
    if (!header || !header->startsWith("\x7F"
                                       "ELF"))
        return std::nullopt;
    const bool is64 = (*header)[4] == 2;
    if ((*header)[5] != 1) // little-endian only
        return std::nullopt;
    std::optional<quint64> shoff;
    if (is64) {
        shoff = readLE<quint64>(*header, 0x28);
    } else if (const auto off32 = readLE<quint32>(*header, 0x20)) {
        shoff = *off32;
    }
    const auto shentsize = readLE<quint16>(*header, is64 ? 0x3A : 0x2E);
    const auto shnum = readLE<quint16>(*header, is64 ? 0x3C : 0x30);
    const auto shstrndx = readLE<quint16>(*header, is64 ? 0x3E : 0x32);
    if (!shoff || !shentsize || !shnum || !shstrndx || *shstrndx >= *shnum || *shentsize < (is64 ? 64 : 40))
        return std::nullopt;
    const auto table = readAt(file, qint64(*shoff), qint64(*shentsize) * *shnum);
    if (!table)
        return std::nullopt;
    auto field = [&](int index, int off64, int off32) -> std::optional<quint64> {
        const qint64 base = qint64(index) * *shentsize;
        if (is64)
            return readLE<quint64>(*table, base + off64);
        const auto v = readLE<quint32>(*table, base + off32);
        return v ? std::optional<quint64>(*v) : std::nullopt;
    };
    const auto strOff = field(*shstrndx, 0x18, 0x10);
    const auto strSize = field(*shstrndx, 0x20, 0x14);
    if (!strOff || !strSize || *strSize > (1u << 24))
        return std::nullopt;
    const auto names = readAt(file, qint64(*strOff), qint64(*strSize));
    if (!names)
        return std::nullopt;
    for (int i = 0; i < *shnum; ++i) {
        const auto nameOff = readLE<quint32>(*table, qint64(i) * *shentsize);
        if (!nameOff || *nameOff >= quint32(names->size()))
            continue;
        const QByteArray name(names->constData() + *nameOff);
        if (name != kVersionSectionName)
            continue;
        const auto off = field(i, 0x18, 0x10);
        const auto size = field(i, 0x20, 0x14);
        if (!off || !size || *size > (1u << 20))
            return std::nullopt;
        return readAt(file, qint64(*off), qint64(*size));
    }
    return std::nullopt;
}

// The value stored under `key`, if the record holds it and is intact up to it.
std::optional<QByteArray> lookup(const QByteArray& section, const QByteArray& key) {
    if (!section.startsWith(kVersionRecordMagic))
        return std::nullopt;
    const auto length = readLE<quint32>(section, 4);
    if (!length || qint64(*length) + 8 > section.size())
        return std::nullopt;
    const QByteArray payload = section.mid(8, *length);
    qint64 at = 0;
    while (at < payload.size()) {
        const auto keyLen = readLE<quint16>(payload, at);
        if (!keyLen || at + 2 + *keyLen > payload.size())
            return std::nullopt;
        const QByteArray k = payload.mid(at + 2, *keyLen);
        at += 2 + *keyLen;
        const auto valueLen = readLE<quint16>(payload, at);
        if (!valueLen || at + 2 + *valueLen > payload.size())
            return std::nullopt;
        if (k == key)
            return payload.mid(at + 2, *valueLen);
        at += 2 + *valueLen;
    }
    return std::nullopt;
}

} // namespace

QString FileVersion(const QString& fileName) {
    const auto section = versionSection(fileName);
    if (!section)
        return {};
    const auto translation = lookup(*section, QByteArrayLiteral("\\VarFileInfo\\Translation"));
    if (!translation || translation->size() < 4)
        return {};
    const auto language = readLE<quint16>(*translation, 0);
    const auto codePage = readLE<quint16>(*translation, 2);
    const QString hex = QStringLiteral("%1%2")
                            .arg(*language, 4, 16, QLatin1Char('0'))
                            .arg(*codePage, 4, 16, QLatin1Char('0'))
                            .toUpper();
    const auto value = lookup(*section, "\\StringFileInfo\\" + hex.toLatin1() + "\\FileVersion");
    if (!value)
        return {};
    const qsizetype zero = value->indexOf('\0');
    return QString::fromUtf8(zero < 0 ? *value : value->left(zero));
}

QString RunningProgramPath() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
