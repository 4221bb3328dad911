#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>

#include <cstddef>
#include <deque>
#include <exception>
#include <stdexcept>

// Compressed bytes of a stretch of one zip member, and what the member's header needs of them.
// Pieces made apart can be joined end to end (JoinPieces): each holds only complete deflate
// blocks that end on a byte boundary and refer to nothing before them, and only a piece made
// as `last` ends with the stream's final block.
struct TDeflatedPiece {
    QList<QByteArray> data; // raw deflate blocks, in pieces to be written one after another
    quint32 crc = 0;        // CRC-32 of the uncompressed bytes
    qint64 size = 0;        // number of uncompressed bytes

    qint64 CompressedSize() const;
};

// The compressor failed (it never should for valid input; the message says where).
class EDeflateError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compresses `bytes` at once into one piece; thread-safe.
TDeflatedPiece DeflatePiece(const char* bytes, qsizetype size, bool last);

// `tail` appended to `head`: data listed after, CRC combined, sizes added.
void JoinPieces(TDeflatedPiece& head, const TDeflatedPiece& tail);

// A piece of unknown length written bit by bit: the caller appends to Buffer() and calls
// Pass() now and then; every full chunk (about 1 MiB) is compressed on a thread of Qt's
// global pool while the caller goes on, a few chunks at a time. Chunks are compressed apart
// (no look-back across them), which costs well under one per cent of the file's size.
// Owned and used by one thread; Finish() or the destructor waits for the chunks in flight.
// The tasks touch nothing but their own chunk (no table, no hand-over), so the GUI thread may
// wait for them without risk of a deadlock.
class TDeflateStream final {
public:
    TDeflateStream() = default;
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

    struct TChunk {
        TDeflatedPiece piece;
        std::exception_ptr failure;
    };
    QByteArray buffer;
    std::deque<QFuture<TChunk>> inFlight;
    TDeflatedPiece done;
};
