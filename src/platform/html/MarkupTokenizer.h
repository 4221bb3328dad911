#pragma once

#include "platform/html/HtmlTags.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// One tag as the tokenizer reads it, from its name to its '>'.
struct TTagToken {
    TTagId tag = kUnknownTag;
    std::uint64_t name = 0; // TagNameKey of the name as written: tells unknown tags apart
    size_t end = 0;         // after its '>'; 0 when the page ends inside the tag
    int attributes = 0;
    size_t firstOver = 0; // where the attribute after the allowed ones starts; 0 when none is
    size_t slash = 0;     // the '/' of "/>", 0 when not self-closing
    size_t attributesBegin = 0;
};

// The HTML tokenizer's skips over a page in memory, for a pass that follows the markup without
// building anything: comments and declarations, raw text, script data with its escapes, a tag
// with its attributes. Positions are byte offsets into the page; a skip that runs to the end of
// the page returns its length. The page is the caller's and outlives the scanner.
class TMarkupScanner final {
public:
    TMarkupScanner(const char* markup, size_t length) : markup(markup), length(length) {}

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
    static bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    size_t Length() const { return length; }
    const char* Data() const { return markup; }
    char operator[](size_t at) const { return markup[at]; }

    // Where the next `c` at or after `from` stands; the length when there is none. Inline: the
    // pass asks it at every '<' of the page.
    size_t Find(char c, size_t from) const {
        const void* at = from < length ? std::memchr(markup + from, c, length - from) : nullptr;
        return at ? size_t(static_cast<const char*>(at) - markup) : length;
    }
    // After the next `c` at or after `from`; the length when there is none.
    size_t After(char c, size_t from) const;

    // After the markup that starts with "<!" at `at`: a comment, a CDATA section (in SVG and
    // MathML content only, `inForeign`) or anything else up to '>'.
    size_t SkipDeclaration(size_t at, bool inForeign) const;
    // After "</" at `at` not followed by a letter: "</>" or a bogus comment.
    size_t SkipNamelessEndTag(size_t at) const;
    // To the end tag of `name` (lower case) that ends the raw text or RCDATA from `from`.
    size_t SkipRawText(size_t from, const char* name) const;
    // To the end tag that ends the script data from `from`, past its escaped parts.
    size_t SkipScript(size_t from) const;

    // Reads the tag whose name starts at `nameBegin` (after "<" or "</"), as the tokenizer does.
    // The attribute after the first `maxAttributes` (0: no limit) is marked by `firstOver`.
    TTagToken ReadTag(size_t nameBegin, int maxAttributes) const;

private:
    bool StartsWith(size_t at, const char* lowerText) const;
    bool IsEndTagOf(size_t at, const char* name) const;

    const char* markup;
    size_t length;
};
