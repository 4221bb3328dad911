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
