#include "platform/html/HtmlTags.h"

#include <initializer_list>

namespace {

constexpr THtmlTagTable BuildTable() {
    THtmlTagTable table{};
    const auto flag = [&table](TTagFlag flag, std::initializer_list<GumboTag> tags) {
        for (const GumboTag tag : tags)
            table[tag].flags = table[tag].flags | flag;
    };
    const auto layout = [&table](TTextLayout layout, std::initializer_list<GumboTag> tags) {
        for (const GumboTag tag : tags)
            table[tag].layout = layout;
    };
    using enum TTagFlag;
    flag(Void, {GUMBO_TAG_AREA,   GUMBO_TAG_BASE,   GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
                GUMBO_TAG_COL,    GUMBO_TAG_EMBED,  GUMBO_TAG_FRAME,    GUMBO_TAG_HR,      GUMBO_TAG_IMAGE,
                GUMBO_TAG_IMG,    GUMBO_TAG_INPUT,  GUMBO_TAG_KEYGEN,   GUMBO_TAG_LINK,    GUMBO_TAG_META,
                GUMBO_TAG_PARAM,  GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK,    GUMBO_TAG_WBR,     GUMBO_TAG_MENUITEM,
                GUMBO_TAG_ISINDEX});
    flag(NoPush, {GUMBO_TAG_HTML, GUMBO_TAG_HEAD, GUMBO_TAG_BODY});
    flag(Special, {GUMBO_TAG_ADDRESS,    GUMBO_TAG_APPLET,   GUMBO_TAG_AREA,     GUMBO_TAG_ARTICLE,
                   GUMBO_TAG_ASIDE,      GUMBO_TAG_BASE,     GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND,
                   GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,     GUMBO_TAG_BR,       GUMBO_TAG_BUTTON,
                   GUMBO_TAG_CAPTION,    GUMBO_TAG_CENTER,   GUMBO_TAG_COL,      GUMBO_TAG_COLGROUP,
                   GUMBO_TAG_DD,         GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,      GUMBO_TAG_DIV,
                   GUMBO_TAG_DL,         GUMBO_TAG_DT,       GUMBO_TAG_EMBED,    GUMBO_TAG_FIELDSET,
                   GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,   GUMBO_TAG_FOOTER,   GUMBO_TAG_FORM,
                   GUMBO_TAG_FRAME,      GUMBO_TAG_FRAMESET, GUMBO_TAG_H1,       GUMBO_TAG_H2,
                   GUMBO_TAG_H3,         GUMBO_TAG_H4,       GUMBO_TAG_H5,       GUMBO_TAG_H6,
                   GUMBO_TAG_HEAD,       GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,   GUMBO_TAG_HR,
                   GUMBO_TAG_HTML,       GUMBO_TAG_IFRAME,   GUMBO_TAG_IMG,      GUMBO_TAG_INPUT,
                   GUMBO_TAG_ISINDEX,    GUMBO_TAG_LI,       GUMBO_TAG_LINK,     GUMBO_TAG_LISTING,
                   GUMBO_TAG_MAIN,       GUMBO_TAG_MARQUEE,  GUMBO_TAG_MENU,     GUMBO_TAG_META,
                   GUMBO_TAG_NAV,        GUMBO_TAG_NOEMBED,  GUMBO_TAG_NOFRAMES, GUMBO_TAG_NOSCRIPT,
                   GUMBO_TAG_OBJECT,     GUMBO_TAG_OL,       GUMBO_TAG_P,        GUMBO_TAG_PARAM,
                   GUMBO_TAG_PLAINTEXT,  GUMBO_TAG_PRE,      GUMBO_TAG_SCRIPT,   GUMBO_TAG_SECTION,
                   GUMBO_TAG_SELECT,     GUMBO_TAG_SOURCE,   GUMBO_TAG_STYLE,    GUMBO_TAG_SUMMARY,
                   GUMBO_TAG_TABLE,      GUMBO_TAG_TBODY,    GUMBO_TAG_TD,       GUMBO_TAG_TEMPLATE,
                   GUMBO_TAG_TEXTAREA,   GUMBO_TAG_TFOOT,    GUMBO_TAG_TH,       GUMBO_TAG_THEAD,
                   GUMBO_TAG_TITLE,      GUMBO_TAG_TR,       GUMBO_TAG_TRACK,    GUMBO_TAG_UL,
                   GUMBO_TAG_WBR,        GUMBO_TAG_XMP});
    flag(Formatting, {GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM, GUMBO_TAG_FONT,
                      GUMBO_TAG_I, GUMBO_TAG_NOBR, GUMBO_TAG_S, GUMBO_TAG_SMALL, GUMBO_TAG_STRIKE,
                      GUMBO_TAG_STRONG, GUMBO_TAG_TT, GUMBO_TAG_U});
    flag(ScopeEdge, {GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TD,
                     GUMBO_TAG_TH, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});
    flag(TableEdge, {GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
    // table closes an open p only in no-quirks documents; leaving the p open in the outline
    // can only overstate the depth.
    flag(ClosesP, {GUMBO_TAG_ADDRESS,   GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,      GUMBO_TAG_BLOCKQUOTE,
                   GUMBO_TAG_CENTER,    GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,        GUMBO_TAG_DIV,
                   GUMBO_TAG_DL,        GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
                   GUMBO_TAG_FOOTER,    GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,     GUMBO_TAG_MAIN,
                   GUMBO_TAG_MENU,      GUMBO_TAG_NAV,      GUMBO_TAG_OL,         GUMBO_TAG_P,
                   GUMBO_TAG_SECTION,   GUMBO_TAG_SUMMARY,  GUMBO_TAG_UL,         GUMBO_TAG_H1,
                   GUMBO_TAG_H2,        GUMBO_TAG_H3,       GUMBO_TAG_H4,         GUMBO_TAG_H5,
                   GUMBO_TAG_H6,        GUMBO_TAG_PRE,      GUMBO_TAG_LISTING,    GUMBO_TAG_FORM,
                   GUMBO_TAG_PLAINTEXT, GUMBO_TAG_XMP,      GUMBO_TAG_LI,         GUMBO_TAG_DD,
                   GUMBO_TAG_DT});
    flag(RawText, {GUMBO_TAG_STYLE, GUMBO_TAG_XMP, GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES,
                   GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE});
    flag(Marker, {GUMBO_TAG_TD, GUMBO_TAG_TH, GUMBO_TAG_CAPTION, GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE,
                  GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});
    flag(Breakout,
         {GUMBO_TAG_B,      GUMBO_TAG_BIG,    GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,  GUMBO_TAG_BR,
          GUMBO_TAG_CENTER, GUMBO_TAG_CODE,   GUMBO_TAG_DD,         GUMBO_TAG_DIV,   GUMBO_TAG_DL,
          GUMBO_TAG_DT,     GUMBO_TAG_EM,     GUMBO_TAG_EMBED,      GUMBO_TAG_H1,    GUMBO_TAG_H2,
          GUMBO_TAG_H3,     GUMBO_TAG_H4,     GUMBO_TAG_H5,         GUMBO_TAG_H6,    GUMBO_TAG_HEAD,
          GUMBO_TAG_HR,     GUMBO_TAG_I,      GUMBO_TAG_IMG,        GUMBO_TAG_LI,    GUMBO_TAG_LISTING,
          GUMBO_TAG_MENU,   GUMBO_TAG_META,   GUMBO_TAG_NOBR,       GUMBO_TAG_OL,    GUMBO_TAG_P,
          GUMBO_TAG_PRE,    GUMBO_TAG_RUBY,   GUMBO_TAG_S,          GUMBO_TAG_SMALL, GUMBO_TAG_SPAN,
          GUMBO_TAG_STRONG, GUMBO_TAG_STRIKE, GUMBO_TAG_SUB,        GUMBO_TAG_SUP,   GUMBO_TAG_TABLE,
          GUMBO_TAG_TT,     GUMBO_TAG_U,      GUMBO_TAG_UL,         GUMBO_TAG_VAR});
    flag(NoReopen,
         {GUMBO_TAG_TR,       GUMBO_TAG_TD,      GUMBO_TAG_TH,       GUMBO_TAG_TBODY, GUMBO_TAG_THEAD,
          GUMBO_TAG_TFOOT,    GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP, GUMBO_TAG_COL,   GUMBO_TAG_BASE,
          GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_LINK,     GUMBO_TAG_META,  GUMBO_TAG_NOFRAMES,
          GUMBO_TAG_SCRIPT,   GUMBO_TAG_STYLE,   GUMBO_TAG_TEMPLATE, GUMBO_TAG_TITLE, GUMBO_TAG_FRAMESET,
          GUMBO_TAG_FRAME,    GUMBO_TAG_HR,      GUMBO_TAG_TEXTAREA});
    flag(Integration, {GUMBO_TAG_FOREIGNOBJECT, GUMBO_TAG_DESC, GUMBO_TAG_TITLE, GUMBO_TAG_MI, GUMBO_TAG_MO,
                       GUMBO_TAG_MN, GUMBO_TAG_MS, GUMBO_TAG_MTEXT, GUMBO_TAG_ANNOTATION_XML});

    layout(
        TTextLayout::Block,
        {GUMBO_TAG_HTML,     GUMBO_TAG_BODY,   GUMBO_TAG_ADDRESS,    GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_CENTER,
         GUMBO_TAG_DIV,      GUMBO_TAG_FIGURE, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FOOTER,     GUMBO_TAG_FORM,
         GUMBO_TAG_HEADER,   GUMBO_TAG_HR,     GUMBO_TAG_LEGEND,     GUMBO_TAG_MAIN,       GUMBO_TAG_ARTICLE,
         GUMBO_TAG_ASIDE,    GUMBO_TAG_H1,     GUMBO_TAG_H2,         GUMBO_TAG_H3,         GUMBO_TAG_H4,
         GUMBO_TAG_H5,       GUMBO_TAG_H6,     GUMBO_TAG_HGROUP,     GUMBO_TAG_NAV,        GUMBO_TAG_SECTION,
         GUMBO_TAG_DIR,      GUMBO_TAG_DD,     GUMBO_TAG_DL,         GUMBO_TAG_DT,         GUMBO_TAG_MENU,
         GUMBO_TAG_OL,       GUMBO_TAG_UL,     GUMBO_TAG_LI,         GUMBO_TAG_FIELDSET,   GUMBO_TAG_DETAILS,
         GUMBO_TAG_SUMMARY,  GUMBO_TAG_TABLE,  GUMBO_TAG_CAPTION,    GUMBO_TAG_OPTGROUP,   GUMBO_TAG_OPTION,
         GUMBO_TAG_FRAMESET, GUMBO_TAG_FRAME});
    layout(TTextLayout::Unrendered,
           {GUMBO_TAG_HEAD,     GUMBO_TAG_SCRIPT,  GUMBO_TAG_STYLE,    GUMBO_TAG_NOSCRIPT, GUMBO_TAG_TEMPLATE,
            GUMBO_TAG_TITLE,    GUMBO_TAG_META,    GUMBO_TAG_LINK,     GUMBO_TAG_BASE,     GUMBO_TAG_BASEFONT,
            GUMBO_TAG_DATALIST, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_PARAM,    GUMBO_TAG_RP,
            GUMBO_TAG_AREA,     GUMBO_TAG_IFRAME,  GUMBO_TAG_TEXTAREA, GUMBO_TAG_AUDIO,    GUMBO_TAG_VIDEO,
            GUMBO_TAG_CANVAS,   GUMBO_TAG_EMBED,   GUMBO_TAG_INPUT,    GUMBO_TAG_SOURCE,   GUMBO_TAG_TRACK,
            GUMBO_TAG_OBJECT});
    layout(TTextLayout::Paragraph, {GUMBO_TAG_P});
    layout(TTextLayout::TableRow, {GUMBO_TAG_TR});
    layout(TTextLayout::TableCell, {GUMBO_TAG_TD, GUMBO_TAG_TH});
    layout(TTextLayout::Preformatted, {GUMBO_TAG_PRE, GUMBO_TAG_LISTING, GUMBO_TAG_XMP, GUMBO_TAG_PLAINTEXT});
    layout(TTextLayout::LineBreak, {GUMBO_TAG_BR});
    return table;
}

} // namespace

// Built by the compiler: no start-up work, and no guard on each look-up.
constinit const THtmlTagTable kHtmlTags = BuildTable();
