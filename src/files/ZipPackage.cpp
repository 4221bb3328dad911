#include "files/ZipPackage.h"

#include <zlib.h>

#include <limits>
#include <string>

namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndSize = 22;
constexpr quint16 kVersion = 20; // 2.0: deflate, no ZIP64

quint16 U16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size())
        throw EZipError("the package is cut short");
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return static_cast<quint16>(p[0] | p[1] << 8);
}

quint32 U32(const QByteArray& b, qsizetype at) {
    return U16(b, at) | static_cast<quint32>(U16(b, at + 2)) << 16;
}

void Put16(QByteArray& b, quint16 v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>(v >> 8);
}

void Put32(QByteArray& b, quint32 v) {
    Put16(b, static_cast<quint16>(v & 0xffff));
    Put16(b, static_cast<quint16>(v >> 16));
}

quint32 Fit32(qint64 value) {
    if (value < 0 || value >= std::numeric_limits<quint32>::max())
        throw EZipError("the workbook would reach 4 GiB, more than this writer supports");
    return static_cast<quint32>(value);
}

} // namespace

QList<TZipMember> ReadZipMembers(const QByteArray& package) {
    qsizetype end = package.size() - kEndSize;
    while (end >= 0 && U32(package, end) != kEndOfDirectory)
        --end;
    if (end < 0)
        throw EZipError("no zip directory");
    const int count = U16(package, end + 10);
    qsizetype at = U32(package, end + 16);
    QList<TZipMember> members;
    for (int i = 0; i < count; ++i) {
        if (U32(package, at) != kCentralHeader)
            throw EZipError("a broken zip directory");
        TZipMember m;
        const quint16 flags = U16(package, at + 8);
        m.method = U16(package, at + 10);
        m.dosTime = U16(package, at + 12);
        m.dosDate = U16(package, at + 14);
        m.crc = U32(package, at + 16);
        const quint32 compressed = U32(package, at + 20);
        const quint32 size = U32(package, at + 24);
        const int nameLength = U16(package, at + 28);
        const int extraLength = U16(package, at + 30);
        const int commentLength = U16(package, at + 32);
        const quint32 local = U32(package, at + 42);
        m.name = package.mid(at + kCentralHeaderSize, nameLength);
        if ((flags & 1) != 0 || (m.method != 0 && m.method != 8) || compressed == 0xffffffff ||
            size == 0xffffffff || local == 0xffffffff)
            throw EZipError("a zip member in an unsupported form: " + m.name.toStdString());
        m.size = size;
        if (U32(package, local) != kLocalHeader)
            throw EZipError("a broken zip member: " + m.name.toStdString());
        const qsizetype data = local + kLocalHeaderSize + U16(package, local + 26) + U16(package, local + 28);
        if (data + compressed > package.size())
            throw EZipError("the package is cut short");
        m.data = package.mid(data, compressed);
        members.append(m);
        at += kCentralHeaderSize + nameLength + extraLength + commentLength;
    }
    return members;
}

QByteArray ZipMemberBytes(const TZipMember& member) {
    QByteArray bytes;
    if (member.method == 0) {
        bytes = member.data;
    } else {
        bytes.resize(member.size);
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw EZipError("cannot start inflating");
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data.constData()));
        stream.avail_in = static_cast<uInt>(member.data.size());
        stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
        stream.avail_out = static_cast<uInt>(bytes.size());
        const int result = inflate(&stream, Z_FINISH);
        const auto produced = static_cast<qsizetype>(stream.total_out);
        inflateEnd(&stream);
        if (result != Z_STREAM_END || produced != member.size)
            throw EZipError("a damaged zip member: " + member.name.toStdString());
    }
    const quint32 crc =
        static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size()));
    if (bytes.size() != member.size || crc != member.crc)
        throw EZipError("a damaged zip member: " + member.name.toStdString());
    return bytes;
}

void TZipWriter::Write(const QByteArray& bytes) {
    if (!file.Write(bytes))
        throw EZipError(file.ErrorString().toStdString());
    offset += bytes.size();
}

void TZipWriter::Header(const TEntry& e) {
    if (entries.size() >= 0xffff)
        throw EZipError("too many parts for one workbook");
    QByteArray h;
    Put32(h, kLocalHeader);
    Put16(h, kVersion);
    Put16(h, 0); // flags
    Put16(h, e.method);
    Put16(h, e.dosTime);
    Put16(h, e.dosDate);
    Put32(h, e.crc);
    Put32(h, Fit32(e.compressed));
    Put32(h, Fit32(e.size));
    Put16(h, static_cast<quint16>(e.name.size()));
    Put16(h, 0); // extra
    h += e.name;
    Write(h);
    entries.append(e);
}

void TZipWriter::Add(const TZipMember& m) {
    Header({m.name, m.method, m.dosTime, m.dosDate, m.crc, m.data.size(), m.size, Fit32(offset)});
    Write(m.data);
}

void TZipWriter::AddDeflated(const QByteArray& name, const QList<TDeflatedPiece>& pieces,
                             const TZipMember& dated) {
    TEntry e{name, 8, dated.dosTime, dated.dosDate, 0, 0, 0, Fit32(offset)};
    for (const TDeflatedPiece& p : pieces) {
        e.crc = static_cast<quint32>(crc32_combine(e.crc, p.crc, static_cast<z_off_t>(p.size)));
        e.compressed += p.CompressedSize();
        e.size += p.size;
    }
    Header(e);
    for (const TDeflatedPiece& p : pieces) {
        if (!p.ForEachBlock([this](const QByteArray& block) {
                Write(block);
                return true;
            }))
            throw EZipError("cannot read back the temporary file of a compressed sheet");
    }
}

void TZipWriter::Close() {
    const qint64 directory = offset;
    QByteArray d;
    for (const TEntry& e : entries) {
        Put32(d, kCentralHeader);
        Put16(d, kVersion); // made by: MS-DOS attributes
        Put16(d, kVersion);
        Put16(d, 0);
        Put16(d, e.method);
        Put16(d, e.dosTime);
        Put16(d, e.dosDate);
        Put32(d, e.crc);
        Put32(d, Fit32(e.compressed));
        Put32(d, Fit32(e.size));
        Put16(d, static_cast<quint16>(e.name.size()));
        Put16(d, 0); // extra
        Put16(d, 0); // comment
        Put16(d, 0); // disk
        Put16(d, 0); // internal attributes
        Put32(d, 0); // external attributes
        Put32(d, Fit32(e.offset));
        d += e.name;
    }
    const qint64 directorySize = d.size();
    Put32(d, kEndOfDirectory);
    Put16(d, 0);
    Put16(d, 0);
    Put16(d, static_cast<quint16>(entries.size()));
    Put16(d, static_cast<quint16>(entries.size()));
    Put32(d, Fit32(directorySize));
    Put32(d, Fit32(directory));
    Put16(d, 0);
    Write(d);
}
