#include "platform/html/HtmlDocument.h"

#include "platform/html/InnerText.h"

#include <gumbo.h>

#include <algorithm>
#include <array>

namespace {

// Upper-case names of the parser's known tags, made once: every element shares its name's
// text instead of allocating its own.
const std::array<QString, GUMBO_TAG_LAST + 1>& KnownTagNames() {
    static const std::array<QString, GUMBO_TAG_LAST + 1> names = [] {
        std::array<QString, GUMBO_TAG_LAST + 1> table;
        for (int tag = 0; tag < GUMBO_TAG_UNKNOWN; ++tag)
            table[tag] = QString::fromLatin1(gumbo_normalized_tagname(GumboTag(tag))).toUpper();
        return table;
    }();
    return names;
}

QString TagNameOf(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return KnownTagNames()[element.tag];
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return QString::fromUtf8(name.data, qsizetype(name.length)).toUpper();
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

const GumboVector& ChildrenOf(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

// Elements below `node` in document order, each with its depth. Template contents are not part of the
// document (browsers keep them in a separate fragment), so they are not visited.
template <typename Visit> void ForEachElement(const GumboNode* root, Visit&& visit) {
    struct Frame {
        const GumboNode* node;
        unsigned next;
    };
    std::vector<Frame> stack;
    stack.reserve(64);
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const GumboVector& children = ChildrenOf(frame.node);
        if (frame.next >= children.length) {
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
        if (!IsElement(child))
            continue;
        visit(child, stack.size()); // the child's depth: the root element has 1
        if (child->type == GUMBO_NODE_ELEMENT)
            stack.push_back({child, 0});
    }
}

} // namespace

QString THtmlElement::getAttribute(const QString& name) const {
    const GumboAttribute* attr = gumbo_get_attribute(&node->v.element.attributes, name.toUtf8().constData());
    return attr ? QString::fromUtf8(attr->value) : QString();
}

QByteArrayView THtmlElement::attributeBytes(const char* name) const {
    const GumboAttribute* attr = gumbo_get_attribute(&node->v.element.attributes, name);
    return attr ? QByteArrayView(attr->value) : QByteArrayView();
}

int THtmlElement::attributeCount() const {
    return int(node->v.element.attributes.length);
}

QByteArrayView THtmlElement::attributeName(int index) const {
    return QByteArrayView(static_cast<const GumboAttribute*>(node->v.element.attributes.data[index])->name);
}

QByteArrayView THtmlElement::attributeValue(int index) const {
    return QByteArrayView(static_cast<const GumboAttribute*>(node->v.element.attributes.data[index])->value);
}

QString THtmlElement::innerText() const {
    if (IsInsideUnrenderedElement(node))
        return TextContent(node);
    // The element's markup bounds its text; the positions can be off for elements the parser
    // moved, so the hint is only a hint.
    const GumboElement& element = node->v.element;
    qsizetype hint = 256;
    if (element.end_pos.offset > element.start_pos.offset)
        hint = qsizetype(element.end_pos.offset - element.start_pos.offset);
    return RenderedInnerText(node, hint);
}

namespace {

GumboOptions ParserOptions(TParserArena& arena) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &TParserArena::AllocateFor;
    options.deallocator = &TParserArena::FreeFor;
    options.userdata = &arena;
    // Parse errors are never read; not recording them saves time on broken pages.
    options.max_errors = 0;
    return options;
}

} // namespace

THtmlDocument::THtmlDocument() = default;

THtmlDocument::~THtmlDocument() {
    clear();
}

void THtmlDocument::clear() {
    allElements.clear();
    storage.clear();
    bodyElement = nullptr;
    // The tree lives in the arena: no walk over it (gumbo_destroy_output recurses once per
    // level, and a deep page overflows the stack).
    output = nullptr;
    arena.Release();
    source.clear();
    markupCuts = {};
}

void THtmlDocument::write(const QString& html, const TMarkupLimits& limits) {
    // The markup pass follows the tree builder only in outline. Should the tree still stand
    // deeper than the limits allow, the page is parsed again with the depth limit lowered by
    // the excess, at most twice, so that no tree goes far past the limit.
    TMarkupLimits bounds = limits;
    size_t count = 0;
    for (int attempt = 0;; ++attempt) {
        clear();
        source = html.toUtf8();
        markupCuts = LimitMarkup(source, bounds);
        const GumboOptions options = ParserOptions(arena);
        output = gumbo_parse_with_options(&options, source.constData(), size_t(source.size()));
        count = 0;
        size_t deepest = 0;
        ForEachElement(output->document, [&](const GumboNode*, size_t depth) {
            ++count;
            deepest = std::max(deepest, depth);
        });
        const int excess = int(deepest) - limits.maxTreeDepth();
        if (limits.maxDepth <= 0 || excess <= 0 || attempt == 2 || bounds.maxDepth <= 16)
            break;
        bounds.maxDepth = std::max(16, bounds.maxDepth - excess);
    }
    storage.resize(count);
    allElements.reserve(count);

    // Parents come before their children in document order, so a parent's element already
    // exists when its children are made; the map from parser node to element is the path of
    // open ancestors.
    std::vector<std::pair<const GumboNode*, const THtmlElement*>> open;
    size_t index = 0;
    ForEachElement(output->document, [&](const GumboNode* node, size_t) {
        while (!open.empty() && open.back().first != node->parent)
            open.pop_back();
        THtmlElement& element = storage[index++];
        element.node = node;
        element.parent = open.empty() ? nullptr : open.back().second;
        element.tag = TagNameOf(node);
        element.tagId = node->v.element.tag;
        allElements.push_back(&element);
        if (!bodyElement && element.parent && element.parent->parent == nullptr &&
            (element.tagId == GUMBO_TAG_BODY || element.tagId == GUMBO_TAG_FRAMESET))
            bodyElement = &element;
        open.emplace_back(node, &element);
    });
}

QString THtmlDocument::title() const {
    for (const THtmlElement* element : allElements) {
        if (element->tagId != GUMBO_TAG_TITLE ||
            element->node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
            continue;
        // The title's own text children, with ASCII white space stripped and collapsed.
        QString text;
        const GumboVector& children = element->node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                text += QString::fromUtf8(child->v.text.text);
        }
        QString collapsed;
        collapsed.reserve(text.size());
        bool space = false;
        for (const QChar c : text) {
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
                space = !collapsed.isEmpty();
                continue;
            }
            if (space)
                collapsed += u' ';
            space = false;
            collapsed += c;
        }
        return collapsed;
    }
    return QString();
}

const THtmlElement* THtmlDocument::body() const {
    return bodyElement;
}

std::vector<const THtmlElement*> THtmlDocument::tags(const QString& name) const {
    std::vector<const THtmlElement*> found;
    const GumboTag wanted = gumbo_tag_enum(name.toUtf8().constData());
    const QString upper = name.toUpper();
    for (const THtmlElement* element : allElements) {
        if (wanted != GUMBO_TAG_UNKNOWN ? element->tagId == wanted : element->tag == upper)
            found.push_back(element);
    }
    return found;
}
