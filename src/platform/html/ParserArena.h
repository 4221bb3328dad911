#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

// The memory of one parsed document. The parser allocates every block from it and frees most
// of them again while it works; the tree that stays is released in one step with the arena,
// without walking it (a recursive walk of a deep tree runs out of stack, and freeing block by
// block costs as much as a fifth of the parse).
//
// Small and medium blocks come from large chunks by bumping a pointer; a freed one goes on a
// list of its size class and serves the next request of that class, so that the parser's many
// short-lived buffers do not pile up. Large blocks (long texts) are separate allocations,
// freed at once when the parser frees them. Blocks are aligned for pointers and size_t, all
// the parser stores. Released chunks stay with the releasing thread (up to 4 MiB) for its
// next document. Owned and used by one thread at a time.
class TParserArena final {
public:
    TParserArena() = default;
    ~TParserArena() { Release(); }
    Q_DISABLE_COPY_MOVE(TParserArena)

    void* Allocate(size_t size);
    // Null is ignored, as free() does.
    void Free(void* pointer);
    // Frees every block at once; the arena can be used again.
    void Release();

    // The parser's allocator callbacks; `self` is the arena.
    static void* AllocateFor(void* self, size_t size) {
        return static_cast<TParserArena*>(self)->Allocate(size);
    }
    static void FreeFor(void* self, void* pointer) { static_cast<TParserArena*>(self)->Free(pointer); }

private:
    struct TChunk;
    struct TLargeBlock;
    static constexpr int kClasses = 40;

    void* AllocateLarge(size_t size);
    void* Bump(size_t total);

    std::array<void*, kClasses> freeLists{};
    TChunk* chunks = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    size_t nextChunkSize = 64 * 1024;
    TLargeBlock* large = nullptr;
};
