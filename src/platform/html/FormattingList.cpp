/*
 * Keeps markers and formatting elements in one vector, and each search runs from the end back to
 * the last marker, so every operation sees only the current scope. Every removal goes through
 * Erase, which keeps closedCount equal to the number of closed entries. The ids that Add hands out
 * tie each entry to its open element, so Closed and ReopenClosed can find it again.
 */
#include "platform/html/FormattingList.h"

#include "platform/html/OpenElements.h"

size_t TFormattingList::SinceMarker() const {
    size_t count = 0;
    for (size_t i = entries.size(); i-- > 0 && !entries[i].marker;)
        ++count;
    return count;
}

std::uint32_t TFormattingList::Add(std::uint64_t key, std::uint64_t name, TTagId tag) {
    int same = 0;
    // Example: three entries with this key since the marker give same = 3, so the earliest goes
    // and the new one leaves three again.
    size_t earliest = 0;
    for (size_t i = entries.size(); i-- > 0 && !entries[i].marker;)
        if (entries[i].key == key) {
            ++same;
            earliest = i;
        }
    if (same >= 3)
        Erase(earliest);
    // Ids start at 1 because lastId is raised before use, which leaves 0 to markers.
    entries.push_back({key, name, false, tag, ++lastId, true});
    return lastId;
}

void TFormattingList::Remove(std::uint64_t name) {
    for (size_t i = entries.size(); i-- > 0 && !entries[i].marker;)
        if (entries[i].name == name) {
            Erase(i);
            return;
        }
}

void TFormattingList::PushMarker() {
    entries.push_back({0, 0, true});
}

void TFormattingList::ClearToMarker() {
    // The marker flag is read before Erase, because erasing invalidates the back entry; with no
    // marker the whole list empties.
    while (!entries.empty()) {
        const bool marker = entries.back().marker;
        Erase(entries.size() - 1);
        if (marker)
            break;
    }
}

void TFormattingList::Closed(std::uint32_t id) {
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].id == id) {
            entries[i].open = false;
            ++closedCount;
            return;
        }
}

size_t TFormattingList::FirstSinceMarker() const {
    size_t first = entries.size();
    while (first > 0 && !entries[first - 1].marker)
        --first;
    return first;
}

size_t TFormattingList::ClosedSinceMarker() const {
    size_t closed = 0;
    for (size_t i = FirstSinceMarker(); i < entries.size(); ++i)
        closed += entries[i].open ? 0 : 1;
    return closed;
}

void TFormattingList::ReopenClosed(TOpenElements& open) {
    for (size_t i = FirstSinceMarker(); i < entries.size(); ++i)
        if (!entries[i].open) {
            entries[i].open = true;
            --closedCount;
            open.Push({entries[i].tag, entries[i].name, false, entries[i].id});
        }
}

void TFormattingList::TakeOffClosed(std::vector<TTagId>& endTags) {
    endTags.clear();
    const size_t first = FirstSinceMarker();
    // Erasing at i while walking downward leaves every lower index valid.
    for (size_t i = entries.size(); i-- > first;) {
        if (entries[i].open)
            continue;
        // A later entry of the same name catches the end tag first, so this one stays on the list.
        bool later = false;
        for (size_t k = i + 1; k < entries.size(); ++k)
            later = later || entries[k].name == entries[i].name;
        if (later)
            continue;
        endTags.push_back(entries[i].tag);
        Erase(i);
    }
}

void TFormattingList::Erase(size_t index) {
    if (!entries[index].marker && !entries[index].open)
        --closedCount;
    entries.erase(entries.begin() + long(index));
}
