/*
 * Walks a page's bytes the way the HTML tokenizer does. Each method takes a position and returns
 * where the construct there ends, or `length` when the page ends first. ReadTag reads a tag's
 * name, attribute count and end into a TTagToken. SkipDeclaration, SkipNamelessEndTag, SkipRawText
 * and SkipScript jump over comments, CDATA, bogus comments, raw text and script data, so a caller
 * never takes a "<" inside them for a tag.
 */
#include "platform/html/MarkupTokenizer.h"

#include <cstring>

namespace {

// ASCII only: bytes of UTF-8 sequences pass through unchanged, as the tokenizer lowers only ASCII
// letters.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

} // namespace

size_t TMarkupScanner::After(char c, size_t from) const {
    // Find reports a missing `c` as a position at or past `length`, so the result is then
    // `length`.
    const size_t at = Find(c, from);
    return at < length ? at + 1 : length;
}

// Only the markup side is lowered, so `lowerText` must already be in lower case; a match that
// would run past the page fails.
bool TMarkupScanner::StartsWith(size_t at, const char* lowerText) const {
    const size_t textLength = std::strlen(lowerText);
    if (at + textLength > length)
        return false;
    for (size_t i = 0; i < textLength; ++i)
        if (Lower(markup[at + i]) != lowerText[i])
            return false;
    return true;
}

// "</name" followed by what may end a tag name, in any letter case.
bool TMarkupScanner::IsEndTagOf(size_t at, const char* name) const {
    if (at + 2 > length || markup[at] != '<' || markup[at + 1] != '/' || !StartsWith(at + 2, name))
        return false;
    const size_t after = at + 2 + std::strlen(name);
    // The byte after the name must lie within the page: "</style" at the very end ends no raw
    // text.
    return after < length && (IsSpace(markup[after]) || markup[after] == '/' || markup[after] == '>');
}

size_t TMarkupScanner::SkipDeclaration(size_t at, bool inForeign) const {
    if (at + 3 < length && markup[at + 2] == '-' && markup[at + 3] == '-') {
        size_t cursor = at + 4;
        // "<!-->" and "<!--->" are complete, empty comments.
        if (cursor < length && markup[cursor] == '>')
            return cursor + 1;
        if (cursor + 1 < length && markup[cursor] == '-' && markup[cursor + 1] == '>')
            return cursor + 2;
        while (cursor + 1 < length) {
            cursor = Find('-', cursor);
            if (cursor == length)
                return length;
            // Two or more dashes then ">" or "!>" close the comment: in "<!-- a --->" the run of
            // three dashes ends before ">", and the result is just after it.
            if (cursor + 1 < length && markup[cursor + 1] == '-') {
                size_t afterDashes = cursor + 2;
                while (afterDashes < length && markup[afterDashes] == '-')
                    ++afterDashes;
                if (afterDashes < length && markup[afterDashes] == '>')
                    return afterDashes + 1;
                if (afterDashes + 1 < length && markup[afterDashes] == '!' && markup[afterDashes + 1] == '>')
                    return afterDashes + 2;
                cursor = afterDashes;
            } else {
                ++cursor;
            }
        }
        return length;
    }
    // CDATA sections exist only in SVG and MathML content; elsewhere "<![CDATA[" is a bogus
    // comment that ends at the next ">". The match is case sensitive, as in the tokenizer.
    if (inForeign && at + 9 <= length && std::memcmp(markup + at + 2, "[CDATA[", 7) == 0) {
        for (size_t cursor = at + 9; cursor + 2 < length; ++cursor) {
            cursor = Find(']', cursor);
            if (cursor == length)
                return length;
            if (cursor + 2 < length && markup[cursor + 1] == ']' && markup[cursor + 2] == '>')
                return cursor + 3;
        }
        return length;
    }
    // A doctype, or any other "<!" that opens no comment, ends at the first ">".
    return After('>', at + 2);
}

size_t TMarkupScanner::SkipNamelessEndTag(size_t at) const {
    // "</>" is dropped whole; "</" before any other byte that is not a letter starts a bogus
    // comment running to ">".
    return at + 2 < length && markup[at + 2] == '>' ? at + 3 : After('>', at + 2);
}

// Returns the position of the end tag's "<", not the position after it, so the caller reads that
// end tag itself.
size_t TMarkupScanner::SkipRawText(size_t from, const char* name) const {
    for (size_t cursor = from; cursor < length; ++cursor) {
        cursor = Find('<', cursor);
        if (cursor == length)
            return length;
        if (IsEndTagOf(cursor, name))
            return cursor;
    }
    return length;
}

// Follows the script data states: "<!--" enters Escaped; there "<script" plus a delimiter enters
// DoubleEscaped, where "</script" does not end the script but goes back to Escaped; "-->" returns
// to Data from either.
size_t TMarkupScanner::SkipScript(size_t from) const {
    enum class TScriptState { Data, Escaped, DoubleEscaped };
    using enum TScriptState;
    TScriptState state = Data;
    size_t cursor = from;
    while (cursor < length) {
        const char c = markup[cursor];
        if (c == '<') {
            if (state != DoubleEscaped && IsEndTagOf(cursor, "script"))
                return cursor;
            if (state == Data && cursor + 3 < length && markup[cursor + 1] == '!' &&
                markup[cursor + 2] == '-' && markup[cursor + 3] == '-') {
                state = Escaped;
                cursor += 4;
                continue;
            }
            if (state == Escaped && StartsWith(cursor + 1, "script") && cursor + 7 < length &&
                (IsSpace(markup[cursor + 7]) || markup[cursor + 7] == '/' || markup[cursor + 7] == '>')) {
                state = DoubleEscaped;
                cursor += 7;
                continue;
            }
            if (state == DoubleEscaped && IsEndTagOf(cursor, "script")) {
                state = Escaped;
                cursor += 8;
                continue;
            }
        } else if (c == '-' && state != Data && cursor + 2 < length && markup[cursor + 1] == '-' &&
                   markup[cursor + 2] == '>') {
            state = Data;
            cursor += 3;
            continue;
        } else if (state == Data) {
            // In Data only a "<" can change anything, so the scan jumps straight to it.
            cursor = Find('<', cursor);
            continue;
        }
        ++cursor;
    }
    return length;
}

// `nameBegin` is the byte after "<" or "</". A tag that the page cuts off comes back with `end`
// unset, which callers read as the end of the page.
TTagToken TMarkupScanner::ReadTag(size_t nameBegin, int maxAttributes) const {
    TTagToken token;
    size_t cursor = nameBegin;
    // The name's key is computed while its end is looked for.
    std::uint64_t name = kTagNameKeySeed;
    while (cursor < length && !IsSpace(markup[cursor]) && markup[cursor] != '/' && markup[cursor] != '>')
        name = AddToTagNameKey(name, markup[cursor++]);
    token.tag = TagIdOf(markup + nameBegin, cursor - nameBegin, name);
    token.name = name;
    token.attributesBegin = cursor;
    for (;;) {
        // A "/" that is not followed by ">" counts as white space; "/>" ends the tag and is
        // recorded in `slash`.
        while (cursor < length && (IsSpace(markup[cursor]) || markup[cursor] == '/')) {
            if (markup[cursor] == '/' && cursor + 1 < length && markup[cursor + 1] == '>') {
                token.slash = cursor;
                token.end = cursor + 2;
                return token;
            }
            ++cursor;
        }
        if (cursor >= length)
            return token;
        if (markup[cursor] == '>') {
            token.end = cursor + 1;
            return token;
        }
        // `firstOver` marks where attribute number maxAttributes + 1 starts (the 401st for 400); a
        // limit of 0 marks nothing.
        if (++token.attributes == maxAttributes + 1 && maxAttributes > 0)
            token.firstOver = cursor;
        // The first byte of a name is taken whatever it is, so "=" can begin a name, as in the
        // tokenizer.
        ++cursor;
        while (cursor < length && !IsSpace(markup[cursor]) && markup[cursor] != '/' &&
               markup[cursor] != '>' && markup[cursor] != '=')
            ++cursor;
        while (cursor < length && IsSpace(markup[cursor]))
            ++cursor;
        if (cursor < length && markup[cursor] == '=') {
            ++cursor;
            while (cursor < length && IsSpace(markup[cursor]))
                ++cursor;
            if (cursor < length && (markup[cursor] == '"' || markup[cursor] == '\'')) {
                cursor = After(markup[cursor], cursor + 1);
            } else {
                // An unquoted value keeps a "/": in "a=b/>" the value is "b/", and the ">" ends a
                // tag that has no self-closing slash.
                while (cursor < length && !IsSpace(markup[cursor]) && markup[cursor] != '>')
                    ++cursor;
            }
        }
    }
}
