#include "platform/html/MarkupLimits.h"

#include "platform/html/FormattingList.h"
#include "platform/html/HtmlTags.h"
#include "platform/html/MarkupTokenizer.h"
#include "platform/html/OpenElements.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using enum TTagFlag;

// Start tags whose elements were left out, with their end tags still to come: a run of one
// name (a page nesting one tag without end) takes one entry.
struct TDroppedRun {
    std::uint64_t name;
    std::uint32_t count;
};

// One pass over a page: follows the tokenizer (TMarkupScanner) and an outline of the tree
// builder (TOpenElements, TFormattingList), and writes the page without what passes the
// limits. Start tags go through StartTag, which routes each tag that the tree builder treats
// on its own to a handler named for it.
class TMarkupLimiter final {
public:
    TMarkupLimiter(const QByteArray& html, const TMarkupLimits& limits)
        : page(html.constData(), size_t(html.size())), limits(limits),
          reopenBudget(100000 + page.Length() / 4) {}

    TMarkupCuts Run(QByteArray& html);

private:
    // The output.
    void Drop(size_t from, size_t to);
    void DropTag(size_t tagBegin, const TTagToken& token);
    void CutAttributes(const TTagToken& token);
    void Reopen(size_t at);

    void StartTag(size_t tagBegin);
    void EndTag(size_t tagBegin);

    // Start tags, after the tag closed an open p where it does: each returns whether the tag
    // goes on to open its element.
    bool RouteStartTag(size_t tagBegin, const TTagToken& token);
    bool StartHeading();
    bool StartListItem();
    bool StartDefinitionItem();
    bool StartOption(TTagId tag);
    bool StartTablePart(size_t tagBegin, const TTagToken& token);
    bool StartUniqueFormatting(const TTagToken& token);
    bool StartButton();
    bool StartSelect();
    // A form start tag, before it closes a p: whether it goes on to do so and open its element.
    bool StartForm();

    // Start tags in SVG and MathML content.
    bool BreaksOutOfForeign(const TTagToken& token, TTagFlag flags) const;
    void OpenForeign(size_t tagBegin, const TTagToken& token);
    // Opens an HTML element with its formatting list entry or marker, and skips its raw text.
    void OpenElement(size_t tagBegin, const TTagToken& token, TTagFlag flags);
    // Opens an element, or drops its tag when that would pass the depth limit.
    bool Push(size_t tagBegin, const TTagToken& token, bool foreign);
    void SkipElementText(TTagId tag, TTagFlag flags, bool jsonLd);
    // Whether the start tag from `tagBegin` to `end` says type="application/ld+json".
    bool IsJsonLdTag(size_t tagBegin, size_t end) const;

    // End tags.
    bool DropWithStartTag(size_t tagBegin, const TTagToken& token);
    void EndFormatting(const TTagToken& token);
    void EndScoped(TTagId tag);

    const TMarkupScanner page;
    const TMarkupLimits limits;
    size_t pos = 0; // where the pass reads next
    TMarkupCuts cuts;
    size_t jsonLdBudget = size_t(std::max(0, limits.keptJsonLdBytes)); // JSON-LD bytes still kept
    QByteArray out;
    size_t copied = 0; // the page up to here is in `out` or dropped
    bool copying = false;
    TFormattingList formatting;
    TOpenElements open{formatting};
    std::vector<TDroppedRun> dropped;
    size_t reopened = 0; // elements the parser will have reopened so far
    const size_t reopenBudget;
    std::vector<TTagId> endTags; // of the formatting entries taken off, reused
    bool formHeld = false;       // the parser holds a form (its form element pointer)
};

TMarkupCuts TMarkupLimiter::Run(QByteArray& html) {
    const size_t length = page.Length();
    while (pos < length) {
        const size_t tagBegin = page.Find('<', pos);
        if (tagBegin == length)
            break;
        if (tagBegin > pos)
            Reopen(pos); // text
        if (tagBegin + 1 >= length)
            break;
        const char next = page[tagBegin + 1];
        if (next == '!')
            pos = page.SkipDeclaration(tagBegin, open.InForeign());
        else if (next == '?')
            pos = page.After('>', tagBegin + 2);
        else if (next == '/' && tagBegin + 2 < length && TMarkupScanner::IsAlpha(page[tagBegin + 2]))
            EndTag(tagBegin);
        else if (next == '/')
            pos = page.SkipNamelessEndTag(tagBegin);
        else if (TMarkupScanner::IsAlpha(next))
            StartTag(tagBegin);
        else
            pos = tagBegin + 1;
    }
    if (pos < length)
        Reopen(pos);
    if (copying) {
        out.append(page.Data() + copied, qsizetype(length - copied));
        html = std::move(out);
    }
    return cuts;
}

// Removes [from, to) from the output. Ranges come in page order, never overlapping.
void TMarkupLimiter::Drop(size_t from, size_t to) {
    Q_ASSERT(from >= copied && to >= from);
    copying = true;
    if (from > copied)
        out.append(page.Data() + copied, qsizetype(from - copied));
    // A "<" just before a removed tag was text ("<<b>"); with the tag gone it would open a tag
    // of what follows ("<" and "x</i>" making "<x</i>"), which the pass never saw. It goes
    // out as a character reference, the same text to the parser.
    if (to > from && out.endsWith('<')) {
        out.chop(1);
        out.append("&lt;");
    }
    copied = std::max(copied, to);
}

// Removes a start tag from the output; its end tag goes with it.
void TMarkupLimiter::DropTag(size_t tagBegin, const TTagToken& token) {
    Drop(tagBegin, token.end);
    if (!dropped.empty() && dropped.back().name == token.name)
        ++dropped.back().count;
    else
        dropped.push_back({token.name, 1});
}

// Applies the attribute limit to a read tag.
void TMarkupLimiter::CutAttributes(const TTagToken& token) {
    if (!token.firstOver)
        return;
    Drop(token.firstOver, token.slash ? token.slash : token.end - 1);
    cuts.attributes = true;
}

// The parser reopens every listed formatting element whose element was closed before a text or
// most start tags, so that a page can make it build the whole list again and again. Past a
// budget in proportion to the page, the closed entries are taken off the list instead, by an
// end tag of their name put in before `at` (such an end tag only removes its entry); the text
// itself stays where it was.
void TMarkupLimiter::Reopen(size_t at) {
    if (!formatting.AnyClosed())
        return;
    const size_t closed = formatting.ClosedSinceMarker();
    const bool overBudget = reopened + closed > reopenBudget;
    if (!overBudget && (limits.maxDepth <= 0 || open.Size() + closed < size_t(limits.maxDepth))) {
        reopened += closed;
        formatting.ReopenClosed(open);
        return;
    }
    formatting.TakeOffClosed(endTags);
    if (endTags.empty())
        return;
    Drop(at, at);
    for (const TTagId tag : endTags) {
        out.append("</");
        out.append(TagNameOf(tag));
        out.append('>');
    }
    cuts.formatting = true;
}

void TMarkupLimiter::StartTag(size_t tagBegin) {
    const TTagToken token = page.ReadTag(tagBegin + 1, limits.maxAttributes);
    if (!token.end) {
        pos = page.Length(); // the page ends inside the tag: the tokenizer drops it
        return;
    }
    const TTagFlag flags = HtmlTag(token.tag).flags;
    if (!open.InForeign() && !HasAny(flags, NoPush | ClosesP | NoReopen))
        Reopen(tagBegin);
    CutAttributes(token);
    pos = token.end;

    if (open.InForeign()) {
        if (!BreaksOutOfForeign(token, flags)) {
            OpenForeign(tagBegin, token);
            return;
        }
        open.LeaveForeign();
    }
    if (HasAny(flags, NoPush | Void))
        return;
    if (token.tag == LXB_TAG_SVG || token.tag == LXB_TAG_MATH) {
        OpenForeign(tagBegin, token);
        return;
    }
    if (token.tag == LXB_TAG_FORM && !StartForm())
        return;
    if (HasAny(flags, ClosesP))
        open.CloseP();
    if (RouteStartTag(tagBegin, token))
        OpenElement(tagBegin, token, flags);
}

// The tags that the tree builder treats on their own, each to its handler; the rest open
// their element as they are.
bool TMarkupLimiter::RouteStartTag(size_t tagBegin, const TTagToken& token) {
    switch (token.tag) {
    case LXB_TAG_H1:
    case LXB_TAG_H2:
    case LXB_TAG_H3:
    case LXB_TAG_H4:
    case LXB_TAG_H5:
    case LXB_TAG_H6:
        return StartHeading();
    case LXB_TAG_LI:
        return StartListItem();
    case LXB_TAG_DD:
    case LXB_TAG_DT:
        return StartDefinitionItem();
    case LXB_TAG_OPTION:
    case LXB_TAG_OPTGROUP:
        return StartOption(token.tag);
    case LXB_TAG_TR:
    case LXB_TAG_TD:
    case LXB_TAG_TH:
    case LXB_TAG_TBODY:
    case LXB_TAG_THEAD:
    case LXB_TAG_TFOOT:
    case LXB_TAG_CAPTION:
    case LXB_TAG_COLGROUP:
        return StartTablePart(tagBegin, token);
    case LXB_TAG_A:
    case LXB_TAG_NOBR:
        return StartUniqueFormatting(token);
    case LXB_TAG_BUTTON:
        return StartButton();
    case LXB_TAG_SELECT:
        return StartSelect();
    default:
        return true;
    }
}

// A heading closes a heading that is the current element.
bool TMarkupLimiter::StartHeading() {
    if (!open.Empty() && !open.Current().foreign && open.Current().tag >= LXB_TAG_H1 &&
        open.Current().tag <= LXB_TAG_H6)
        open.PopCurrent();
    return true;
}

bool TMarkupLimiter::StartListItem() {
    open.CloseListItem(LXB_TAG_LI, LXB_TAG_LI);
    return true;
}

bool TMarkupLimiter::StartDefinitionItem() {
    open.CloseListItem(LXB_TAG_DD, LXB_TAG_DT);
    return true;
}

// Inside a select, an option closes the elements with implied end tags on top (but an
// optgroup) and an optgroup closes them all; outside one, either closes a current option.
bool TMarkupLimiter::StartOption(TTagId tag) {
    if (open.FindTag(LXB_TAG_SELECT, ScopeEdge) >= 0)
        open.CloseImpliedEnds(tag == LXB_TAG_OPTION ? TTagId(LXB_TAG_OPTGROUP) : kUnknownTag);
    else if (open.CurrentIs(LXB_TAG_OPTION))
        open.PopCurrent();
    return true;
}

// Table parts outside a table are ignored; inside one, a new part closes the open part of its
// kind or above it, and the parser adds the row group and row that a row or cell lacks.
bool TMarkupLimiter::StartTablePart(size_t tagBegin, const TTagToken& token) {
    const long table = open.FindTag(LXB_TAG_TABLE, TableEdge);
    if (table < 0)
        return false;
    const TTagId tag = token.tag;
    const bool cell = tag == LXB_TAG_TD || tag == LXB_TAG_TH;
    size_t keep = size_t(table) + 1;
    for (size_t i = open.Size(); i-- > size_t(table) + 1;) {
        const TTagId part = open[i].tag;
        const bool group = part == LXB_TAG_TBODY || part == LXB_TAG_THEAD || part == LXB_TAG_TFOOT;
        if ((cell && part == LXB_TAG_TR) || ((cell || tag == LXB_TAG_TR) && group)) {
            keep = i + 1;
            break;
        }
    }
    open.PopTo(keep);
    std::array<TTagId, 2> implied{};
    size_t impliedCount = 0;
    if ((cell || tag == LXB_TAG_TR) && open.Current().tag == LXB_TAG_TABLE)
        implied[impliedCount++] = LXB_TAG_TBODY;
    if (cell && open.Current().tag != LXB_TAG_TR)
        implied[impliedCount++] = LXB_TAG_TR;
    if (limits.maxDepth > 0 && open.Size() + impliedCount >= size_t(limits.maxDepth)) {
        DropTag(tagBegin, token);
        cuts.depth = true;
        return false;
    }
    for (size_t i = 0; i < impliedCount; ++i) {
        const char* name = TagNameOf(implied[i]);
        open.Push({implied[i], TagNameKey(name, std::strlen(name)), false});
    }
    return true;
}

// A second a (or nobr) closes the first, unless a block stands between them.
bool TMarkupLimiter::StartUniqueFormatting(const TTagToken& token) {
    const long first = open.FindTag(token.tag, None);
    if (first >= 0) {
        if (!open.SpecialAbove(size_t(first)))
            open.PopTo(size_t(first));
        formatting.Remove(token.name);
    }
    return true;
}

bool TMarkupLimiter::StartButton() {
    const long button = open.FindTag(LXB_TAG_BUTTON, ScopeEdge);
    if (button >= 0)
        open.PopTo(size_t(button));
    return true;
}

// The parser holds on to the last form it made, outside a template, until a form end tag, even
// when another end tag closed the form. While it holds one, a form start tag is ignored before
// it can close a paragraph. In a table outside its cells, a form is made and closed at once,
// and closes no paragraph either. Only what is left opens its element, after closing a p.
bool TMarkupLimiter::StartForm() {
    const bool inTemplate = open.FindTag(LXB_TAG_TEMPLATE, None) >= 0;
    if (formHeld && !inTemplate)
        return false;
    if (!open.InTableOutsideCells())
        return true; // Push holds the form once it opens
    formHeld = formHeld || !inTemplate;
    return false;
}

// A select inside a select closes it instead.
bool TMarkupLimiter::StartSelect() {
    const long select = open.FindTag(LXB_TAG_SELECT, ScopeEdge);
    if (select < 0)
        return true;
    open.PopTo(size_t(select));
    return false;
}

// A font leaves SVG and MathML content only with color, face or size.
bool TMarkupLimiter::BreaksOutOfForeign(const TTagToken& token, TTagFlag flags) const {
    if (token.tag != LXB_TAG_FONT)
        return HasAny(flags, Breakout);
    const QByteArray attributes =
        QByteArray(page.Data() + token.attributesBegin, qsizetype(token.end - token.attributesBegin))
            .toLower();
    return attributes.contains("color") || attributes.contains("face") || attributes.contains("size");
}

void TMarkupLimiter::OpenForeign(size_t tagBegin, const TTagToken& token) {
    if (!token.slash)
        Push(tagBegin, token, true);
}

void TMarkupLimiter::OpenElement(size_t tagBegin, const TTagToken& token, TTagFlag flags) {
    const bool formattingElement = HasAny(flags, Formatting);
    if (formattingElement && limits.maxFormatting > 0 &&
        formatting.SinceMarker() >= size_t(limits.maxFormatting)) {
        DropTag(tagBegin, token);
        cuts.formatting = true;
        return;
    }
    if (!Push(tagBegin, token, false))
        return;
    if (formattingElement)
        open.SetCurrentFormatting(
            formatting.Add(TagNameKey(page.Data() + tagBegin, token.end - tagBegin), token.name, token.tag));
    if (HasAny(flags, Marker))
        formatting.PushMarker();
    SkipElementText(token.tag, flags,
                    token.tag == LXB_TAG_SCRIPT && limits.keptJsonLdBytes > 0 &&
                        IsJsonLdTag(tagBegin, token.end));
}

bool TMarkupLimiter::IsJsonLdTag(size_t tagBegin, size_t end) const {
    static constexpr char kType[] = "ld+json";
    constexpr size_t kLength = sizeof(kType) - 1;
    const char* data = page.Data();
    for (size_t i = tagBegin; i + kLength <= end; ++i) {
        size_t k = 0;
        while (k < kLength && (data[i + k] | 0x20) == kType[k])
            ++k;
        if (k == kLength)
            return true;
    }
    return false;
}

bool TMarkupLimiter::Push(size_t tagBegin, const TTagToken& token, bool foreign) {
    if (limits.maxDepth > 0 && open.Size() >= size_t(limits.maxDepth)) {
        DropTag(tagBegin, token);
        cuts.depth = true;
        return false;
    }
    open.Push({token.tag, token.name, foreign});
    if (token.tag == LXB_TAG_FORM && !foreign && open.FindTag(LXB_TAG_TEMPLATE, None) < 0)
        formHeld = true;
    return true;
}

// Text that is not markup, up to the element's end tag.
void TMarkupLimiter::SkipElementText(TTagId tag, TTagFlag flags, bool jsonLd) {
    const size_t text = pos;
    if (tag == LXB_TAG_SCRIPT)
        pos = page.SkipScript(pos);
    else if (HasAny(flags, RawText))
        pos = page.SkipRawText(pos, TagNameOf(tag));
    else if (tag == LXB_TAG_PLAINTEXT)
        pos = page.Length();
    // The parser reads raw text a character at a time; nearly half of a page's bytes are
    // scripts and style sheets.
    if (limits.dropScriptText && (tag == LXB_TAG_SCRIPT || tag == LXB_TAG_STYLE) && pos > text) {
        if (jsonLd && pos - text <= jsonLdBudget) {
            jsonLdBudget -= pos - text;
            return;
        }
        Drop(text, pos);
    }
}

void TMarkupLimiter::EndTag(size_t tagBegin) {
    const TTagToken token = page.ReadTag(tagBegin + 2, limits.maxAttributes);
    if (!token.end) {
        pos = page.Length();
        return;
    }
    pos = token.end;
    // Before the attribute cut, which would keep the tag's start: the whole tag goes.
    if (DropWithStartTag(tagBegin, token))
        return;
    CutAttributes(token);
    if (open.InForeign() && open.CloseForeign(token.name))
        return;
    const TTagFlag flags = HtmlTag(token.tag).flags;
    if (HasAny(flags, NoPush | Void))
        return;
    if (HasAny(flags, Formatting))
        EndFormatting(token);
    else if (HasAny(flags, ScopedEnd))
        EndScoped(token.tag);
    else
        open.CloseNamed(token.name);
}

// The end tag of a start tag left out goes too.
bool TMarkupLimiter::DropWithStartTag(size_t tagBegin, const TTagToken& token) {
    if (dropped.empty() || dropped.back().name != token.name)
        return false;
    Drop(tagBegin, token.end);
    if (--dropped.back().count == 0)
        dropped.pop_back();
    return true;
}

// The adoption agency: the element closes with what stands above it, unless a block stands
// there, which then takes the formatting element's place.
void TMarkupLimiter::EndFormatting(const TTagToken& token) {
    formatting.Remove(token.name);
    const long element = open.Find(token.name, None);
    if (element >= 0 && !open.SpecialAbove(size_t(element)))
        open.PopTo(size_t(element));
}

// The end tags the tree builder treats on their own: each closes its element (and what stands
// above it) only when it stands within its scope: a table's for table parts, a list item's for
// li; any heading closes the nearest heading; a paragraph's end closes one in button scope; a
// form's end takes the form alone off the stack.
void TMarkupLimiter::EndScoped(TTagId tag) {
    const bool tablePart = tag == LXB_TAG_TABLE || tag == LXB_TAG_TBODY || tag == LXB_TAG_THEAD ||
                           tag == LXB_TAG_TFOOT || tag == LXB_TAG_TR || tag == LXB_TAG_TD ||
                           tag == LXB_TAG_TH || tag == LXB_TAG_CAPTION;
    long element = -1;
    if (tablePart) {
        element = open.FindTag(tag, TableEdge);
    } else if (tag == LXB_TAG_P) {
        open.CloseP();
        return;
    } else if (tag == LXB_TAG_LI) {
        element = open.FindTag(tag, ScopeEdge | ListEdge);
    } else if (tag >= LXB_TAG_H1 && tag <= LXB_TAG_H6) {
        element = open.FindHeading();
    } else if (tag == LXB_TAG_FORM) {
        // Outside a template, the end tag lets go of the form held, and removes it only if
        // there was one.
        const bool inTemplate = open.FindTag(LXB_TAG_TEMPLATE, None) >= 0;
        const bool held = std::exchange(formHeld, formHeld && inTemplate);
        element = open.FindTag(tag, ScopeEdge);
        if (element >= 0 && (held || inTemplate))
            open.RemoveAt(size_t(element));
        return;
    } else {
        element = open.FindTag(tag, ScopeEdge);
    }
    if (element >= 0)
        open.PopTo(size_t(element));
}

} // namespace

TMarkupCuts LimitMarkup(QByteArray& html, const TMarkupLimits& limits) {
    if (limits.maxDepth <= 0 && limits.maxAttributes <= 0 && limits.maxFormatting <= 0 &&
        !limits.dropScriptText)
        return {};
    TMarkupLimiter limiter(html, limits);
    return limiter.Run(html);
}
