#include "platform/html/ParserArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

// Every block is preceded by one 8-byte word with its size class. Classes 1 to 32 hold up to
// 16 * class bytes; classes 33 to 39 hold 1 KiB to 64 KiB (powers of two); kLarge marks a
// block of its own allocation, which has the list links of TLargeBlock before that word.
namespace {

constexpr std::uint64_t kLarge = ~std::uint64_t(0);
constexpr size_t kHeader = sizeof(std::uint64_t);
constexpr size_t kSmallLimit = 512;
constexpr size_t kMediumLimit = 64 * 1024;
constexpr size_t kMaxChunk = 8 * 1024 * 1024;

// The class of a request and the payload size that class holds.
int ClassOf(size_t size, size_t& capacity) {
    if (size <= kSmallLimit) {
        const size_t units = size <= 16 ? 1 : (size + 15) / 16;
        capacity = units * 16;
        return int(units);
    }
    int cls = 33;
    capacity = 1024;
    while (capacity < size) {
        capacity *= 2;
        ++cls;
    }
    return cls;
}

// Chunks that each thread keeps for its next documents, up to kSpareBytes: fresh memory for
// every page would be mapped and faulted in page by page, a few per cent of a parse.
constexpr size_t kSpareBytes = 4 * 1024 * 1024;

struct TSpareChunks {
    std::vector<std::pair<void*, size_t>> chunks;
    size_t bytes = 0;
    ~TSpareChunks() {
        for (const auto& chunk : chunks)
            std::free(chunk.first);
    }
    // A kept chunk of at least `size` bytes, or null.
    void* Take(size_t size, size_t& taken) {
        for (size_t i = 0; i < chunks.size(); ++i)
            if (chunks[i].second >= size) {
                void* chunk = chunks[i].first;
                taken = chunks[i].second;
                bytes -= taken;
                chunks.erase(chunks.begin() + long(i));
                return chunk;
            }
        return nullptr;
    }
    // Keeps the chunk if there is room; frees it otherwise.
    void Give(void* chunk, size_t size) {
        if (bytes + size > kSpareBytes) {
            std::free(chunk);
            return;
        }
        chunks.emplace_back(chunk, size);
        bytes += size;
    }
};

thread_local TSpareChunks spareChunks;

} // namespace

struct TParserArena::TChunk {
    TChunk* previous;
    size_t size; // including this header
};

struct TParserArena::TLargeBlock {
    TLargeBlock* previous;
    TLargeBlock* following;
    std::uint64_t cls; // always kLarge; the word before the payload
};

void* TParserArena::Allocate(size_t size) {
    if (size > kMediumLimit)
        return AllocateLarge(size);
    size_t capacity = 0;
    const int cls = ClassOf(size, capacity);
    if (void* block = freeLists[cls]) {
        freeLists[cls] = *static_cast<void**>(block);
        return block;
    }
    char* base = static_cast<char*>(Bump(kHeader + capacity));
    if (!base)
        return nullptr;
    *reinterpret_cast<std::uint64_t*>(base) = std::uint64_t(cls);
    return base + kHeader;
}

void TParserArena::Free(void* pointer) {
    if (!pointer)
        return;
    const std::uint64_t cls = *reinterpret_cast<std::uint64_t*>(static_cast<char*>(pointer) - kHeader);
    if (cls == kLarge) {
        auto* block = reinterpret_cast<TLargeBlock*>(static_cast<char*>(pointer) - sizeof(TLargeBlock));
        if (block->previous)
            block->previous->following = block->following;
        else
            large = block->following;
        if (block->following)
            block->following->previous = block->previous;
        std::free(block);
        return;
    }
    *static_cast<void**>(pointer) = freeLists[cls];
    freeLists[cls] = pointer;
}

void TParserArena::Release() {
    while (chunks) {
        TChunk* previous = chunks->previous;
        spareChunks.Give(chunks, chunks->size);
        chunks = previous;
    }
    while (large) {
        TLargeBlock* following = large->following;
        std::free(large);
        large = following;
    }
    freeLists.fill(nullptr);
    next = end = nullptr;
    nextChunkSize = 64 * 1024;
}

void* TParserArena::AllocateLarge(size_t size) {
    auto* block = static_cast<TLargeBlock*>(std::malloc(sizeof(TLargeBlock) + size));
    if (!block)
        return nullptr;
    block->previous = nullptr;
    block->following = large;
    block->cls = kLarge;
    if (large)
        large->previous = block;
    large = block;
    return block + 1;
}

void* TParserArena::Bump(size_t total) {
    if (size_t(end - next) < total) {
        // What is left of the current chunk is given up; chunks grow, so that is little.
        size_t size = std::max(nextChunkSize, sizeof(TChunk) + total);
        auto* chunk = static_cast<TChunk*>(spareChunks.Take(size, size));
        if (!chunk)
            chunk = static_cast<TChunk*>(std::malloc(size));
        if (!chunk)
            return nullptr;
        chunk->previous = chunks;
        chunk->size = size;
        chunks = chunk;
        next = reinterpret_cast<char*>(chunk + 1);
        end = reinterpret_cast<char*>(chunk) + size;
        if (nextChunkSize < kMaxChunk)
            nextChunkSize *= 2;
    }
    void* block = next;
    next += total;
    return block;
}
