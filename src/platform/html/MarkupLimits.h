#pragma once

#include <QByteArray>

// Bounds on the markup handed to the HTML parser. The parser's cost grows with the depth of
// the open elements (every tag searches them) and with a tag's attribute count (every
// attribute is compared with the ones before it), faster than linearly in both; its list of
// formatting elements is rebuilt at every text, so its length multiplies the elements made.
// A page within these bounds costs time in proportion to its size. Browsers behave alike:
// they too stop nesting at a depth of a few hundred.
struct TMarkupLimits {
    int maxDepth = 400;
    int maxAttributes = 400;
    int maxFormatting = 32;
    // Leaves out the text of script and style elements (the elements stay, empty), for a
    // reader that never looks at it: the page measures, whose visible text excludes both.
    bool dropScriptText = false;
    // While script text is dropped: the text of `script type="application/ld+json"` elements
    // is kept up to this many bytes per page (a block that would pass it goes whole).
    int keptJsonLdBytes = 0;

    // The deepest a parsed tree may stand: the parser adds html, body, table sections and
    // the formatting elements it reopens, beyond what the markup opens.
    int maxTreeDepth() const { return maxDepth + maxFormatting + 8; }

    // No bounds at all (for measuring what they cost).
    static TMarkupLimits None() { return {0, 0, 0, false, 0}; }
    // The bounds, and no script or style text but up to 1 MiB of JSON-LD: what the page
    // analysis parses (the page's facts read the JSON-LD).
    static TMarkupLimits PageAnalysis() { return {400, 400, 32, true, 1 << 20}; }
};

// What LimitMarkup left out of a page.
struct TMarkupCuts {
    bool depth = false;      // tags that would have opened elements beyond maxDepth
    bool attributes = false; // attributes after a tag's first maxAttributes
    bool formatting = false; // formatting tags past maxFormatting active or the reopen budget
    bool any() const { return depth || attributes || formatting; }
};

// Takes out of `html` (UTF-8) the markup beyond the limits and keeps everything else byte for
// byte: a start tag that would open an element deeper than maxDepth is removed with its
// matching end tag, while the text inside stays and is read at the deepest level allowed;
// attributes after the first maxAttributes of a tag are removed; a formatting tag (b, font,
// ...) that would make more than maxFormatting of them active at once is removed; once the
// parser would have reopened more closed formatting elements than 100,000 plus one per four
// bytes of the page, each further one is taken off its list by an end tag put in before the
// text that would reopen it. A page within the limits is left untouched and not copied
// (unless its script text is dropped). Follows the HTML tokenizer (comments, raw text, script
// data, CDATA in foreign content) and an outline of the tree builder's stack of open elements,
// enough to keep the parser's real depth within a small margin of maxDepth. A limit of 0 is
// no limit.
TMarkupCuts LimitMarkup(QByteArray& html, const TMarkupLimits& limits);
