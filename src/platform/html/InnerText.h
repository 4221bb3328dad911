#pragma once

#include <QString>

struct lxb_dom_node;

// The innerText of a parsed element, laid out as browsers do for a page without style
// sheets (the HTML standard's rendered text collection): content that is never rendered
// (head, script, style, noscript, template, hidden elements, ...) is left out, white space is
// collapsed, block boundaries and br give line breaks, p a blank line, table cells are
// separated by tabs and rows by line breaks; line breaks come out as CR LF.
QString RenderedInnerText(const lxb_dom_node* element);

// Whether the element or one of its ancestors is never rendered; such an element's innerText
// is its text content.
bool IsInsideUnrenderedElement(const lxb_dom_node* element);

// All text below the element, as written (no layout): the innerText of an unrendered element.
QString TextContent(const lxb_dom_node* element);
// The same text as UTF-8 into `out` (cleared first), without a decoded copy; false, `out` holding
// the start, once it passes `maxBytes`.
bool TextContentUtf8(const lxb_dom_node* element, QByteArray& out, qsizetype maxBytes);

// Whether the HTML standard makes `cp` an error of the input stream: a control character other
// than ASCII white space and NUL, or a noncharacter. The parser keeps such characters; the texts
// the program reads from a page show each as U+FFFD, as they always have, so that no control
// character reaches a measure, a file or a window.
constexpr bool IsInputStreamError(char32_t cp) {
    if (cp < 0x20)
        return cp != 0 && cp != u'\t' && cp != u'\n' && cp != u'\f' && cp != u'\r';
    if (cp >= 0x7F && cp <= 0x9F)
        return true;
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

// `text` with every input stream error (see above) replaced by U+FFFD; untouched, and not
// copied, when it has none.
QString WithInputErrorsReplaced(QString text);
