#pragma once

#include <gumbo.h>

#include <array>
#include <cstdint>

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
    NoReopen = 1 << 11     // its start tag does not reopen closed formatting elements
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

using THtmlTagTable = std::array<THtmlTag, GUMBO_TAG_LAST + 1>;

// Every tag the parser knows, by its number (GUMBO_TAG_UNKNOWN included: no flags, inline).
extern const THtmlTagTable kHtmlTags;

inline const THtmlTag& HtmlTag(GumboTag tag) {
    return kHtmlTags[tag];
}
