#pragma once

#include "platform/html/MarkupLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

struct lxb_dom_attr;
struct lxb_dom_node;
struct lxb_html_document;

// One element of a THtmlDocument. Elements belong to their document and live as long as it.
class THtmlElement final {
public:
    // Null for the root element.
    const THtmlElement* parentElement() const { return parent; }
    // Upper case ("A", "H3", "TBODY"); unknown tags keep their written name, upper-cased.
    const QString& tagName() const { return tag; }
    // The parser's number of the tag, the same for every element of that name in the document
    // (THtmlDocument::tagKey), so that a walk tells tags apart without reading names.
    std::uintptr_t tagKey() const { return tagId; }
    // The class attribute as written (compared as a whole by the callers).
    QString className() const { return getAttribute(QStringLiteral("class")); }
    QString id() const { return getAttribute(QStringLiteral("id")); }
    // Attribute value as written in the page (character references decoded); empty if absent,
    // and empty but not null when present without a value. The first of repeated attributes
    // counts, as in browsers.
    QString getAttribute(const QString& name) const;
    // The same without a copy, for walks that look at every element of a page: the value in
    // UTF-8 as the document holds it (valid while the document lives), null when absent.
    // `name` is lower case.
    QByteArrayView attributeBytes(const char* name) const;
    // Calls visit(name, value) for each of the element's attributes in source order: the name in
    // lower case, the value as attributeBytes gives it.
    template <typename Visit> void forEachAttribute(Visit&& visit) const {
        for (const lxb_dom_attr* attribute = FirstAttribute(node); attribute;
             attribute = NextAttribute(attribute))
            visit(AttributeName(attribute), AttributeValue(attribute));
    }
    // The id and class attributes as attributeBytes gives them, read without a search (the
    // parser keeps them apart); returns whether the element has attributes besides them.
    bool idAndClass(QByteArrayView& id, QByteArrayView& classes) const;
    // The values of several attributes in one pass over the element's attributes, each named by
    // its document's key (THtmlDocument::attributeKey): values[k] as attributeBytes gives it,
    // left as it is when the element has no such attribute. No name is read or compared.
    void attributesByKey(const std::uintptr_t* keys, size_t count, QByteArrayView* values) const;
    // The same with the keys' filter (keyFilter) made once, for a caller that asks every element
    // of a page for the same keys.
    void attributesByKey(const std::uintptr_t* keys, size_t count, QByteArrayView* values,
                         std::uint64_t filter) const;
    static std::uint64_t keyFilter(const std::uintptr_t* keys, size_t count);
    // The visible text of the element and its descendants, laid out as a browser's
    // innerText does for an unstyled page; line breaks are CR LF.
    QString innerText() const;
    // All text below the element as written, without layout (a script's text, a button's
    // words).
    QString textContent() const;
    // The same as UTF-8 into `out` (a buffer the caller reuses), without a decoded copy and with
    // the input stream errors kept as written; false once it passes `maxBytes`, so that a caller
    // after short texts pays nothing for long ones.
    bool textContentUtf8(QByteArray& out, qsizetype maxBytes) const;
    // Meta elements: the name and content attributes.
    QString name() const { return getAttribute(QStringLiteral("name")); }
    QString content() const { return getAttribute(QStringLiteral("content")); }

private:
    friend class THtmlDocument;

    // The parser's attribute list, kept out of this header.
    static const lxb_dom_attr* FirstAttribute(const lxb_dom_node* element);
    static const lxb_dom_attr* NextAttribute(const lxb_dom_attr* attribute);
    static QByteArrayView AttributeName(const lxb_dom_attr* attribute);
    static QByteArrayView AttributeValue(const lxb_dom_attr* attribute);
    const lxb_dom_node* node = nullptr;
    const THtmlElement* parent = nullptr;
    QString tag;
    // The parser's tag number, so that tags() compares numbers, not names.
    std::uintptr_t tagId = 0;
};

// An HTML document tree (HTML5 parsing rules, lexbor's tree builder). Nothing in the page ever
// runs; scripting is off, so noscript content is parsed as markup.
class THtmlDocument final {
public:
    THtmlDocument();
    ~THtmlDocument();
    THtmlDocument(const THtmlDocument&) = delete;
    THtmlDocument& operator=(const THtmlDocument&) = delete;

    // Parses the whole HTML text, replacing what the document held. Markup beyond `limits`
    // is left out first (see LimitMarkup), so that any page parses in time proportional to
    // its size; cuts() tells whether that happened. Throws std::bad_alloc when the parser
    // runs out of memory.
    void write(const QString& html, const TMarkupLimits& limits = TMarkupLimits());
    // What the last write left out of the page.
    const TMarkupCuts& cuts() const { return markupCuts; }

    // The text of the first title element, white space collapsed and trimmed, as browsers
    // give document.title.
    QString title() const;
    // The body element, or null.
    const THtmlElement* body() const;
    // Every element in document order.
    const std::vector<const THtmlElement*>& all() const { return allElements; }
    // Of each element of all(), by its place there: its parent's place (-1 for the root
    // element), its depth (0 for the root element) and the place after its last descendant.
    // They are made in the document's own pass over its elements, for walks that look at every
    // element of a page.
    const std::vector<int>& parentPlaces() const { return parents; }
    const std::vector<int>& depths() const { return elementDepths; }
    const std::vector<int>& subtreeEnds() const { return ends; }
    // The number the document gives attribute `name` (lower case) for attributesByKey; 0 when
    // no element of the document has it.
    std::uintptr_t attributeKey(const char* name) const;
    // The tag number (THtmlElement::tagKey) of tag `name` (lower case) in this document; 0 when
    // the parser knows no such tag and no element of the document has it.
    std::uintptr_t tagKey(const char* name) const;
    // The elements with the given tag name (any letter case), in document order.
    std::vector<const THtmlElement*> tags(const QString& name) const;

private:
    void clear();
    // The parsed tree; the parser copies what it keeps of the page, and the tree goes in one
    // step with it (lexbor frees its memory pools, it does not walk the tree).
    lxb_html_document* document = nullptr;
    TMarkupCuts markupCuts;
    // All elements in one block, sized before it is filled, so their addresses never move.
    std::vector<THtmlElement> storage;
    std::vector<const THtmlElement*> allElements;
    std::vector<int> parents;
    std::vector<int> elementDepths;
    std::vector<int> ends;
    const THtmlElement* bodyElement = nullptr;
};
