/*
 * Builds, at compile time, one table that gives each lexbor tag number its tree-builder flags and
 * innerText layout, and provides a case-insensitive lookup from tag name to tag number and back.
 * BuildTable starts every entry with no flags and the inline layout, then fills in only the tags
 * it lists. The name lookup is a hash table built lazily from lexbor's own tag names. It is keyed
 * by the same FNV-1a value that TagNameKey and AddToTagNameKey compute, so a reader that hashes a
 * name while scanning it can pass that key straight to TagIdOf.
 */
#include "platform/html/HtmlTags.h"

#include <lexbor/tag/tag.h>

#include <initializer_list>
#include <vector>

namespace {

// Any tag left out of every list keeps None and Inline, and kUnknownTag is one of those.
constexpr THtmlTagTable BuildTable() {
    THtmlTagTable table{};
    // ORs the flag in, so a tag collects one flag per list it appears in. For example, table ends
    // up Special, ScopeEdge, TableEdge, Breakout and ScopedEnd, and the order of the calls does
    // not matter.
    const auto flag = [&table](TTagFlag flag, std::initializer_list<TTagId> tags) {
        for (const TTagId tag : tags)
            table[tag].flags = table[tag].flags | flag;
    };
    // Assigns rather than combines, so if a tag were listed under two layouts, the later call
    // would win.
    const auto layout = [&table](TTextLayout layout, std::initializer_list<TTagId> tags) {
        for (const TTagId tag : tags)
            table[tag].layout = layout;
    };
    using enum TTagFlag;
    flag(Void,
         {LXB_TAG_AREA, LXB_TAG_BASE, LXB_TAG_BASEFONT, LXB_TAG_BGSOUND, LXB_TAG_BR, LXB_TAG_COL,
          LXB_TAG_EMBED, LXB_TAG_FRAME, LXB_TAG_HR, LXB_TAG_IMAGE, LXB_TAG_IMG, LXB_TAG_INPUT, LXB_TAG_KEYGEN,
          LXB_TAG_LINK, LXB_TAG_META, LXB_TAG_PARAM, LXB_TAG_SOURCE, LXB_TAG_TRACK, LXB_TAG_WBR});
    // These elements are created once by the parser, so a start tag for them must not add another
    // open element.
    flag(NoPush, {LXB_TAG_HTML, LXB_TAG_HEAD, LXB_TAG_BODY});
    flag(Special,
         {LXB_TAG_ADDRESS,  LXB_TAG_APPLET,    LXB_TAG_AREA,    LXB_TAG_ARTICLE,    LXB_TAG_ASIDE,
          LXB_TAG_BASE,     LXB_TAG_BASEFONT,  LXB_TAG_BGSOUND, LXB_TAG_BLOCKQUOTE, LXB_TAG_BODY,
          LXB_TAG_BR,       LXB_TAG_BUTTON,    LXB_TAG_CAPTION, LXB_TAG_CENTER,     LXB_TAG_COL,
          LXB_TAG_COLGROUP, LXB_TAG_DD,        LXB_TAG_DETAILS, LXB_TAG_DIR,        LXB_TAG_DIV,
          LXB_TAG_DL,       LXB_TAG_DT,        LXB_TAG_EMBED,   LXB_TAG_FIELDSET,   LXB_TAG_FIGCAPTION,
          LXB_TAG_FIGURE,   LXB_TAG_FOOTER,    LXB_TAG_FORM,    LXB_TAG_FRAME,      LXB_TAG_FRAMESET,
          LXB_TAG_H1,       LXB_TAG_H2,        LXB_TAG_H3,      LXB_TAG_H4,         LXB_TAG_H5,
          LXB_TAG_H6,       LXB_TAG_HEAD,      LXB_TAG_HEADER,  LXB_TAG_HGROUP,     LXB_TAG_HR,
          LXB_TAG_HTML,     LXB_TAG_IFRAME,    LXB_TAG_IMAGE,   LXB_TAG_IMG,        LXB_TAG_INPUT,
          LXB_TAG_KEYGEN,   LXB_TAG_LI,        LXB_TAG_LINK,    LXB_TAG_LISTING,    LXB_TAG_MAIN,
          LXB_TAG_MARQUEE,  LXB_TAG_MENU,      LXB_TAG_META,    LXB_TAG_NAV,        LXB_TAG_NOEMBED,
          LXB_TAG_NOFRAMES, LXB_TAG_NOSCRIPT,  LXB_TAG_OBJECT,  LXB_TAG_OL,         LXB_TAG_P,
          LXB_TAG_PARAM,    LXB_TAG_PLAINTEXT, LXB_TAG_PRE,     LXB_TAG_SCRIPT,     LXB_TAG_SEARCH,
          LXB_TAG_SECTION,  LXB_TAG_SELECT,    LXB_TAG_SOURCE,  LXB_TAG_STYLE,      LXB_TAG_SUMMARY,
          LXB_TAG_TABLE,    LXB_TAG_TBODY,     LXB_TAG_TD,      LXB_TAG_TEMPLATE,   LXB_TAG_TEXTAREA,
          LXB_TAG_TFOOT,    LXB_TAG_TH,        LXB_TAG_THEAD,   LXB_TAG_TITLE,      LXB_TAG_TR,
          LXB_TAG_TRACK,    LXB_TAG_UL,        LXB_TAG_WBR,     LXB_TAG_XMP});
    flag(Formatting,
         {LXB_TAG_A, LXB_TAG_B, LXB_TAG_BIG, LXB_TAG_CODE, LXB_TAG_EM, LXB_TAG_FONT, LXB_TAG_I, LXB_TAG_NOBR,
          LXB_TAG_S, LXB_TAG_SMALL, LXB_TAG_STRIKE, LXB_TAG_STRONG, LXB_TAG_TT, LXB_TAG_U});
    // These tags bound the "in scope" search; ListEdge and TableEdge below add the extra bounds
    // for the list-item and table scopes.
    flag(ScopeEdge, {LXB_TAG_APPLET, LXB_TAG_CAPTION, LXB_TAG_HTML, LXB_TAG_TABLE, LXB_TAG_TD, LXB_TAG_TH,
                     LXB_TAG_MARQUEE, LXB_TAG_OBJECT, LXB_TAG_SELECT, LXB_TAG_TEMPLATE});
    flag(TableEdge, {LXB_TAG_HTML, LXB_TAG_TABLE, LXB_TAG_TEMPLATE});
    // table closes an open p only in no-quirks documents; leaving the p open in the outline
    // can only overstate the depth.
    flag(ClosesP,
         {LXB_TAG_ADDRESS,    LXB_TAG_ARTICLE, LXB_TAG_ASIDE,     LXB_TAG_BLOCKQUOTE, LXB_TAG_CENTER,
          LXB_TAG_DETAILS,    LXB_TAG_DIR,     LXB_TAG_DIV,       LXB_TAG_DL,         LXB_TAG_FIELDSET,
          LXB_TAG_FIGCAPTION, LXB_TAG_FIGURE,  LXB_TAG_FOOTER,    LXB_TAG_HEADER,     LXB_TAG_HGROUP,
          LXB_TAG_MAIN,       LXB_TAG_MENU,    LXB_TAG_NAV,       LXB_TAG_OL,         LXB_TAG_P,
          LXB_TAG_SECTION,    LXB_TAG_SUMMARY, LXB_TAG_UL,        LXB_TAG_H1,         LXB_TAG_H2,
          LXB_TAG_H3,         LXB_TAG_H4,      LXB_TAG_H5,        LXB_TAG_H6,         LXB_TAG_PRE,
          LXB_TAG_LISTING,    LXB_TAG_FORM,    LXB_TAG_PLAINTEXT, LXB_TAG_XMP,        LXB_TAG_LI,
          LXB_TAG_DD,         LXB_TAG_DT,      LXB_TAG_DIALOG,    LXB_TAG_SEARCH});
    flag(RawText, {LXB_TAG_STYLE, LXB_TAG_XMP, LXB_TAG_IFRAME, LXB_TAG_NOEMBED, LXB_TAG_NOFRAMES,
                   LXB_TAG_TEXTAREA, LXB_TAG_TITLE});
    flag(Marker, {LXB_TAG_TD, LXB_TAG_TH, LXB_TAG_CAPTION, LXB_TAG_APPLET, LXB_TAG_MARQUEE, LXB_TAG_OBJECT,
                  LXB_TAG_TEMPLATE});
    flag(Breakout,
         {LXB_TAG_B,       LXB_TAG_BIG,  LXB_TAG_BLOCKQUOTE, LXB_TAG_BODY,  LXB_TAG_BR,   LXB_TAG_CENTER,
          LXB_TAG_CODE,    LXB_TAG_DD,   LXB_TAG_DIV,        LXB_TAG_DL,    LXB_TAG_DT,   LXB_TAG_EM,
          LXB_TAG_EMBED,   LXB_TAG_H1,   LXB_TAG_H2,         LXB_TAG_H3,    LXB_TAG_H4,   LXB_TAG_H5,
          LXB_TAG_H6,      LXB_TAG_HEAD, LXB_TAG_HR,         LXB_TAG_I,     LXB_TAG_IMG,  LXB_TAG_LI,
          LXB_TAG_LISTING, LXB_TAG_MENU, LXB_TAG_META,       LXB_TAG_NOBR,  LXB_TAG_OL,   LXB_TAG_P,
          LXB_TAG_PRE,     LXB_TAG_RUBY, LXB_TAG_S,          LXB_TAG_SMALL, LXB_TAG_SPAN, LXB_TAG_STRONG,
          LXB_TAG_STRIKE,  LXB_TAG_SUB,  LXB_TAG_SUP,        LXB_TAG_TABLE, LXB_TAG_TT,   LXB_TAG_U,
          LXB_TAG_UL,      LXB_TAG_VAR});
    flag(NoReopen, {LXB_TAG_TR,       LXB_TAG_TD,      LXB_TAG_TH,       LXB_TAG_TBODY, LXB_TAG_THEAD,
                    LXB_TAG_TFOOT,    LXB_TAG_CAPTION, LXB_TAG_COLGROUP, LXB_TAG_COL,   LXB_TAG_BASE,
                    LXB_TAG_BASEFONT, LXB_TAG_BGSOUND, LXB_TAG_LINK,     LXB_TAG_META,  LXB_TAG_NOFRAMES,
                    LXB_TAG_SCRIPT,   LXB_TAG_STYLE,   LXB_TAG_TEMPLATE, LXB_TAG_TITLE, LXB_TAG_FRAMESET,
                    LXB_TAG_FRAME,    LXB_TAG_HR,      LXB_TAG_TEXTAREA});
    flag(ScopedEnd,
         {LXB_TAG_ADDRESS, LXB_TAG_ARTICLE,  LXB_TAG_ASIDE,      LXB_TAG_BLOCKQUOTE, LXB_TAG_BUTTON,
          LXB_TAG_CENTER,  LXB_TAG_DETAILS,  LXB_TAG_DIALOG,     LXB_TAG_DIR,        LXB_TAG_DIV,
          LXB_TAG_DL,      LXB_TAG_FIELDSET, LXB_TAG_FIGCAPTION, LXB_TAG_FIGURE,     LXB_TAG_FOOTER,
          LXB_TAG_HEADER,  LXB_TAG_HGROUP,   LXB_TAG_LISTING,    LXB_TAG_MAIN,       LXB_TAG_MENU,
          LXB_TAG_NAV,     LXB_TAG_OL,       LXB_TAG_PRE,        LXB_TAG_SEARCH,     LXB_TAG_SECTION,
          LXB_TAG_SELECT,  LXB_TAG_SUMMARY,  LXB_TAG_UL,         LXB_TAG_FORM,       LXB_TAG_P,
          LXB_TAG_LI,      LXB_TAG_DD,       LXB_TAG_DT,         LXB_TAG_H1,         LXB_TAG_H2,
          LXB_TAG_H3,      LXB_TAG_H4,       LXB_TAG_H5,         LXB_TAG_H6,         LXB_TAG_APPLET,
          LXB_TAG_MARQUEE, LXB_TAG_OBJECT,   LXB_TAG_TEMPLATE,   LXB_TAG_TABLE,      LXB_TAG_TBODY,
          LXB_TAG_THEAD,   LXB_TAG_TFOOT,    LXB_TAG_TR,         LXB_TAG_TD,         LXB_TAG_TH,
          LXB_TAG_CAPTION});
    flag(ListEdge, {LXB_TAG_OL, LXB_TAG_UL});
    // A tag number here is shared with an HTML tag of the same name: title is also RawText,
    // Special and NoReopen. The flags alone cannot separate the two, so a reader has to check the
    // element's namespace.
    flag(Integration, {LXB_TAG_FOREIGNOBJECT, LXB_TAG_DESC, LXB_TAG_TITLE, LXB_TAG_MI, LXB_TAG_MO, LXB_TAG_MN,
                       LXB_TAG_MS, LXB_TAG_MTEXT, LXB_TAG_ANNOTATION_XML});

    // This is only the tag-based layout. The innerText writer can override it, because a hidden
    // attribute, or details and dialog without open, change it.
    layout(TTextLayout::Block,
           {LXB_TAG_HTML,    LXB_TAG_BODY,     LXB_TAG_ADDRESS,    LXB_TAG_BLOCKQUOTE, LXB_TAG_CENTER,
            LXB_TAG_DIV,     LXB_TAG_FIGURE,   LXB_TAG_FIGCAPTION, LXB_TAG_FOOTER,     LXB_TAG_FORM,
            LXB_TAG_HEADER,  LXB_TAG_HR,       LXB_TAG_LEGEND,     LXB_TAG_MAIN,       LXB_TAG_ARTICLE,
            LXB_TAG_ASIDE,   LXB_TAG_H1,       LXB_TAG_H2,         LXB_TAG_H3,         LXB_TAG_H4,
            LXB_TAG_H5,      LXB_TAG_H6,       LXB_TAG_HGROUP,     LXB_TAG_NAV,        LXB_TAG_SEARCH,
            LXB_TAG_SECTION, LXB_TAG_DIR,      LXB_TAG_DD,         LXB_TAG_DL,         LXB_TAG_DT,
            LXB_TAG_MENU,    LXB_TAG_OL,       LXB_TAG_UL,         LXB_TAG_LI,         LXB_TAG_FIELDSET,
            LXB_TAG_DETAILS, LXB_TAG_SUMMARY,  LXB_TAG_TABLE,      LXB_TAG_CAPTION,    LXB_TAG_OPTGROUP,
            LXB_TAG_OPTION,  LXB_TAG_FRAMESET, LXB_TAG_FRAME});
    // Elements listed here contribute no text to innerText, and the writer skips their whole
    // subtree.
    layout(TTextLayout::Unrendered,
           {LXB_TAG_HEAD,     LXB_TAG_SCRIPT,  LXB_TAG_STYLE,    LXB_TAG_NOSCRIPT, LXB_TAG_TEMPLATE,
            LXB_TAG_TITLE,    LXB_TAG_META,    LXB_TAG_LINK,     LXB_TAG_BASE,     LXB_TAG_BASEFONT,
            LXB_TAG_DATALIST, LXB_TAG_NOEMBED, LXB_TAG_NOFRAMES, LXB_TAG_PARAM,    LXB_TAG_RP,
            LXB_TAG_AREA,     LXB_TAG_IFRAME,  LXB_TAG_TEXTAREA, LXB_TAG_AUDIO,    LXB_TAG_VIDEO,
            LXB_TAG_CANVAS,   LXB_TAG_EMBED,   LXB_TAG_INPUT,    LXB_TAG_SOURCE,   LXB_TAG_TRACK,
            LXB_TAG_OBJECT});
    layout(TTextLayout::Paragraph, {LXB_TAG_P});
    layout(TTextLayout::TableRow, {LXB_TAG_TR});
    layout(TTextLayout::TableCell, {LXB_TAG_TD, LXB_TAG_TH});
    layout(TTextLayout::Preformatted, {LXB_TAG_PRE, LXB_TAG_LISTING, LXB_TAG_XMP, LXB_TAG_PLAINTEXT});
    layout(TTextLayout::LineBreak, {LXB_TAG_BR});
    return table;
}

} // namespace

// Built by the compiler: no start-up work, and no guard on each look-up.
constinit const THtmlTagTable kHtmlTags = BuildTable();

namespace {

// Folds only ASCII A–Z, exactly as AddToTagNameKey does. Other bytes, including UTF-8 bytes,
// compare unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The parser's tag names in open addressing by their hash, made once from its own table.
class TTagNames final {
public:
    // Registers every number lexbor gives a name in its table, and skips numbers it has no name
    // for. Each name goes into the first free slot found by linear probing from its key. Because
    // the table is at most a quarter full, a free slot always exists and the probe loop ends.
    TTagNames() {
        for (TTagId tag = LXB_TAG__BEGIN; tag < kTagCount; ++tag) {
            size_t length = 0;
            const auto* name = reinterpret_cast<const char*>(lxb_tag_name_by_id_noi(tag, &length));
            if (!name || length == 0)
                continue;
            // The low ten bits of the key choose the home slot.
            size_t slot = TagNameKey(name, length) & kMask;
            while (slots[slot] != kUnknownTag)
                slot = (slot + 1) & kMask;
            slots[slot] = tag;
            // Keeps lexbor's own pointer and length, which Find compares against and Name returns.
            names[tag] = name;
            lengths[tag] = length;
        }
    }

    // Probes from the key's home slot until it reaches an empty slot. A slot is a match only if
    // the stored name has the same length and every input byte, lower-cased, equals the stored
    // byte. For example, "DIV" with length 3 skips any slot whose tag is not 3 long, then matches
    // d, i, v. A key that does not come from the same name usually starts the probe in the wrong
    // place, and the name then reads as unknown.
    TTagId Find(const char* name, size_t length, std::uint64_t key) const {
        for (size_t slot = key & kMask; slots[slot] != kUnknownTag; slot = (slot + 1) & kMask) {
            const TTagId tag = slots[slot];
            // The length check is cheap and rules out most collisions before any byte is compared.
            if (lengths[tag] != length)
                continue;
            size_t i = 0;
            while (i < length && Lower(name[i]) == names[tag][i])
                ++i;
            if (i == length)
                return tag;
        }
        return kUnknownTag;
    }

    // A number outside the table, or one that lexbor left without a name, gives "".
    const char* Name(TTagId tag) const { return tag < kTagCount && names[tag] ? names[tag] : ""; }

private:
    // A power of two, at most a quarter full, so that a probe stays short.
    static constexpr size_t kSlots = 1024;
    static constexpr size_t kMask = kSlots - 1;
    static_assert(kSlots >= 4 * kTagCount);
    // The constructor and Find treat a slot that holds kUnknownTag as empty.
    std::array<TTagId, kSlots> slots{};
    // Indexed by tag number, not by slot.
    std::array<const char*, kTagCount> names{};
    std::array<size_t, kTagCount> lengths{};
};

// A function-local static, so the table is built on the first lookup, and C++ makes that first
// initialization happen once even across threads.
const TTagNames& TagNames() {
    static const TTagNames names;
    return names;
}

} // namespace

// Folds AddToTagNameKey over the bytes, so it equals a key built one character at a time; an empty
// name gives kTagNameKeySeed.
std::uint64_t TagNameKey(const char* name, size_t length) {
    std::uint64_t key = kTagNameKeySeed;
    for (size_t i = 0; i < length; ++i)
        key = AddToTagNameKey(key, name[i]);
    return key;
}

// The caller must pass the key of this same name; the one-argument overload in the header computes
// it.
TTagId TagIdOf(const char* name, size_t length, std::uint64_t key) {
    return TagNames().Find(name, length, key);
}

// Returns lexbor's lower-case spelling, which stays valid for as long as the parser's static tag
// table does.
const char* TagNameOf(TTagId tag) {
    return TagNames().Name(tag);
}
