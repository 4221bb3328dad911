#include "files/DeflateStream.h"

#include <QTemporaryFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Chunks being compressed at once: enough to keep every core busy while the caller writes,
// few enough that the memory they hold stays small.
int MaxChunksInFlight() {
    return 2 * std::max(1, QThreadPool::globalInstance()->maxThreadCount());
}

} // namespace

TDeflatedPiece DeflatePiece(const char* bytes, qsizetype size, bool last) {
    // ISA-L's level 1 compresses this kind of XML about five times as fast as zlib's level 1,
    // into a file of about the same size. Its level buffer is reused by each thread.
    thread_local std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    thread_local std::vector<uint8_t> output;
    TDeflatedPiece piece;
    piece.size = size;
    piece.crc =
        crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(bytes), static_cast<uint64_t>(size));
    // Stored blocks bound the output: the input plus a few bytes of header per 64 KiB block.
    output.resize(static_cast<size_t>(size + size / 1024 + 1024));

    isal_zstream stream;
    isal_deflate_stateless_init(&stream);
    stream.level = 1;
    stream.level_buf = levelBuffer.data();
    stream.level_buf_size = static_cast<uint32_t>(levelBuffer.size());
    stream.gzip_flag = IGZIP_DEFLATE;
    // FULL_FLUSH ends the piece on a byte boundary without a final block, so that more can follow.
    stream.flush = FULL_FLUSH;
    stream.end_of_stream = last ? 1 : 0;
    stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes));
    stream.avail_in = static_cast<uint32_t>(size);
    stream.next_out = output.data();
    stream.avail_out = static_cast<uint32_t>(output.size());
    const int result = isal_deflate_stateless(&stream);
    if (result != COMP_OK)
        throw EDeflateError("deflate failed with code " + std::to_string(result));
    piece.data.append(
        QByteArray(reinterpret_cast<const char*>(output.data()), static_cast<qsizetype>(stream.total_out)));
    return piece;
}

qint64 TDeflatedPiece::CompressedSize() const {
    qint64 total = spilledBytes;
    for (const QByteArray& block : data)
        total += block.size();
    return total;
}

bool TDeflatedPiece::ForEachBlock(const std::function<bool(const QByteArray&)>& write) const {
    if (spilled) {
        constexpr qint64 kReadBytes = qint64(1) << 20;
        if (!spilled->seek(spilledOffset))
            return false;
        for (qint64 left = spilledBytes; left > 0;) {
            const QByteArray block = spilled->read(std::min(left, kReadBytes));
            if (block.isEmpty() || !write(block))
                return false;
            left -= block.size();
        }
    }
    for (const QByteArray& block : data) {
        if (!write(block))
            return false;
    }
    return true;
}

void JoinPieces(TDeflatedPiece& head, const TDeflatedPiece& tail) {
    head.data += tail.data;
    head.crc = static_cast<quint32>(crc32_combine(head.crc, tail.crc, static_cast<z_off_t>(tail.size)));
    head.size += tail.size;
}

TDeflateStream::~TDeflateStream() {
    for (QFuture<TChunk>& chunk : inFlight)
        chunk.waitForFinished();
}

void TDeflateStream::Submit() {
    Collect(static_cast<size_t>(MaxChunksInFlight() - 1));
    inFlight.push_back(QtConcurrent::run([chunk = std::move(buffer)] {
        TChunk result;
        try {
            result.piece = DeflatePiece(chunk.constData(), chunk.size(), false);
        } catch (...) {
            result.failure = std::current_exception();
        }
        return result;
    }));
    buffer = QByteArray();
    buffer.reserve(kChunkBytes + kChunkBytes / 8);
}

void TDeflateStream::Collect(size_t keep) {
    while (inFlight.size() > keep) {
        const TChunk chunk = inFlight.front().result();
        inFlight.pop_front();
        if (chunk.failure)
            std::rethrow_exception(chunk.failure);
        JoinPieces(done, chunk.piece);
    }
    if (!spillFailed && done.CompressedSize() - done.spilledBytes > memoryBound)
        SpillDone();
}

void TDeflateStream::SpillDone() {
    if (!done.spilled) {
        std::shared_ptr<QTemporaryFile> file = spillFile ? spillFile : std::make_shared<QTemporaryFile>();
        if (!file->isOpen() && !file->open()) {
            spillFailed = true; // no temporary file: the blocks stay in memory
            return;
        }
        done.spilled = std::move(file);
        done.spilledOffset = done.spilled->size();
    }
    // Another stream (or a read-back) may have moved the shared file's position.
    if (!done.spilled->seek(done.spilledOffset + done.spilledBytes)) {
        spillFailed = true;
        return;
    }
    while (!done.data.isEmpty()) {
        const QByteArray& block = done.data.first();
        if (done.spilled->write(block) != block.size()) {
            // The file's first spilledBytes are whole and stay in use; the rest stays in memory.
            spillFailed = true;
            return;
        }
        done.spilledBytes += block.size();
        done.data.removeFirst();
    }
}

TDeflatedPiece TDeflateStream::Finish(bool last) {
    Collect(0);
    if (!buffer.isEmpty() || last)
        JoinPieces(done, DeflatePiece(buffer.constData(), buffer.size(), last));
    buffer = QByteArray();
    if (!spillFailed && done.CompressedSize() - done.spilledBytes > memoryBound)
        SpillDone();
    return std::exchange(done, TDeflatedPiece());
}
