#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// The texts of one table, packed: short texts are copied one after another into blocks of
// characters that never move, so a text costs its characters and an 8-byte handle instead of a
// QString of its own (24 bytes in the row, a header and the allocator's overhead on the heap).
// Longer texts keep their QString (shared, not copied) in a slot that can be given back.
//
// Handles: 0 is "no text" (empty and null alike). The two top bits are the pool's: 00 a packed
// text, 01 a slot; 11 is never given out, so the owner may use handles with those bits set as
// marks of its own (kFirstOwnerHandle and up). Not thread-safe: the owner's thread only.
class TTextPool {
public:
    using THandle = quint64;
    static constexpr THandle kNoText = 0;
    static constexpr THandle kFirstOwnerHandle = THandle(3) << 62;
    // Texts of up to this many characters are packed.
    static constexpr qsizetype kPackedMaxChars = 4095;

    THandle Add(const QString& text);
    // Keeps the text in a slot whatever its length, to be released (a text that will leave).
    THandle AddToSlot(const QString& text);
    QString Text(THandle handle) const;
    // The characters of a packed text or a slot, valid until the slot is released or the pool
    // cleared (packed characters never move).
    QStringView View(THandle handle) const;
    qsizetype Size(THandle handle) const { return View(handle).size(); }
    // Gives a slot back (its QString is dropped); packed characters stay until Clear.
    void Release(THandle handle);
    void Clear();

    static bool IsOwnerHandle(THandle handle) { return handle >= kFirstOwnerHandle; }
    static bool IsSlot(THandle handle) { return (handle >> 62) == 1; }

private:
    static constexpr int kSizeBits = 12;
    static constexpr int kOffsetBits = 17;
    static constexpr qsizetype kMaxBlockChars = qsizetype(1) << kOffsetBits;
    static constexpr THandle kSlotTag = THandle(1) << 62;

    struct TBlock {
        std::unique_ptr<char16_t[]> chars;
        qsizetype capacity = 0;
        qsizetype used = 0;
    };

    std::vector<TBlock> blocks;
    std::vector<QString> slotTexts;
    std::vector<size_t> freeSlots;
};
