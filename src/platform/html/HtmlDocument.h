#pragma once

#include "platform/html/MarkupLimits.h"
#include "platform/html/ParserArena.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct GumboInternalOutput;
struct GumboInternalNode;

// One element of a THtmlDocument. Elements belong to their document and live as long as it.
class THtmlElement final {
public:
    // Null for the root element.
    const THtmlElement* parentElement() const { return parent; }
    // Upper case ("A", "H3", "TBODY"); unknown tags keep their written name, upper-cased.
    const QString& tagName() const { return tag; }
    // The class attribute as written (compared as a whole by the callers).
    QString className() const { return getAttribute(QStringLiteral("class")); }
    QString id() const { return getAttribute(QStringLiteral("id")); }
    // Attribute value as written in the page (character references decoded); empty if absent.
    QString getAttribute(const QString& name) const;
    // The same without a copy, for walks that look at every element of a page: the value in
    // UTF-8 as the document holds it (valid while the document lives), null when absent.
    // `name` is lower case.
    QByteArrayView attributeBytes(const char* name) const;
    // The element's attributes in source order, names lower case, values as attributeBytes.
    int attributeCount() const;
    QByteArrayView attributeName(int index) const;
    QByteArrayView attributeValue(int index) const;
    // The visible text of the element and its descendants, laid out as a browser's
    // innerText does for an unstyled page; line breaks are CR LF.
    QString innerText() const;
    // Meta elements: the name and content attributes.
    QString name() const { return getAttribute(QStringLiteral("name")); }
    QString content() const { return getAttribute(QStringLiteral("content")); }

private:
    friend class THtmlDocument;
    const GumboInternalNode* node = nullptr;
    const THtmlElement* parent = nullptr;
    QString tag;
    // The parser's tag number, so that tags() compares numbers, not names.
    int tagId = 0;
};

// An HTML document tree (HTML5 parsing rules). Nothing in the page ever runs.
class THtmlDocument final {
public:
    THtmlDocument();
    ~THtmlDocument();
    THtmlDocument(const THtmlDocument&) = delete;
    THtmlDocument& operator=(const THtmlDocument&) = delete;

    // Parses the whole HTML text, replacing what the document held. Markup beyond `limits`
    // is left out first (see LimitMarkup), so that any page parses in time proportional to
    // its size; cuts() tells whether that happened.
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
    // The elements with the given tag name (any letter case), in document order.
    std::vector<const THtmlElement*> tags(const QString& name) const;

private:
    void clear();
    // Every block the parser allocates for this document; the tree goes in one step with it,
    // along with anything the parser itself loses.
    TParserArena arena;
    TMarkupCuts markupCuts;
    // The UTF-8 text the tree points into (unknown tag names are read from it).
    QByteArray source;
    GumboInternalOutput* output = nullptr;
    // All elements in one block, sized before it is filled, so their addresses never move.
    std::vector<THtmlElement> storage;
    std::vector<const THtmlElement*> allElements;
    const THtmlElement* bodyElement = nullptr;
};
