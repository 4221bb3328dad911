#pragma once

#include <QString>

struct GumboInternalNode;

// The innerText of a parsed element, laid out as browsers do for a page without style
// sheets (the HTML standard's rendered text collection): content that is never rendered
// (head, script, style, noscript, template, hidden elements, ...) is left out, white space is
// collapsed, block boundaries and br give line breaks, p a blank line, table cells are
// separated by tabs and rows by line breaks; line breaks come out as CR LF.
// `sizeHint` is an upper estimate of the result's length, used to size the buffer once.
QString RenderedInnerText(const GumboInternalNode* element, qsizetype sizeHint);

// Whether the element or one of its ancestors is never rendered; such an element's innerText
// is its text content.
bool IsInsideUnrenderedElement(const GumboInternalNode* element);

// All text below the element, as written (no layout): the innerText of an unrendered element.
QString TextContent(const GumboInternalNode* element);
