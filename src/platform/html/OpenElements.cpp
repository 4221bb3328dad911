#include "platform/html/OpenElements.h"

#include "platform/html/FormattingList.h"

using enum TTagFlag;

TTagFlag TOpenElements::FlagsOf(const TOpenElement& element) {
    const TTagFlag flags = HtmlTag(element.tag).flags;
    if (!element.foreign)
        return flags;
    return HasAny(flags, Integration) ? Integration | Special | ScopeEdge : None;
}

void TOpenElements::PopTo(size_t index) {
    while (elements.size() > index) {
        if (!elements.back().foreign && HasAny(HtmlTag(elements.back().tag).flags, Marker))
            formatting.ClearToMarker();
        Pop();
    }
}

void TOpenElements::Pop() {
    if (!elements.back().foreign)
        --openCount[elements.back().tag];
    if (const std::uint32_t id = elements.back().formattingId)
        formatting.Closed(id);
    elements.pop_back();
}

void TOpenElements::LeaveForeign() {
    while (InForeign())
        PopCurrent();
}

long TOpenElements::Find(std::uint64_t name, TTagFlag edges) const {
    for (size_t i = elements.size(); i-- > 0;) {
        if (elements[i].name == name)
            return long(i);
        if (HasAny(FlagsOf(elements[i]), edges))
            return -1;
    }
    return -1;
}

long TOpenElements::SearchTag(TTagId tag, TTagFlag edges) const {
    for (size_t i = elements.size(); i-- > 0;) {
        if (!elements[i].foreign && elements[i].tag == tag)
            return long(i);
        if (HasAny(FlagsOf(elements[i]), edges))
            return -1;
    }
    return -1;
}

bool TOpenElements::SpecialAbove(size_t index) const {
    for (size_t i = index + 1; i < elements.size(); ++i)
        if (HasAny(FlagsOf(elements[i]), Special))
            return true;
    return false;
}

void TOpenElements::CloseOpenP() {
    for (size_t i = elements.size(); i-- > 0;) {
        if (!elements[i].foreign && elements[i].tag == LXB_TAG_P) {
            PopTo(i);
            return;
        }
        if (HasAny(FlagsOf(elements[i]), ScopeEdge) ||
            (!elements[i].foreign && elements[i].tag == LXB_TAG_BUTTON))
            return;
    }
}

void TOpenElements::CloseListItem(TTagId first, TTagId second) {
    for (size_t i = elements.size(); i-- > 0;) {
        const TOpenElement& element = elements[i];
        if (!element.foreign && (element.tag == first || element.tag == second)) {
            PopTo(i);
            return;
        }
        if (HasAny(FlagsOf(element), Special) && element.tag != LXB_TAG_ADDRESS &&
            element.tag != LXB_TAG_DIV && element.tag != LXB_TAG_P)
            return;
    }
}

bool TOpenElements::CloseForeign(std::uint64_t name) {
    for (size_t i = elements.size(); i-- > 0 && elements[i].foreign;)
        if (elements[i].name == name) {
            PopTo(i);
            return true;
        }
    return false;
}

void TOpenElements::CloseNamed(std::uint64_t name) {
    for (size_t i = elements.size(); i-- > 0;) {
        if (elements[i].name == name) {
            PopTo(i);
            return;
        }
        if (HasAny(FlagsOf(elements[i]), Special))
            return;
    }
}

void TOpenElements::CloseImpliedEnds(TTagId except) {
    while (!elements.empty() && !elements.back().foreign && elements.back().tag != except) {
        switch (elements.back().tag) {
        case LXB_TAG_DD:
        case LXB_TAG_DT:
        case LXB_TAG_LI:
        case LXB_TAG_OPTGROUP:
        case LXB_TAG_OPTION:
        case LXB_TAG_P:
        case LXB_TAG_RB:
        case LXB_TAG_RP:
        case LXB_TAG_RT:
        case LXB_TAG_RTC:
            PopCurrent();
            break;
        default:
            return;
        }
    }
}

long TOpenElements::FindHeading() const {
    for (size_t i = elements.size(); i-- > 0;) {
        if (!elements[i].foreign && elements[i].tag >= LXB_TAG_H1 && elements[i].tag <= LXB_TAG_H6)
            return long(i);
        if (HasAny(FlagsOf(elements[i]), ScopeEdge))
            return -1;
    }
    return -1;
}

void TOpenElements::RemoveAt(size_t index) {
    const TOpenElement& element = elements[index];
    if (!element.foreign)
        --openCount[element.tag];
    if (element.formattingId)
        formatting.Closed(element.formattingId);
    elements.erase(elements.begin() + long(index));
}

bool TOpenElements::InTableOutsideCells() const {
    for (size_t i = elements.size(); i-- > 0;) {
        if (elements[i].foreign)
            continue;
        switch (elements[i].tag) {
        case LXB_TAG_TABLE:
        case LXB_TAG_TBODY:
        case LXB_TAG_THEAD:
        case LXB_TAG_TFOOT:
        case LXB_TAG_TR:
            return true;
        case LXB_TAG_TD:
        case LXB_TAG_TH:
        case LXB_TAG_CAPTION:
        case LXB_TAG_TEMPLATE:
        case LXB_TAG_HTML:
            return false;
        default:
            break;
        }
    }
    return false;
}
