#include "platform/MarkupLimits.h"

#include "platform/HtmlTags.h"
#include "platform/MarkupTokenizer.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using enum TTagFlag;

struct TOpen {
    GumboTag tag;
    std::uint64_t name;
    bool foreign;
    std::uint32_t active = 0; // the formatting list entry it stands for; 0 for none
};

struct TActive {
    std::uint64_t key; // tag name and attributes as written, for the rule of three
    std::uint64_t name;
    bool marker;
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    std::uint32_t id = 0;
    bool onStack = true; // false once its element is closed while it stays on the list
};

class TLimiter final {
public:
    TLimiter(const QByteArray& html, const TMarkupLimits& limits)
        : page(html.constData(), size_t(html.size())), limits(limits) {}

    TMarkupCuts Run(QByteArray& html) {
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
                pos = page.SkipDeclaration(tagBegin, InForeign());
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

private:
    // Removes [from, to) from the output. Ranges come in page order, never overlapping.
    void Drop(size_t from, size_t to) {
        Q_ASSERT(from >= copied && to >= from);
        copying = true;
        if (from > copied)
            out.append(page.Data() + copied, qsizetype(from - copied));
        copied = std::max(copied, to);
    }

    // Applies the attribute limit to a scanned tag.
    void CutAttributes(const TTagToken& scan) {
        if (!scan.firstOver)
            return;
        Drop(scan.firstOver, scan.slash ? scan.slash : scan.end - 1);
        cuts.attributes = true;
    }

    bool InForeign() const {
        return !stack.empty() && stack.back().foreign && !HasAny(Flag(stack.back()), Integration);
    }

    // An SVG or MathML element's flags: its integration points (title, desc, foreignObject,
    // mi, ...) are special and end every scope, as in the tree builder; the rest are neither.
    static TTagFlag Flag(const TOpen& open) {
        if (!open.foreign)
            return HtmlTag(open.tag).flags;
        return HasAny(HtmlTag(open.tag).flags, Integration) ? Integration | Special | ScopeEdge : None;
    }

    // Pops the elements from index `i` up, with what that does to the formatting list.
    void PopTo(size_t i) {
        while (stack.size() > i) {
            if (!stack.back().foreign && HasAny(HtmlTag(stack.back().tag).flags, Marker))
                ClearToMarker();
            Pop();
        }
    }

    // Every change of the stack goes through these two, so that `openCount` counts each tag.
    void Pop() {
        if (!stack.back().foreign)
            --openCount[stack.back().tag];
        if (const std::uint32_t id = stack.back().active)
            for (size_t i = active.size(); i-- > 0;)
                if (active[i].id == id) {
                    active[i].onStack = false;
                    ++offStack;
                    break;
                }
        stack.pop_back();
    }

    // Takes an entry off the formatting list.
    void EraseActive(size_t i) {
        if (!active[i].marker && !active[i].onStack)
            --offStack;
        active.erase(active.begin() + long(i));
    }
    void PushOpen(const TOpen& element) {
        if (!element.foreign)
            ++openCount[element.tag];
        stack.push_back(element);
    }

    void ClearToMarker() {
        while (!active.empty()) {
            const bool marker = active.back().marker;
            EraseActive(active.size() - 1);
            if (marker)
                break;
        }
    }

    // The nearest open element named `name` before one with any of `edges`; -1 when none.
    long Find(std::uint64_t name, TTagFlag edges) const {
        for (size_t i = stack.size(); i-- > 0;) {
            if (stack[i].name == name)
                return long(i);
            if (HasAny(Flag(stack[i]), edges))
                return -1;
        }
        return -1;
    }

    long FindTag(GumboTag tag, TTagFlag edges) const {
        // Most searches are for an element that is not open at all; the count says so at
        // once, where the search would walk the whole stack.
        if (openCount[tag] == 0)
            return -1;
        for (size_t i = stack.size(); i-- > 0;) {
            if (!stack[i].foreign && stack[i].tag == tag)
                return long(i);
            if (HasAny(Flag(stack[i]), edges))
                return -1;
        }
        return -1;
    }

    void CloseP() {
        if (openCount[GUMBO_TAG_P] == 0)
            return;
        for (size_t i = stack.size(); i-- > 0;) {
            if (!stack[i].foreign && stack[i].tag == GUMBO_TAG_P) {
                PopTo(i);
                return;
            }
            if (HasAny(Flag(stack[i]), ScopeEdge) || (!stack[i].foreign && stack[i].tag == GUMBO_TAG_BUTTON))
                return;
        }
    }

    // li closes an open li, dd and dt an open dd or dt, unless a special element other than
    // address, div and p stands between.
    void CloseListItem(GumboTag a, GumboTag b) {
        for (size_t i = stack.size(); i-- > 0;) {
            const TOpen& open = stack[i];
            if (!open.foreign && (open.tag == a || open.tag == b)) {
                PopTo(i);
                return;
            }
            if (HasAny(Flag(open), Special) && open.tag != GUMBO_TAG_ADDRESS && open.tag != GUMBO_TAG_DIV &&
                open.tag != GUMBO_TAG_P)
                return;
        }
    }

    size_t ActiveSinceMarker() const {
        size_t count = 0;
        for (size_t i = active.size(); i-- > 0 && !active[i].marker;)
            ++count;
        return count;
    }

    void RemoveActive(std::uint64_t name) {
        for (size_t i = active.size(); i-- > 0 && !active[i].marker;)
            if (active[i].name == name) {
                EraseActive(i);
                return;
            }
    }

    // Adds the element on top of the stack to the formatting list.
    void AddActive(std::uint64_t key, std::uint64_t name) {
        // The rule of three: a fourth identical entry pushes out the earliest.
        int same = 0;
        size_t earliest = 0;
        for (size_t i = active.size(); i-- > 0 && !active[i].marker;)
            if (active[i].key == key) {
                ++same;
                earliest = i;
            }
        if (same >= 3)
            EraseActive(earliest);
        active.push_back({key, name, false, stack.back().tag, ++lastId, true});
        stack.back().active = lastId;
    }

    // The parser reopens every listed formatting element whose element was closed before a
    // text or most start tags, so that a page can make it build the whole list again and
    // again. Past a budget in proportion to the page, the closed entries are taken off the
    // list instead, by an end tag of their name put in before `at` (such an end tag only
    // removes its entry); the text itself stays where it was.
    void Reopen(size_t at) {
        if (offStack == 0)
            return;
        size_t first = active.size();
        while (first > 0 && !active[first - 1].marker)
            --first;
        size_t closed = 0;
        for (size_t i = first; i < active.size(); ++i)
            closed += active[i].onStack ? 0 : 1;
        const bool overBudget = reopened + closed > reopenBudget;
        if (!overBudget && (limits.maxDepth <= 0 || stack.size() + closed < size_t(limits.maxDepth))) {
            reopened += closed;
            for (size_t i = first; i < active.size(); ++i)
                if (!active[i].onStack) {
                    active[i].onStack = true;
                    --offStack;
                    PushOpen({active[i].tag, active[i].name, false, active[i].id});
                }
            return;
        }
        // Only the last entry of a name is reached by its end tag, so go from the end.
        for (size_t i = active.size(); i-- > first;) {
            if (active[i].onStack)
                continue;
            bool later = false;
            for (size_t k = i + 1; k < active.size(); ++k)
                later = later || active[k].name == active[i].name;
            if (later)
                continue;
            Drop(at, at);
            out.append("</");
            out.append(gumbo_normalized_tagname(active[i].tag));
            out.append('>');
            EraseActive(i);
            cuts.formatting = true;
        }
    }

    // Removes a start tag from the output; its end tag goes with it.
    void DropTag(size_t from, size_t to, std::uint64_t name) {
        Drop(from, to);
        // Runs of one name (a page nesting one tag without end) take one entry.
        if (!dropped.empty() && dropped.back().first == name)
            ++dropped.back().second;
        else
            dropped.push_back({name, 1});
    }

    void StartTag(size_t p) {
        const TTagToken scan = page.ReadTag(p + 1, limits.maxAttributes);
        const GumboTag tag = scan.tag;
        const std::uint64_t name = scan.name;
        if (!scan.end) {
            pos = page.Length(); // the page ends inside the tag: the tokenizer drops it
            return;
        }
        const TTagFlag flags = HtmlTag(tag).flags;
        if (!InForeign() && !HasAny(flags, NoPush | ClosesP | NoReopen))
            Reopen(p);
        CutAttributes(scan);
        pos = scan.end;

        if (InForeign()) {
            bool breakout = HasAny(flags, Breakout);
            if (tag == GUMBO_TAG_FONT) {
                const QByteArray attrs =
                    QByteArray(page.Data() + scan.attributesBegin, qsizetype(scan.end - scan.attributesBegin))
                        .toLower();
                breakout = attrs.contains("color") || attrs.contains("face") || attrs.contains("size");
            }
            if (!breakout) {
                if (!scan.slash)
                    Push(p, scan.end, tag, name, true);
                return;
            }
            while (InForeign())
                PopTo(stack.size() - 1);
        }

        if (HasAny(flags, NoPush | Void))
            return;
        if (tag == GUMBO_TAG_SVG || tag == GUMBO_TAG_MATH) {
            if (!scan.slash)
                Push(p, scan.end, tag, name, true);
            return;
        }
        if (HasAny(flags, ClosesP))
            CloseP();
        switch (tag) {
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
            if (!stack.empty() && !stack.back().foreign && stack.back().tag >= GUMBO_TAG_H1 &&
                stack.back().tag <= GUMBO_TAG_H6)
                PopTo(stack.size() - 1);
            break;
        case GUMBO_TAG_LI:
            CloseListItem(GUMBO_TAG_LI, GUMBO_TAG_LI);
            break;
        case GUMBO_TAG_DD:
        case GUMBO_TAG_DT:
            CloseListItem(GUMBO_TAG_DD, GUMBO_TAG_DT);
            break;
        case GUMBO_TAG_OPTION:
        case GUMBO_TAG_OPTGROUP:
            if (!stack.empty() && stack.back().tag == GUMBO_TAG_OPTION)
                PopTo(stack.size() - 1);
            if (tag == GUMBO_TAG_OPTGROUP && !stack.empty() && stack.back().tag == GUMBO_TAG_OPTGROUP)
                PopTo(stack.size() - 1);
            break;
        case GUMBO_TAG_TR:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_COLGROUP: {
            // Table parts outside a table are ignored; inside one, a new part closes the open
            // part of its kind or above it, and the parser adds the row group and row that a
            // row or cell lacks.
            const long table = FindTag(GUMBO_TAG_TABLE, TableEdge);
            if (table < 0)
                return;
            const bool cell = tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH;
            size_t keep = size_t(table) + 1;
            for (size_t i = stack.size(); i-- > size_t(table) + 1;) {
                const GumboTag open = stack[i].tag;
                const bool group =
                    open == GUMBO_TAG_TBODY || open == GUMBO_TAG_THEAD || open == GUMBO_TAG_TFOOT;
                if ((cell && open == GUMBO_TAG_TR) || ((cell || tag == GUMBO_TAG_TR) && group)) {
                    keep = i + 1;
                    break;
                }
            }
            PopTo(keep);
            std::vector<GumboTag> implied;
            if ((cell || tag == GUMBO_TAG_TR) && stack.back().tag == GUMBO_TAG_TABLE)
                implied.push_back(GUMBO_TAG_TBODY);
            if (cell && stack.back().tag != GUMBO_TAG_TR)
                implied.push_back(GUMBO_TAG_TR);
            if (limits.maxDepth > 0 && stack.size() + implied.size() >= size_t(limits.maxDepth)) {
                DropTag(p, scan.end, name);
                cuts.depth = true;
                return;
            }
            for (const GumboTag part : implied)
                PushOpen(
                    {part,
                     TagNameKey(gumbo_normalized_tagname(part), std::strlen(gumbo_normalized_tagname(part))),
                     false});
            break;
        }
        case GUMBO_TAG_A:
        case GUMBO_TAG_NOBR: {
            // A second a (or nobr) closes the first, unless a block stands between them.
            const long open = FindTag(tag, None);
            if (open >= 0) {
                bool block = false;
                for (size_t i = size_t(open) + 1; i < stack.size(); ++i)
                    block = block || HasAny(Flag(stack[i]), Special);
                if (!block)
                    PopTo(size_t(open));
                RemoveActive(name);
            }
            break;
        }
        case GUMBO_TAG_BUTTON: {
            const long open = FindTag(GUMBO_TAG_BUTTON, ScopeEdge);
            if (open >= 0)
                PopTo(size_t(open));
            break;
        }
        case GUMBO_TAG_FORM:
            if (FindTag(GUMBO_TAG_FORM, None) >= 0)
                return;
            break;
        case GUMBO_TAG_SELECT: {
            const long open = FindTag(GUMBO_TAG_SELECT, None);
            if (open >= 0) {
                PopTo(size_t(open));
                return;
            }
            break;
        }
        default:
            break;
        }

        if (HasAny(flags, Formatting) && limits.maxFormatting > 0 &&
            ActiveSinceMarker() >= size_t(limits.maxFormatting)) {
            DropTag(p, scan.end, name);
            cuts.formatting = true;
            return;
        }
        if (!Push(p, scan.end, tag, name, false))
            return;
        if (HasAny(flags, Formatting))
            AddActive(TagNameKey(page.Data() + p, scan.end - p), name);
        if (HasAny(flags, Marker))
            active.push_back({0, 0, true});
        // Text that is not markup, up to the element's end tag.
        const size_t text = pos;
        if (tag == GUMBO_TAG_SCRIPT)
            pos = page.SkipScript(pos);
        else if (HasAny(flags, RawText))
            pos = page.SkipRawText(pos, gumbo_normalized_tagname(tag));
        else if (tag == GUMBO_TAG_PLAINTEXT)
            pos = page.Length();
        // The parser reads raw text a character at a time; nearly half of a page's bytes are
        // scripts and style sheets.
        if (limits.dropScriptText && (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE) && pos > text)
            Drop(text, pos);
    }

    // Opens an element, or drops its tag when that would pass the depth limit.
    bool Push(size_t p, size_t end, GumboTag tag, std::uint64_t name, bool foreign) {
        if (limits.maxDepth > 0 && stack.size() >= size_t(limits.maxDepth)) {
            DropTag(p, end, name);
            cuts.depth = true;
            return false;
        }
        PushOpen({tag, name, foreign});
        return true;
    }

    void EndTag(size_t p) {
        const TTagToken scan = page.ReadTag(p + 2, limits.maxAttributes);
        const GumboTag tag = scan.tag;
        const std::uint64_t name = scan.name;
        if (!scan.end) {
            pos = page.Length();
            return;
        }
        CutAttributes(scan);
        pos = scan.end;
        if (!dropped.empty() && dropped.back().first == name) {
            Drop(p, scan.end);
            if (--dropped.back().second == 0)
                dropped.pop_back();
            return;
        }
        if (InForeign()) {
            for (size_t i = stack.size(); i-- > 0 && stack[i].foreign;)
                if (stack[i].name == name) {
                    PopTo(i);
                    return;
                }
        }
        const TTagFlag flags = HtmlTag(tag).flags;
        if (HasAny(flags, NoPush | Void))
            return;
        if (HasAny(flags, Formatting)) {
            // The adoption agency: the element closes with what stands above it, unless a
            // block stands there, which then takes the formatting element's place.
            RemoveActive(name);
            const long open = Find(name, None);
            if (open < 0)
                return;
            for (size_t i = size_t(open) + 1; i < stack.size(); ++i)
                if (HasAny(Flag(stack[i]), Special))
                    return;
            PopTo(size_t(open));
            return;
        }
        if (HasAny(flags, Special)) {
            const bool tablePart = tag == GUMBO_TAG_TABLE || tag == GUMBO_TAG_TBODY ||
                                   tag == GUMBO_TAG_THEAD || tag == GUMBO_TAG_TFOOT || tag == GUMBO_TAG_TR ||
                                   tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_CAPTION;
            const long open = FindTag(tag, tablePart ? TableEdge : ScopeEdge);
            if (open >= 0)
                PopTo(size_t(open));
            return;
        }
        // Any other end tag closes the nearest element of its name unless a special element
        // stands above that.
        for (size_t i = stack.size(); i-- > 0;) {
            if (stack[i].name == name) {
                PopTo(i);
                return;
            }
            if (HasAny(Flag(stack[i]), Special))
                return;
        }
    }

    const TMarkupScanner page;
    size_t pos = 0;
    const TMarkupLimits limits;
    TMarkupCuts cuts;
    QByteArray out;
    size_t copied = 0;
    bool copying = false;
    std::vector<TOpen> stack;
    std::vector<TActive> active;
    // Names of the dropped start tags whose end tags are still to come, as (name, count) runs.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> dropped;
    std::array<int, GUMBO_TAG_LAST + 1> openCount{};
    size_t offStack = 0; // formatting list entries whose element is closed
    size_t reopened = 0; // elements the parser will have reopened so far
    const size_t reopenBudget = 100000 + page.Length() / 4;
    std::uint32_t lastId = 0;
};

} // namespace

TMarkupCuts LimitMarkup(QByteArray& html, const TMarkupLimits& limits) {
    if (limits.maxDepth <= 0 && limits.maxAttributes <= 0 && limits.maxFormatting <= 0 &&
        !limits.dropScriptText)
        return {};
    TLimiter limiter(html, limits);
    return limiter.Run(html);
}
