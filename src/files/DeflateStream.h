#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>

#include <functional>

#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

class QTemporaryFile;

// Compressed bytes of a stretch of one zip member, and what the member's header needs of them.
// Pieces made apart can be joined end to end (JoinPieces): each holds only complete deflate
// blocks that end on a byte boundary and refer to nothing before them, and only a piece made
// as `last` ends with the stream's final block.
struct TDeflatedPiece {
    // The blocks that went to a temporary file (beyond the stream's memory bound), which come
    // before `data`: spilledBytes of the file from spilledOffset on, so that pieces may share
    // one file; null when all are in memory.
    std::shared_ptr<QTemporaryFile> spilled;
    qint64 spilledOffset = 0;
    qint64 spilledBytes = 0;
    QList<QByteArray> data; // raw deflate blocks, in pieces to be written one after another
    quint32 crc = 0;        // CRC-32 of the uncompressed bytes
    qint64 size = 0;        // number of uncompressed bytes

    qint64 CompressedSize() const;
    // Calls `write` with every block in order, the spilled ones read back in chunks; false when
    // the temporary file cannot be read or `write` returns false.
    bool ForEachBlock(const std::function<bool(const QByteArray&)>& write) const;

    // Compressed bytes a stream keeps in memory before it moves them to a temporary file: the
    // file is read back once, in order, so a small bound costs little.
    static constexpr qint64 kMemoryBound = qint64(8) << 20;
};

// The compressor failed (it never should for valid input; the message says where).
class EDeflateError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compresses `bytes` at once into one piece; thread-safe.
TDeflatedPiece DeflatePiece(const char* bytes, qsizetype size, bool last);

// `tail` appended to `head`: data listed after, CRC combined, sizes added. `tail` has nothing
// spilled.
void JoinPieces(TDeflatedPiece& head, const TDeflatedPiece& tail);

// A piece of unknown length written bit by bit: the caller appends to Buffer() and calls
// Pass() now and then; every full chunk (about 1 MiB) is compressed on a thread of Qt's
// global pool while the caller goes on, a few chunks at a time. Chunks are compressed apart
// (no look-back across them), which costs well under one per cent of the file's size.
// Owned and used by one thread; Finish() or the destructor waits for the chunks in flight.
// The tasks touch nothing but their own chunk (no table, no hand-over), so the GUI thread may
// wait for them without risk of a deadlock. Beyond TDeflatedPiece::kMemoryBound of compressed
// bytes (Finish() included), the piece's blocks go to a temporary file (the system's temporary
// folder), removed with the last copy of the piece; when that file cannot be written they stay
// in memory.
class TDeflateStream final {
public:
    // `memoryBound`: the compressed bytes kept in memory before they go to a temporary file.
    // `spillFile`: the temporary file to append them to (opened when first needed), shared by
    // streams that write one after another, so a workbook of many sheets needs one file; none
    // gives each piece a file of its own.
    explicit TDeflateStream(qint64 memoryBound = TDeflatedPiece::kMemoryBound,
                            std::shared_ptr<QTemporaryFile> spillFile = nullptr)
        : memoryBound(memoryBound), spillFile(std::move(spillFile)) {}
    ~TDeflateStream();
    Q_DISABLE_COPY_MOVE(TDeflateStream)

    QByteArray& Buffer() { return buffer; }
    // Hands the buffer to the pool once it holds a full chunk.
    void Pass() {
        if (buffer.size() >= kChunkBytes)
            Submit();
    }
    // The whole piece, in order; `last` ends the member's stream. Raises EDeflateError.
    TDeflatedPiece Finish(bool last);

    static constexpr qsizetype kChunkBytes = 1 << 20;

private:
    void Submit();
    void Collect(size_t keep);
    void SpillDone();

    struct TChunk {
        TDeflatedPiece piece;
        std::exception_ptr failure;
    };
    QByteArray buffer;
    std::deque<QFuture<TChunk>> inFlight;
    TDeflatedPiece done;
    qint64 memoryBound;
    std::shared_ptr<QTemporaryFile> spillFile;
    bool spillFailed = false;
};
