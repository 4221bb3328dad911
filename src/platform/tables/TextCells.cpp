#include "platform/tables/TextCells.h"

TTextCells::THandle TTextCells::At(size_t row) const {
    if (wide)
        return handles[row];
    const quint16 code = codes[row];
    switch (code) {
    case kNoneCode:
        return TTextPool::kNoText;
    case kStoredCode:
        return storedMark;
    case kLooseCode:
        return looseHandles.value(row, TTextPool::kNoText);
    default:
        return sharedHandles[code - kFirstSharedCode];
    }
}

quint16 TTextCells::CodeOf(size_t row, THandle handle, bool shared) {
    if (handle == TTextPool::kNoText)
        return kNoneCode;
    if (handle == storedMark)
        return kStoredCode;
    if (shared) {
        if (const auto it = sharedCodes.constFind(handle); it != sharedCodes.constEnd())
            return it.value();
        if (sharedHandles.size() < kMaxShared) {
            const auto code = quint16(sharedHandles.size() + kFirstSharedCode);
            sharedHandles.push_back(handle);
            sharedCodes.insert(handle, code);
            return code;
        }
    }
    looseHandles.insert(row, handle);
    return kLooseCode;
}

void TTextCells::Push(THandle handle, bool shared) {
    if (!wide) {
        codes.push_back(CodeOf(count, handle, shared));
        ++count;
        if (looseHandles.size() > kMaxLooseRows || sharedHandles.size() >= kMaxShared)
            Widen();
        return;
    }
    handles.push_back(handle);
    ++count;
}

void TTextCells::Set(size_t row, THandle handle) {
    if (wide) {
        handles[row] = handle;
        return;
    }
    if (codes[row] == kLooseCode)
        looseHandles.remove(row);
    codes[row] = CodeOf(row, handle, false);
    if (looseHandles.size() > kMaxLooseRows)
        Widen();
}

void TTextCells::Clear() {
    *this = TTextCells(storedMark);
}

void TTextCells::Widen() {
    for (size_t row = 0; row < count; ++row)
        handles.push_back(At(row));
    wide = true;
    codes.clear();
    sharedHandles = {};
    sharedCodes = {};
    looseHandles = {};
}
