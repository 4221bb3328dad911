#include "platform/html/HtmlDocument.h"

#include "platform/html/HtmlTags.h"
#include "platform/html/InnerText.h"

#include <lexbor/dom/dom.h>
#include <lexbor/html/html.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// Upper-case names of the parser's known tags, made once: every element shares its name's
// text instead of allocating its own.
const std::array<QString, kTagCount>& KnownTagNames() {
    static const std::array<QString, kTagCount> names = [] {
        std::array<QString, kTagCount> table;
        for (TTagId tag = LXB_TAG__BEGIN; tag < kTagCount; ++tag)
            table[tag] = QString::fromLatin1(TagNameOf(tag)).toUpper();
        return table;
    }();
    return names;
}

QString ElementTagName(const lxb_dom_node_t* node) {
    if (node->local_name < kTagCount && node->local_name >= LXB_TAG__BEGIN)
        return KnownTagNames()[node->local_name];
    size_t length = 0;
    const lxb_char_t* name = lxb_tag_name_by_id_noi(node->local_name, &length);
    return QString::fromUtf8(reinterpret_cast<const char*>(name), qsizetype(length)).toUpper();
}

// Elements below `root` in document order, each with its depth (the root element has 1).
// Template contents are not part of the document (the parser keeps them in a fragment of
// their own, as browsers do), so they are not visited.
template <typename Visit> void ForEachElement(const lxb_dom_node_t* root, Visit&& visit) {
    const lxb_dom_node_t* node = root->first_child;
    size_t depth = 1; // of `node`
    while (node) {
        if (node->type == LXB_DOM_NODE_TYPE_ELEMENT) {
            visit(node, depth);
            if (node->first_child) {
                node = node->first_child;
                ++depth;
                continue;
            }
        }
        while (node != root && !node->next) {
            node = node->parent;
            --depth;
        }
        if (node == root)
            break;
        node = node->next;
    }
}

// One parser for each thread, kept between documents: making one costs more than a small
// page's parse. It records no parse errors (their lists would grow with a broken page and are
// never read). A parser that has taken a huge page is made anew for the next one, so that the
// buffers it grew go back.
class TThreadParser final {
public:
    ~TThreadParser() { Drop(); }

    lxb_html_parser_t* Get() {
        if (parser)
            return parser;
        parser = lxb_html_parser_create();
        if (!parser || lxb_html_parser_init(parser) != LXB_STATUS_OK) {
            Drop();
            throw std::bad_alloc();
        }
        parser->tkz->parse_errors = lexbor_array_obj_destroy(parser->tkz->parse_errors, true);
        parser->tree->parse_errors = lexbor_array_obj_destroy(parser->tree->parse_errors, true);
        return parser;
    }

    void Done(size_t bytes) {
        if (bytes > kKeepBelowBytes)
            Drop();
    }

private:
    static constexpr size_t kKeepBelowBytes = 4 * 1024 * 1024;

    void Drop() {
        if (parser)
            lxb_html_parser_destroy(parser);
        parser = nullptr;
    }

    lxb_html_parser_t* parser = nullptr;
};

lxb_html_document_t* Parse(const QByteArray& source) {
    thread_local TThreadParser parser;
    lxb_html_document_t* document = lxb_html_parse(
        parser.Get(), reinterpret_cast<const lxb_char_t*>(source.constData()), size_t(source.size()));
    parser.Done(size_t(source.size()));
    if (!document)
        throw std::bad_alloc();
    return document;
}

} // namespace

QString THtmlElement::getAttribute(const QString& name) const {
    const QByteArray key = name.toUtf8();
    const lxb_dom_attr_t* attr = lxb_dom_element_attr_by_name(
        lxb_dom_interface_element(const_cast<lxb_dom_node_t*>(node)),
        reinterpret_cast<const lxb_char_t*>(key.constData()), size_t(key.size()));
    if (!attr)
        return QString();
    if (!attr->value || attr->value->length == 0)
        return QStringLiteral("");
    return WithInputErrorsReplaced(
        QString::fromUtf8(reinterpret_cast<const char*>(attr->value->data), qsizetype(attr->value->length)));
}

namespace {

// A present attribute without a value reads as empty, not null.
QByteArrayView AttributeValueOf(const lxb_dom_attr_t* attr) {
    if (!attr->value || attr->value->length == 0)
        return QByteArrayView("");
    return QByteArrayView(reinterpret_cast<const char*>(attr->value->data), qsizetype(attr->value->length));
}

} // namespace

QByteArrayView THtmlElement::attributeBytes(const char* name) const {
    const lxb_dom_attr_t* attr =
        lxb_dom_element_attr_by_name(lxb_dom_interface_element(const_cast<lxb_dom_node_t*>(node)),
                                     reinterpret_cast<const lxb_char_t*>(name), std::strlen(name));
    return attr ? AttributeValueOf(attr) : QByteArrayView();
}

bool THtmlElement::idAndClass(QByteArrayView& id, QByteArrayView& classes) const {
    const lxb_dom_element_t* element = lxb_dom_interface_element(const_cast<lxb_dom_node_t*>(node));
    id = element->attr_id ? AttributeValueOf(element->attr_id) : QByteArrayView();
    classes = element->attr_class ? AttributeValueOf(element->attr_class) : QByteArrayView();
    // The list holds the id and the class and nothing else when its ends are those two.
    const lxb_dom_attr_t* first = element->first_attr;
    if (!first)
        return false;
    const lxb_dom_attr_t* last = element->last_attr;
    const auto kept = [element](const lxb_dom_attr_t* attr) {
        return attr == element->attr_id || attr == element->attr_class;
    };
    return !(kept(first) && kept(last) && (first == last || first->next == last));
}

namespace {

// A bit for each key asked for: most attributes are ruled out by it without a comparison.
std::uint64_t KeyBit(std::uintptr_t key) {
    return std::uint64_t(1) << ((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 58);
}

} // namespace

std::uint64_t THtmlElement::keyFilter(const std::uintptr_t* keys, size_t count) {
    std::uint64_t filter = 0;
    for (size_t k = 0; k < count; ++k)
        filter |= KeyBit(keys[k]);
    return filter;
}

void THtmlElement::attributesByKey(const std::uintptr_t* keys, size_t count, QByteArrayView* values) const {
    attributesByKey(keys, count, values, keyFilter(keys, count));
}

void THtmlElement::attributesByKey(const std::uintptr_t* keys, size_t count, QByteArrayView* values,
                                   std::uint64_t filter) const {
    for (const lxb_dom_attr_t* attr =
             lxb_dom_interface_element(const_cast<lxb_dom_node_t*>(node))->first_attr;
         attr; attr = attr->next) {
        const std::uintptr_t key = attr->node.local_name;
        if (!(filter & KeyBit(key)))
            continue;
        for (size_t k = 0; k < count; ++k) {
            if (keys[k] == key) {
                values[k] = AttributeValueOf(attr);
                break;
            }
        }
    }
}

std::uintptr_t THtmlDocument::attributeKey(const char* name) const {
    if (!document)
        return 0;
    const lxb_dom_attr_data_t* data =
        lxb_dom_attr_data_by_local_name(lxb_dom_interface_document(document)->attrs,
                                        reinterpret_cast<const lxb_char_t*>(name), std::strlen(name));
    return data ? data->attr_id : 0;
}

std::uintptr_t THtmlDocument::tagKey(const char* name) const {
    if (!document)
        return 0;
    const lxb_tag_data_t* data =
        lxb_tag_data_by_name(lxb_dom_interface_document(document)->tags,
                             reinterpret_cast<const lxb_char_t*>(name), std::strlen(name));
    return data ? data->tag_id : 0;
}

const lxb_dom_attr* THtmlElement::FirstAttribute(const lxb_dom_node* element) {
    return lxb_dom_interface_element(const_cast<lxb_dom_node_t*>(element))->first_attr;
}

const lxb_dom_attr* THtmlElement::NextAttribute(const lxb_dom_attr* attribute) {
    return attribute->next;
}

QByteArrayView THtmlElement::AttributeName(const lxb_dom_attr* attribute) {
    size_t length = 0;
    const lxb_char_t* name = lxb_dom_attr_local_name(attribute, &length);
    return QByteArrayView(reinterpret_cast<const char*>(name), qsizetype(length));
}

QByteArrayView THtmlElement::AttributeValue(const lxb_dom_attr* attribute) {
    return AttributeValueOf(attribute);
}

QString THtmlElement::innerText() const {
    if (IsInsideUnrenderedElement(node))
        return TextContent(node);
    return RenderedInnerText(node);
}

QString THtmlElement::textContent() const {
    return TextContent(node);
}

bool THtmlElement::textContentUtf8(QByteArray& out, qsizetype maxBytes) const {
    return TextContentUtf8(node, out, maxBytes);
}

THtmlDocument::THtmlDocument() = default;

THtmlDocument::~THtmlDocument() {
    clear();
}

void THtmlDocument::clear() {
    allElements.clear();
    parents.clear();
    elementDepths.clear();
    ends.clear();
    storage.clear();
    bodyElement = nullptr;
    if (document)
        lxb_html_document_destroy(document);
    document = nullptr;
    markupCuts = {};
}

void THtmlDocument::write(const QString& html, const TMarkupLimits& limits) {
    // The markup pass follows the tree builder only in outline. Should the tree still stand
    // deeper than the limits allow, the page is parsed again with the depth limit lowered by
    // the excess, at most twice, so that no tree goes far past the limit.
    TMarkupLimits bounds = limits;
    size_t count = 0;
    const QByteArray utf8 = html.toUtf8();
    for (int attempt = 0;; ++attempt) {
        clear();
        QByteArray source = utf8;
        markupCuts = LimitMarkup(source, bounds);
        document = Parse(source);
        count = 0;
        size_t deepest = 0;
        ForEachElement(lxb_dom_interface_node(document), [&](const lxb_dom_node_t*, size_t depth) {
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
    parents.resize(count);
    elementDepths.resize(count);
    ends.resize(count);

    // Parents come before their children in document order, so a parent's element already
    // exists when its children are made; the map from parser node to element is the path of
    // open ancestors. An element's subtree ends where it leaves that path.
    std::vector<std::pair<const lxb_dom_node_t*, int>> open;
    int index = 0;
    ForEachElement(lxb_dom_interface_node(document), [&](const lxb_dom_node_t* node, size_t depth) {
        while (!open.empty() && open.back().first != node->parent) {
            ends[size_t(open.back().second)] = index;
            open.pop_back();
        }
        THtmlElement& element = storage[size_t(index)];
        const int parent = open.empty() ? -1 : open.back().second;
        element.node = node;
        element.parent = parent >= 0 ? &storage[size_t(parent)] : nullptr;
        element.tag = ElementTagName(node);
        element.tagId = node->local_name;
        allElements.push_back(&element);
        parents[size_t(index)] = parent;
        elementDepths[size_t(index)] = int(depth) - 1;
        if (!bodyElement && element.parent && element.parent->parent == nullptr && node->ns == LXB_NS_HTML &&
            (element.tagId == LXB_TAG_BODY || element.tagId == LXB_TAG_FRAMESET))
            bodyElement = &element;
        open.emplace_back(node, index);
        ++index;
    });
    for (const auto& [node, place] : open)
        ends[size_t(place)] = index;
}

QString THtmlDocument::title() const {
    for (const THtmlElement* element : allElements) {
        if (element->tagId != LXB_TAG_TITLE || element->node->ns != LXB_NS_HTML)
            continue;
        // The title's own text children, with ASCII white space stripped and collapsed.
        QByteArray text;
        for (const lxb_dom_node_t* child = element->node->first_child; child; child = child->next) {
            if (child->type != LXB_DOM_NODE_TYPE_TEXT)
                continue;
            const lexbor_str_t& data = lxb_dom_interface_character_data(child)->data;
            text.append(reinterpret_cast<const char*>(data.data), qsizetype(data.length));
        }
        QByteArray collapsed;
        collapsed.reserve(text.size());
        bool space = false;
        for (const char c : std::as_const(text)) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                space = !collapsed.isEmpty();
                continue;
            }
            if (space)
                collapsed += ' ';
            space = false;
            collapsed += c;
        }
        return WithInputErrorsReplaced(QString::fromUtf8(collapsed));
    }
    return QString();
}

const THtmlElement* THtmlDocument::body() const {
    return bodyElement;
}

std::vector<const THtmlElement*> THtmlDocument::tags(const QString& name) const {
    std::vector<const THtmlElement*> found;
    const QByteArray utf8 = name.toUtf8();
    const TTagId wanted = TagIdOf(utf8.constData(), size_t(utf8.size()));
    const QString upper = name.toUpper();
    for (const THtmlElement* element : allElements) {
        if (wanted != kUnknownTag ? element->tagId == wanted : element->tag == upper)
            found.push_back(element);
    }
    return found;
}
