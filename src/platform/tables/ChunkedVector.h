#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// An append-only sequence in fixed chunks: growing never moves what is stored, so a column of
// 200,000 rows never holds its old and its new copy at once as a doubling vector does, and
// carries at most one chunk of unused room. The first chunk grows as a vector does, so a
// table of a few rows costs a few rows.
template <typename T, size_t ChunkBits = 12> class TChunkedVector {
public:
    static constexpr size_t kChunk = size_t(1) << ChunkBits;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }

    T& operator[](size_t i) { return chunks[i >> ChunkBits][i & (kChunk - 1)]; }
    const T& operator[](size_t i) const { return chunks[i >> ChunkBits][i & (kChunk - 1)]; }
    T& back() { return (*this)[count - 1]; }

    void push_back(T value) {
        if ((count & (kChunk - 1)) == 0 && (count >> ChunkBits) == chunks.size()) {
            chunks.emplace_back();
            if (count > 0)
                chunks.back().reserve(kChunk);
        }
        chunks.back().push_back(std::move(value));
        ++count;
    }

    void clear() {
        chunks.clear();
        chunks.shrink_to_fit();
        count = 0;
    }

private:
    std::vector<std::vector<T>> chunks;
    size_t count = 0;
};
