#include "platform/html/InnerText.h"

#include "platform/html/HtmlTags.h"

#include <gumbo.h>

#include <cstring>
#include <vector>

namespace {

// The layouts by name: this file speaks of little else.
using enum TTextLayout;

const GumboAttribute* FindAttribute(const GumboElement& element, const char* name) {
    // The parser lower-cases attribute names of HTML elements.
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attr = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        if (std::strcmp(attr->name, name) == 0)
            return attr;
    }
    return nullptr;
}

// The written name of an element the parser does not know (SVG text, dialog, ...).
QByteArray UnknownTagName(const GumboElement& element) {
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return QByteArray(name.data, qsizetype(name.length)).toLower();
}

// Layout inside SVG and MathML, as browsers render them: SVG shows text only in its text
// elements (and HTML in foreignObject); MathML shows its tokens one per line.
TTextLayout ForeignLayoutOf(const GumboElement& element) {
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
        if (element.tag == GUMBO_TAG_SVG)
            return Foreign;
        if (element.tag == GUMBO_TAG_FOREIGNOBJECT)
            return ForeignText;
        if (element.tag == GUMBO_TAG_UNKNOWN && UnknownTagName(element) == "text")
            return ForeignText;
        return Inline;
    }
    switch (element.tag) {
    case GUMBO_TAG_MI:
    case GUMBO_TAG_MO:
    case GUMBO_TAG_MN:
    case GUMBO_TAG_MS:
    case GUMBO_TAG_MTEXT:
        return Block;
    case GUMBO_TAG_ANNOTATION_XML:
        return Unrendered;
    default:
        return element.tag == GUMBO_TAG_UNKNOWN && UnknownTagName(element) == "annotation" ? Unrendered
                                                                                           : Inline;
    }
}

// The layout of one element, attributes that hide it included.
TTextLayout LayoutOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_TEMPLATE)
        return Unrendered;
    const GumboElement& element = node->v.element;
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return ForeignLayoutOf(element);
    const bool hasAttributes = element.attributes.length != 0;
    if (hasAttributes && FindAttribute(element, "hidden"))
        return Unrendered;
    if (element.tag == GUMBO_TAG_DETAILS)
        return hasAttributes && FindAttribute(element, "open") ? Block : ClosedDetails;
    if (element.tag == GUMBO_TAG_UNKNOWN) {
        const QByteArray name = UnknownTagName(element);
        if (name == "dialog")
            return hasAttributes && FindAttribute(element, "open") ? Block : Unrendered;
        if (name == "search")
            return Block;
    }
    return HtmlTag(element.tag).layout;
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool HasTag(const GumboNode* node, GumboTag tag) {
    return IsElement(node) && node->v.element.tag == tag;
}

// Whether another rendered element with one of the tags follows `node` among its siblings.
bool FollowedBySibling(const GumboNode* node, GumboTag a, GumboTag b) {
    const GumboNode* parent = node->parent;
    if (!parent || !IsElement(parent))
        return false;
    const GumboVector& siblings = parent->v.element.children;
    for (unsigned i = node->index_within_parent + 1; i < siblings.length; ++i) {
        const auto* sibling = static_cast<const GumboNode*>(siblings.data[i]);
        if ((HasTag(sibling, a) || HasTag(sibling, b)) && LayoutOf(sibling) != Unrendered)
            return true;
    }
    return false;
}

// Whether a table row is followed by another row of the same table (in this row group or a
// later one).
bool FollowedByRow(const GumboNode* row) {
    if (FollowedBySibling(row, GUMBO_TAG_TR, GUMBO_TAG_TR))
        return true;
    const GumboNode* group = row->parent;
    if (!group ||
        !(HasTag(group, GUMBO_TAG_TBODY) || HasTag(group, GUMBO_TAG_THEAD) || HasTag(group, GUMBO_TAG_TFOOT)))
        return false;
    const GumboNode* table = group->parent;
    if (!table || !IsElement(table))
        return false;
    const GumboVector& groups = table->v.element.children;
    for (unsigned i = group->index_within_parent + 1; i < groups.length; ++i) {
        const auto* next = static_cast<const GumboNode*>(groups.data[i]);
        if (HasTag(next, GUMBO_TAG_TR))
            return true;
        if (HasTag(next, GUMBO_TAG_TBODY) || HasTag(next, GUMBO_TAG_THEAD) || HasTag(next, GUMBO_TAG_TFOOT)) {
            const GumboVector& rows = next->v.element.children;
            for (unsigned j = 0; j < rows.length; ++j)
                if (HasTag(static_cast<const GumboNode*>(rows.data[j]), GUMBO_TAG_TR))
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
    const GumboNode* node;
    unsigned next; // index of the next child to visit
    TTextLayout layout;
    bool showsText;   // false inside an SVG image outside its text elements
    bool summarySeen; // a closed details element shows its first summary only
};

void CollectTextContent(const GumboNode* node, QByteArray& out) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
        node->type == GUMBO_NODE_CDATA) {
        out.append(node->v.text.text);
        return;
    }
    if (!IsElement(node))
        return;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        CollectTextContent(static_cast<const GumboNode*>(children.data[i]), out);
}

} // namespace

bool IsInsideUnrenderedElement(const GumboInternalNode* element) {
    for (const GumboNode* node = element; node && IsElement(node); node = node->parent)
        if (LayoutOf(node) == Unrendered)
            return true;
    return false;
}

QString TextContent(const GumboInternalNode* element) {
    QByteArray text;
    CollectTextContent(element, text);
    return QString::fromUtf8(text);
}

QString RenderedInnerText(const GumboInternalNode* element, qsizetype sizeHint) {
    TInnerTextWriter writer(sizeHint);
    // An explicit stack: pages nest deeply enough to make recursion a risk.
    std::vector<TFrame> stack;
    stack.reserve(64);
    stack.push_back({element, 0, Inline, true, false});
    int preserveDepth = 0;
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        const GumboVector& children = frame.node->v.element.children;
        if (frame.next < children.length) {
            const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
            if (frame.layout == ClosedDetails) {
                if (frame.summarySeen || !HasTag(child, GUMBO_TAG_SUMMARY))
                    continue;
                frame.summarySeen = true;
            }
            switch (child->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                if (frame.showsText)
                    writer.Text(child->v.text.text, std::strlen(child->v.text.text), preserveDepth > 0);
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const TTextLayout layout = LayoutOf(child);
                if (layout == Unrendered)
                    break;
                if (layout == LineBreak) {
                    writer.Literal(u'\n');
                    break;
                }
                if (layout == Block || layout == Preformatted || layout == ClosedDetails ||
                    layout == ForeignText)
                    writer.RequireBreaks(1);
                else if (layout == Paragraph)
                    writer.RequireBreaks(2);
                if (layout == Preformatted)
                    ++preserveDepth;
                const bool showsText = layout == Foreign       ? false
                                       : layout == ForeignText ? true
                                                               : frame.showsText;
                stack.push_back({child, 0, layout, showsText, false});
                break;
            }
            default:
                break;
            }
            continue;
        }
        // All children done: what the element adds after them.
        const GumboNode* node = frame.node;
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
            if (FollowedBySibling(node, GUMBO_TAG_TD, GUMBO_TAG_TH))
                writer.Literal(u'\t');
            break;
        case TableRow:
            if (FollowedByRow(node))
                writer.Literal(u'\n');
            break;
        default:
            break;
        }
    }
    return writer.Take();
}
