#include "platform/html/InnerText.h"

#include "platform/html/HtmlTags.h"

#include <lexbor/dom/dom.h>
#include <lexbor/html/html.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// The layouts by name: this file speaks of little else.
using enum TTextLayout;

// What a layout depends on beyond an element's tag: the numbers this document gave the
// attributes and foreign tag names that matter (0 when no element of the page has one).
struct TLayoutNames {
    explicit TLayoutNames(const lxb_dom_node_t* node) {
        lxb_dom_document_t* document = node->owner_document;
        hidden = AttributeId(document, "hidden");
        open = AttributeId(document, "open");
        svgText = lxb_tag_id_by_name_noi(document->tags, reinterpret_cast<const lxb_char_t*>("text"), 4);
        annotation =
            lxb_tag_id_by_name_noi(document->tags, reinterpret_cast<const lxb_char_t*>("annotation"), 10);
    }

    static std::uintptr_t AttributeId(lxb_dom_document_t* document, const char* name) {
        const lxb_dom_attr_data_t* data = lxb_dom_attr_data_by_local_name(
            document->attrs, reinterpret_cast<const lxb_char_t*>(name), std::strlen(name));
        return data ? data->attr_id : 0;
    }

    std::uintptr_t hidden = 0;
    std::uintptr_t open = 0;
    std::uintptr_t svgText = 0;
    std::uintptr_t annotation = 0;
};

bool HasAttribute(const lxb_dom_node_t* node, std::uintptr_t id) {
    if (id == 0)
        return false;
    for (const lxb_dom_attr_t* attr = lxb_dom_interface_element(node)->first_attr; attr; attr = attr->next)
        if (attr->node.local_name == id)
            return true;
    return false;
}

// Layout inside SVG and MathML, as browsers render them: SVG shows text only in its text
// elements (and HTML in foreignObject); MathML shows its tokens one per line.
TTextLayout ForeignLayoutOf(const lxb_dom_node_t* node, const TLayoutNames& names) {
    const std::uintptr_t tag = node->local_name;
    if (node->ns == LXB_NS_SVG) {
        if (tag == LXB_TAG_SVG)
            return Foreign;
        if (tag == LXB_TAG_FOREIGNOBJECT || (names.svgText != 0 && tag == names.svgText))
            return ForeignText;
        return Inline;
    }
    switch (tag) {
    case LXB_TAG_MI:
    case LXB_TAG_MO:
    case LXB_TAG_MN:
    case LXB_TAG_MS:
    case LXB_TAG_MTEXT:
        return Block;
    case LXB_TAG_ANNOTATION_XML:
        return Unrendered;
    default:
        return names.annotation != 0 && tag == names.annotation ? Unrendered : Inline;
    }
}

// The layout of one element, attributes that hide it included.
TTextLayout LayoutOf(const lxb_dom_node_t* node, const TLayoutNames& names) {
    if (node->ns != LXB_NS_HTML)
        return ForeignLayoutOf(node, names);
    if (lxb_dom_interface_element(node)->first_attr && HasAttribute(node, names.hidden))
        return Unrendered;
    switch (node->local_name) {
    case LXB_TAG_DETAILS:
        return HasAttribute(node, names.open) ? Block : ClosedDetails;
    case LXB_TAG_DIALOG:
        return HasAttribute(node, names.open) ? Block : Unrendered;
    default:
        return HtmlTag(node->local_name).layout;
    }
}

bool IsElement(const lxb_dom_node_t* node) {
    return node->type == LXB_DOM_NODE_TYPE_ELEMENT;
}

bool IsText(const lxb_dom_node_t* node) {
    return node->type == LXB_DOM_NODE_TYPE_TEXT || node->type == LXB_DOM_NODE_TYPE_CDATA_SECTION;
}

bool HasTag(const lxb_dom_node_t* node, std::uintptr_t tag) {
    return IsElement(node) && node->local_name == tag;
}

// Whether another rendered element with one of the tags follows `node` among its siblings.
bool FollowedBySibling(const lxb_dom_node_t* node, std::uintptr_t a, std::uintptr_t b,
                       const TLayoutNames& names) {
    for (const lxb_dom_node_t* sibling = node->next; sibling; sibling = sibling->next)
        if ((HasTag(sibling, a) || HasTag(sibling, b)) && LayoutOf(sibling, names) != Unrendered)
            return true;
    return false;
}

bool IsRowGroup(const lxb_dom_node_t* node) {
    return HasTag(node, LXB_TAG_TBODY) || HasTag(node, LXB_TAG_THEAD) || HasTag(node, LXB_TAG_TFOOT);
}

// Whether a table row is followed by another row of the same table (in this row group or a
// later one).
bool FollowedByRow(const lxb_dom_node_t* row, const TLayoutNames& names) {
    if (FollowedBySibling(row, LXB_TAG_TR, LXB_TAG_TR, names))
        return true;
    const lxb_dom_node_t* group = row->parent;
    if (!group || !IsRowGroup(group))
        return false;
    const lxb_dom_node_t* table = group->parent;
    if (!table || !IsElement(table))
        return false;
    for (const lxb_dom_node_t* next = group->next; next; next = next->next) {
        if (HasTag(next, LXB_TAG_TR))
            return true;
        if (IsRowGroup(next)) {
            for (const lxb_dom_node_t* child = next->first_child; child; child = child->next)
                if (HasTag(child, LXB_TAG_TR))
                    return true;
        }
    }
    return false;
}

// Writes innerText in one pass into one buffer. Required line breaks and collapsible spaces
// are held back until the next visible character, so that runs of them collapse and those
// at the start and end of the text vanish.
class TInnerTextWriter final {
public:
    explicit TInnerTextWriter(qsizetype sizeHint) { out.reserve(sizeHint); }

    void RequireBreaks(int count) {
        pendingBreaks = std::max(pendingBreaks, count);
        pendingSpace = false;
        lineStart = true;
    }

    // A line feed of a br or a table row, or the tab after a table cell: a collapsible
    // space before it goes, and the next line starts fresh.
    void Literal(char16_t c) {
        pendingSpace = false;
        Flush();
        if (c == u'\n')
            out.append(u"\r\n");
        else
            out.append(QChar(c));
        lineStart = true;
    }

    void Text(const char* utf8, size_t length, bool preserve) {
        const auto* p = reinterpret_cast<const unsigned char*>(utf8);
        const unsigned char* end = p + length;
        while (p < end) {
            const unsigned char c = *p;
            if (c < 0x80) {
                ++p;
                if (IsInputStreamError(c)) {
                    Visible(char16_t(0xFFFD));
                    continue;
                }
                if (preserve) {
                    if (c == '\n') {
                        Flush();
                        out.append(u"\r\n");
                        lineStart = true;
                    } else {
                        Visible(char16_t(c));
                    }
                } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
                    if (!lineStart)
                        pendingSpace = true;
                } else {
                    Visible(char16_t(c));
                }
                continue;
            }
            // The parser's text is UTF-8, but not always valid: a numeric character reference
            // too large for its arithmetic ("&#xD280FFFFFFFF0;") leaves a lone lead byte at the
            // end of a text. A sequence cut short or malformed becomes U+FFFD, as a decoder
            // does, and nothing is read past the text.
            const qsizetype need = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2);
            bool valid = c >= 0xC2 && c <= 0xF4 && end - p >= need;
            for (qsizetype k = 1; valid && k < need; ++k)
                valid = (p[k] & 0xC0) == 0x80;
            if (!valid) {
                ++p;
                Visible(char16_t(0xFFFD));
                continue;
            }
            char32_t cp;
            if (need == 2) {
                cp = char32_t(c & 0x1F) << 6 | (p[1] & 0x3F);
            } else if (need == 3) {
                cp = char32_t(c & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            } else {
                cp = char32_t(c & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
                     (p[3] & 0x3F);
            }
            p += need;
            if (IsInputStreamError(cp)) {
                Visible(char16_t(0xFFFD));
                continue;
            }
            if (cp >= 0x10000) {
                Visible(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
                out.append(QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))));
            } else {
                Visible(char16_t(cp));
            }
        }
    }

    QString Take() {
        // The buffer was sized for the markup; keep only what the text needs.
        if (out.capacity() > out.size() + out.size() / 4 + 64)
            out.squeeze();
        return std::move(out);
    }

private:
    void Flush() {
        if (pendingBreaks > 0) {
            if (!out.isEmpty())
                for (int i = 0; i < pendingBreaks; ++i)
                    out.append(u"\r\n");
            pendingBreaks = 0;
        }
        if (pendingSpace) {
            out.append(QChar(u' '));
            pendingSpace = false;
        }
    }

    void Visible(char16_t c) {
        Flush();
        out.append(QChar(c));
        lineStart = false;
    }

    QString out;
    int pendingBreaks = 0;
    bool pendingSpace = false;
    bool lineStart = true;
};

struct TFrame {
    const lxb_dom_node_t* node;
    const lxb_dom_node_t* next; // the next child to visit
    TTextLayout layout;
    bool showsText;   // false inside an SVG image outside its text elements
    bool summarySeen; // a closed details element shows its first summary only
};

void AppendText(const lxb_dom_node_t* node, QByteArray& out) {
    const lexbor_str_t& data = lxb_dom_interface_character_data(node)->data;
    out.append(reinterpret_cast<const char*>(data.data), qsizetype(data.length));
}

} // namespace

bool IsInsideUnrenderedElement(const lxb_dom_node* element) {
    const TLayoutNames names(element);
    for (const lxb_dom_node_t* node = element; node && IsElement(node); node = node->parent)
        if (LayoutOf(node, names) == Unrendered)
            return true;
    return false;
}

QString WithInputErrorsReplaced(QString text) {
    qsizetype first = 0;
    const qsizetype size = text.size();
    const QChar* units = text.constData();
    const auto errorAt = [&](qsizetype i, qsizetype& length) {
        const char16_t c = units[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && units[i + 1].isLowSurrogate()) {
            length = 2;
            return IsInputStreamError(QChar::surrogateToUcs4(c, units[i + 1].unicode()));
        }
        length = 1;
        return IsInputStreamError(c);
    };
    qsizetype length = 1;
    while (first < size && !errorAt(first, length))
        first += length;
    if (first == size)
        return text;
    QString replaced;
    replaced.reserve(size);
    replaced.append(units, first);
    for (qsizetype i = first; i < size; i += length) {
        if (errorAt(i, length))
            replaced.append(QChar(char16_t(0xFFFD)));
        else
            replaced.append(units + i, length);
    }
    return replaced;
}

bool TextContentUtf8(const lxb_dom_node* element, QByteArray& out, qsizetype maxBytes) {
    // In document order, without recursion: an unrendered subtree may nest deeply too.
    out.clear();
    const lxb_dom_node_t* node = element->first_child;
    while (node) {
        if (IsText(node)) {
            AppendText(node, out);
            if (out.size() > maxBytes)
                return false;
        }
        if (IsElement(node) && node->first_child) {
            node = node->first_child;
            continue;
        }
        while (node != element && !node->next)
            node = node->parent;
        if (node == element)
            break;
        node = node->next;
    }
    return true;
}

QString TextContent(const lxb_dom_node* element) {
    QByteArray text;
    TextContentUtf8(element, text, std::numeric_limits<qsizetype>::max());
    return WithInputErrorsReplaced(QString::fromUtf8(text));
}

QString RenderedInnerText(const lxb_dom_node* element) {
    const TLayoutNames names(element);
    TInnerTextWriter writer(256);
    // An explicit stack: pages nest deeply enough to make recursion a risk.
    std::vector<TFrame> stack;
    stack.reserve(64);
    stack.push_back({element, element->first_child, Inline, true, false});
    int preserveDepth = 0;
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (const lxb_dom_node_t* child = frame.next) {
            frame.next = child->next;
            if (frame.layout == ClosedDetails) {
                if (frame.summarySeen || !HasTag(child, LXB_TAG_SUMMARY))
                    continue;
                frame.summarySeen = true;
            }
            if (IsText(child)) {
                if (frame.showsText) {
                    const lexbor_str_t& data = lxb_dom_interface_character_data(child)->data;
                    writer.Text(reinterpret_cast<const char*>(data.data), data.length, preserveDepth > 0);
                }
                continue;
            }
            if (!IsElement(child))
                continue;
            const TTextLayout layout = LayoutOf(child, names);
            if (layout == Unrendered)
                continue;
            if (layout == LineBreak) {
                writer.Literal(u'\n');
                continue;
            }
            if (layout == Block || layout == Preformatted || layout == ClosedDetails || layout == ForeignText)
                writer.RequireBreaks(1);
            else if (layout == Paragraph)
                writer.RequireBreaks(2);
            if (layout == Preformatted)
                ++preserveDepth;
            const bool showsText = layout == Foreign ? false : layout == ForeignText ? true : frame.showsText;
            stack.push_back({child, child->first_child, layout, showsText, false});
            continue;
        }
        // All children done: what the element adds after them.
        const lxb_dom_node_t* node = frame.node;
        const TTextLayout layout = frame.layout;
        stack.pop_back();
        if (stack.empty())
            break;
        switch (layout) {
        case Block:
        case ClosedDetails:
        case ForeignText:
            writer.RequireBreaks(1);
            break;
        case Preformatted:
            --preserveDepth;
            writer.RequireBreaks(1);
            break;
        case Paragraph:
            writer.RequireBreaks(2);
            break;
        case TableCell:
            if (FollowedBySibling(node, LXB_TAG_TD, LXB_TAG_TH, names))
                writer.Literal(u'\t');
            break;
        case TableRow:
            if (FollowedByRow(node, names))
                writer.Literal(u'\n');
            break;
        default:
            break;
        }
    }
    return writer.Take();
}
