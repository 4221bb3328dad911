#pragma once

#include "platform/tables/ChunkedVector.h"
#include "platform/tables/TextPool.h"

#include <QHash>

#include <vector>

// The text handles of one table column, row by row. Most columns hold a handle of their own in
// every row, 8 bytes each. Some hold few distinct handles: a column of repeating texts (an
// engine, a tag's name) shares a handle among thousands of rows, and a column whose every text
// goes out of memory holds "none" or the owner's "stored" mark in all rows but the few waiting
// for their batch. Such a column keeps a 2-byte code a row instead: "none", the stored mark, a
// shared handle's place in a dictionary, or "loose", a handle of the row's own kept aside.
//
// A column starts with codes and turns to plain handles for good once it holds too many loose
// rows or shared handles to pay (a column of titles does after its first rows).
// Not thread-safe: the owning table's thread only.
class TTextCells {
public:
    using THandle = TTextPool::THandle;

    // `storedMark` is the owner's mark of a text kept outside (it has a code of its own).
    explicit TTextCells(THandle storedMark) : storedMark(storedMark) {}

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    THandle At(size_t row) const;
    // Appends a row; `shared` says the handle may stand for other rows (a repeating text).
    void Push(THandle handle, bool shared = false);
    // Replaces a row's handle by one of its own, "none" or the stored mark.
    void Set(size_t row, THandle handle);
    void Clear();
    // True once the column keeps plain handles (exposed for tests).
    bool Wide() const { return wide; }

    // Loose rows and shared handles beyond which plain handles cost less.
    static constexpr qsizetype kMaxLooseRows = 4096;
    static constexpr size_t kMaxShared = 0xFFFF - 3;

private:
    enum : quint16 { kNoneCode = 0, kStoredCode = 1, kLooseCode = 2, kFirstSharedCode = 3 };

    quint16 CodeOf(size_t row, THandle handle, bool shared);
    void Widen();

    THandle storedMark;
    size_t count = 0;
    bool wide = false;
    TChunkedVector<THandle> handles; // once wide
    TChunkedVector<quint16> codes;   // until then
    std::vector<THandle> sharedHandles;
    QHash<THandle, quint16> sharedCodes;
    QHash<size_t, THandle> looseHandles;
};
