#include "platform/tables/TextPool.h"

#include <algorithm>
#include <cstring>

// A packed handle: block index above bit 29, the offset in the block in bits 12..28, the size
// in bits 0..11; an empty text is never packed, so a packed handle is never 0.
TTextPool::THandle TTextPool::Add(const QString& text) {
    const qsizetype size = text.size();
    if (size == 0)
        return kNoText;
    if (size > kPackedMaxChars)
        return AddToSlot(text);
    if (blocks.empty() || blocks.back().capacity - blocks.back().used < size) {
        // Blocks start small and double up to the largest an offset can address, so a small
        // table stays small and a large one allocates rarely. Left uninitialised: the system
        // gives a large block's pages only as they are written.
        const qsizetype capacity = std::max(
            size, blocks.empty() ? qsizetype(1024) : std::min(blocks.back().capacity * 2, kMaxBlockChars));
        blocks.push_back(TBlock{std::unique_ptr<char16_t[]>(new char16_t[size_t(capacity)]), capacity, 0});
    }
    TBlock& block = blocks.back();
    std::memcpy(block.chars.get() + block.used, text.utf16(), size_t(size) * sizeof(char16_t));
    const THandle handle = (THandle(blocks.size() - 1) << (kSizeBits + kOffsetBits)) |
                           (THandle(block.used) << kSizeBits) | THandle(size);
    block.used += size;
    return handle;
}

TTextPool::THandle TTextPool::AddToSlot(const QString& text) {
    if (text.isEmpty())
        return kNoText;
    size_t slot = slotTexts.size();
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
        slotTexts[slot] = text;
    } else {
        slotTexts.push_back(text);
    }
    return kSlotTag | THandle(slot);
}

QStringView TTextPool::View(THandle handle) const {
    if (handle == kNoText || IsOwnerHandle(handle))
        return {};
    if (IsSlot(handle)) {
        const size_t slot = size_t(handle & ~kSlotTag);
        return slot < slotTexts.size() ? QStringView(slotTexts[slot]) : QStringView();
    }
    const size_t block = size_t(handle >> (kSizeBits + kOffsetBits));
    const qsizetype offset = qsizetype((handle >> kSizeBits) & ((THandle(1) << kOffsetBits) - 1));
    const qsizetype size = qsizetype(handle & ((THandle(1) << kSizeBits) - 1));
    if (block >= blocks.size())
        return {};
    return QStringView(blocks[block].chars.get() + offset, size);
}

QString TTextPool::Text(THandle handle) const {
    if (IsSlot(handle)) {
        const size_t slot = size_t(handle & ~kSlotTag);
        return slot < slotTexts.size() ? slotTexts[slot] : QString(); // shared, not copied
    }
    return View(handle).toString();
}

void TTextPool::Release(THandle handle) {
    if (!IsSlot(handle))
        return;
    const size_t slot = size_t(handle & ~kSlotTag);
    if (slot >= slotTexts.size())
        return;
    slotTexts[slot] = QString();
    freeSlots.push_back(slot);
}

void TTextPool::Clear() {
    blocks.clear();
    blocks.shrink_to_fit();
    slotTexts.clear();
    slotTexts.shrink_to_fit();
    freeSlots.clear();
    freeSlots.shrink_to_fit();
}
