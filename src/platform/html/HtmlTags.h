#pragma once

#include <lexbor/tag/tag.h>

#include <array>
#include <cstddef>
#include <cstdint>

// A tag as the parser numbers it: lexbor's number of a tag it knows (LXB_TAG_DIV, ...), and
// kUnknownTag for any other name (a custom element, an SVG text).
using TTagId = std::uint16_t;
inline constexpr TTagId kUnknownTag = LXB_TAG__UNDEF;
inline constexpr size_t kTagCount = LXB_TAG__LAST_ENTRY;

// A tag name as a number: FNV-1a over its bytes in lower case, so that letter case does not
// count, as in the parser. A reader computes it a character at a time with AddToTagNameKey.
inline constexpr std::uint64_t kTagNameKeySeed = 1469598103934665603ull;
constexpr std::uint64_t AddToTagNameKey(std::uint64_t key, char c) {
    const char lower = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return (key ^ std::uint8_t(lower)) * 1099511628211ull;
}
std::uint64_t TagNameKey(const char* name, size_t length);

// The number of a tag name in any letter case; kUnknownTag for a name the parser does not know.
// `key` is the name's TagNameKey.
TTagId TagIdOf(const char* name, size_t length, std::uint64_t key);
inline TTagId TagIdOf(const char* name, size_t length) {
    return TagIdOf(name, length, TagNameKey(name, length));
}
// A known tag's name in lower case, as the parser writes it; "" for kUnknownTag.
const char* TagNameOf(TTagId tag);

// What the HTML tree builder does with an element of a tag, as far as the markup limits follow
// it. A tag holds several: combine them with |, test them with HasAny.
enum class TTagFlag : std::uint16_t {
    None = 0,
    Void = 1 << 0,         // never opens an element
    NoPush = 1 << 1,       // html, head, body: made once by the parser, not by their tags
    Special = 1 << 2,      // the tree builder's "special" category
    Formatting = 1 << 3,   // kept on the list of active formatting elements
    ScopeEdge = 1 << 4,    // ends "has an element in scope"
    ClosesP = 1 << 5,      // its start tag closes an open p
    RawText = 1 << 6,      // text up to its end tag (rawtext or rcdata)
    Marker = 1 << 7,       // puts a marker on the formatting list
    TableEdge = 1 << 8,    // ends "in table scope"
    Breakout = 1 << 9,     // leaves SVG and MathML content
    Integration = 1 << 10, // SVG or MathML element whose content is HTML
    NoReopen = 1 << 11,    // its start tag does not reopen closed formatting elements
    ScopedEnd = 1 << 12,   // its end tag closes its element only within a scope; any other end
                           // tag stops at the first special element
    ListEdge = 1 << 13     // ends "in list item scope" (besides ScopeEdge)
};

constexpr TTagFlag operator|(TTagFlag a, TTagFlag b) {
    return TTagFlag(std::uint16_t(a) | std::uint16_t(b));
}
constexpr bool HasAny(TTagFlag flags, TTagFlag any) {
    return (std::uint16_t(flags) & std::uint16_t(any)) != 0;
}

// How an element takes part in the layout of innerText. The table gives an HTML element's
// layout by its tag; the last three come from an element's attributes or namespace.
enum class TTextLayout : std::uint8_t {
    Inline,
    Block,     // required line break before and after
    Paragraph, // two required line breaks before and after
    Unrendered,
    TableRow,
    TableCell,
    Preformatted, // a block whose white space is kept
    LineBreak,
    ClosedDetails, // a block that shows only its first summary
    Foreign,       // the root of an SVG image: its text shows only inside text elements
    ForeignText,   // an SVG text element or foreignObject: a block whose text shows
};

// One tag as the markup limits and innerText see it.
struct THtmlTag {
    TTagFlag flags = TTagFlag::None;
    TTextLayout layout = TTextLayout::Inline;
};

using THtmlTagTable = std::array<THtmlTag, kTagCount>;

// Every tag the parser knows, by its number (kUnknownTag included: no flags, inline).
extern const THtmlTagTable kHtmlTags;

// Any tag number of the parser; the numbers it gives names it does not know (beyond the
// table) have no flags and are inline, as kUnknownTag.
inline const THtmlTag& HtmlTag(std::uintptr_t tag) {
    return kHtmlTags[tag < kTagCount ? tag : kUnknownTag];
}
