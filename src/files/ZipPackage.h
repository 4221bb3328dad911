#pragma once

#include "files/DeflateStream.h"
#include "platform/files/SafeFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// The package could not be read or written; the message gives the reason.
class EZipError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One member of a zip package as stored: its compressed bytes and what its headers say.
struct TZipMember {
    QByteArray name;
    quint16 method = 0; // 0 stored, 8 deflated
    quint16 dosTime = 0;
    quint16 dosDate = 0;
    quint32 crc = 0;
    qint64 size = 0; // uncompressed
    QByteArray data; // as stored
};

// The members of a whole package held in memory, in the order of its central directory.
// Reads the plain format that libxlsxwriter writes (no encryption, no ZIP64); raises EZipError.
QList<TZipMember> ReadZipMembers(const QByteArray& package);

// A member's uncompressed bytes; raises EZipError when they do not match its CRC or size.
QByteArray ZipMemberBytes(const TZipMember& member);

// Writes a package member by member to an open file; Close() adds the central directory. The
// caller commits the file afterwards.
// Without ZIP64: a package of 4 GiB or more, or of 65,535 members, raises EZipError.
class TZipWriter final {
public:
    explicit TZipWriter(TSafeFile& file) : file(file) {}
    Q_DISABLE_COPY_MOVE(TZipWriter)

    // A member copied as it was stored elsewhere.
    void Add(const TZipMember& member);
    // A deflated member from its pieces (the last one made as `last`), dated like `dated`.
    void AddDeflated(const QByteArray& name, const QList<TDeflatedPiece>& pieces, const TZipMember& dated);
    void Close();

private:
    struct TEntry {
        QByteArray name;
        quint16 method, dosTime, dosDate;
        quint32 crc;
        qint64 compressed, size, offset;
    };
    void Header(const TEntry& entry);
    void Write(const QByteArray& bytes);

    TSafeFile& file;
    QList<TEntry> entries;
    qint64 offset = 0;
};
