#pragma once

#include "platform/html/HtmlTags.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TFormattingList;

// An element on the outline of the stack of open elements.
struct TOpenElement {
    TTagId tag;
    std::uint64_t name;             // TagNameKey of its tag name
    bool foreign;                   // an SVG or MathML element
    std::uint32_t formattingId = 0; // the formatting list entry it stands for; 0 for none
};

// The markup pass's outline of the tree builder's stack of open elements: enough of it to
// know the depth the parser reaches, and which element an end tag or an implied end closes.
// Closing an element tells the formatting list (its entry closes, a marker goes with a cell),
// so every change of the stack goes through Push and PopTo. Positions count from the bottom;
// a search that finds nothing gives -1.
class TOpenElements final {
public:
    explicit TOpenElements(TFormattingList& formatting) : formatting(formatting) {}

    size_t Size() const { return elements.size(); }
    bool Empty() const { return elements.empty(); }
    const TOpenElement& operator[](size_t index) const { return elements[index]; }
    const TOpenElement& Current() const { return elements.back(); }
    bool CurrentIs(TTagId tag) const { return !elements.empty() && elements.back().tag == tag; }

    // An element's flags; an SVG or MathML element's integration points (title, desc,
    // foreignObject, mi, ...) are special and end every scope, as in the tree builder, and the
    // rest have none.
    static TTagFlag FlagsOf(const TOpenElement& element);
    // Whether the current element is SVG or MathML content outside an integration point.
    // Asked at every tag, so inline, and an HTML element on top answers without a look-up.
    bool InForeign() const {
        return !elements.empty() && elements.back().foreign &&
               !HasAny(HtmlTag(elements.back().tag).flags, TTagFlag::Integration);
    }

    // Every element opens here: inline, as the pass's innermost step.
    void Push(const TOpenElement& element) {
        openCount[element.tag] += element.foreign ? 0 : 1;
        elements.push_back(element);
    }
    // Closes the elements from `index` up.
    void PopTo(size_t index);
    void PopCurrent() { PopTo(elements.size() - 1); }
    // Closes the SVG and MathML content around the current element.
    void LeaveForeign();
    // The current element stands for formatting list entry `id`.
    void SetCurrentFormatting(std::uint32_t id) { elements.back().formattingId = id; }

    // The nearest element named `name` before one with any of `edges`.
    long Find(std::uint64_t name, TTagFlag edges) const;
    // The nearest HTML element `tag` before one with any of `edges`. Most searches are for an
    // element that is not open at all: the count says so at once, inline.
    long FindTag(TTagId tag, TTagFlag edges) const {
        return openCount[tag] == 0 ? -1 : SearchTag(tag, edges);
    }
    // Whether the tree builder reads the markup as in a table, its row groups or rows: the
    // nearest table part open is one of those, not a cell or caption (the elements the parser
    // puts before a table as it reads such markup leave it so).
    bool InTableOutsideCells() const;
    // The nearest h1 to h6 before a scope's edge.
    long FindHeading() const;
    // Takes the element at `index` off the stack, leaving those above it open.
    void RemoveAt(size_t index);
    // Whether a special element stands above `index`.
    bool SpecialAbove(size_t index) const;

    // What a start tag closes before it opens its element: a p (most often none is open).
    void CloseP() {
        if (openCount[LXB_TAG_P] != 0)
            CloseOpenP();
    }
    // li an open li, dd and dt an open dd or dt (`first`, `second`), unless a special element
    // other than address, div and p stands between.
    void CloseListItem(TTagId first, TTagId second);

    // The elements whose end tags the parser may imply (p, li, option, ...), from the top down
    // to one that is not such an element or is `except`.
    void CloseImpliedEnds(TTagId except);

    // What an end tag closes: the nearest SVG or MathML element of its name, within the
    // foreign content on top; false when there is none.
    bool CloseForeign(std::uint64_t name);
    // Any other end tag: the nearest element of its name, unless a special element stands
    // above that.
    void CloseNamed(std::uint64_t name);

private:
    long SearchTag(TTagId tag, TTagFlag edges) const;
    void CloseOpenP();
    void Pop();

    TFormattingList& formatting;
    std::vector<TOpenElement> elements;
    // How many HTML elements of each tag are open, so that a search for one that is not open
    // does not walk the stack.
    std::array<int, kTagCount> openCount{};
};
