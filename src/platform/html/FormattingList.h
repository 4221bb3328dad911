#pragma once

#include "platform/html/HtmlTags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TOpenElements;

// An entry of the list of active formatting elements: a formatting element or a marker.
struct TFormattingEntry {
    std::uint64_t key;  // tag name and attributes as written, for the rule of three
    std::uint64_t name; // TagNameKey of its tag name
    bool marker;
    TTagId tag = kUnknownTag;
    std::uint32_t id = 0; // what its open element refers to; 0 for a marker
    bool open = true;     // false once its element is closed while it stays on the list
};

// The markup pass's outline of the tree builder's list of active formatting elements: which
// formatting elements the parser holds, which of them it will reopen, and the markers that
// table cells, captions, applets, objects and templates put down. The open-element outline
// tells it when an element closes (Closed, ClearToMarker); the pass owns both.
class TFormattingList final {
public:
    // Entries since the last marker: what the limit on formatting elements counts.
    size_t SinceMarker() const;
    // Adds a formatting element, which stands on top of the open elements (the rule of three:
    // a fourth identical entry pushes out the earliest). Returns its id.
    std::uint32_t Add(std::uint64_t key, std::uint64_t name, TTagId tag);
    // Takes the last entry named `name` since the last marker off the list, if there is one.
    void Remove(std::uint64_t name);
    void PushMarker();
    // Takes entries off up to and including the last marker.
    void ClearToMarker();
    // The element of entry `id` has closed; the entry stays, for the parser to reopen.
    void Closed(std::uint32_t id);

    // Whether any entry's element is closed.
    bool AnyClosed() const { return closedCount != 0; }
    // Entries since the last marker whose element is closed: what the next text reopens.
    size_t ClosedSinceMarker() const;
    // Reopens those entries' elements on top of `open`, in list order, as the parser does.
    void ReopenClosed(TOpenElements& open);
    // Takes the closed entries since the last marker off the list, each that is the last of
    // its name (only that one is reached by an end tag), from the end; `endTags` receives
    // their tags in that order.
    void TakeOffClosed(std::vector<TTagId>& endTags);

private:
    size_t FirstSinceMarker() const;
    void Erase(size_t index);

    std::vector<TFormattingEntry> entries;
    size_t closedCount = 0; // entries whose element is closed
    std::uint32_t lastId = 0;
};
