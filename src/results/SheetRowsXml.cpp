#include "results/SheetRowsXml.h"

#include "platform/MemTable.h"
#include "results/Averages.h"
#include "results/WorkbookExport.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

template <size_t N> void Put(QByteArray& out, const char (&text)[N]) {
    out.append(text, static_cast<qsizetype>(N - 1));
}

void Put(QByteArray& out, std::string_view text) {
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

// Only web and mail addresses become links: anything else (an "internal:" or "external:"
// reference, a file path) stays text, so a collected URL never points into the workbook or the
// user's disk.
bool IsLinkable(const QString& url) {
    return url.startsWith(u"http://", Qt::CaseInsensitive) ||
           url.startsWith(u"https://", Qt::CaseInsensitive) ||
           url.startsWith(u"ftp://", Qt::CaseInsensitive) || url.startsWith(u"mailto:", Qt::CaseInsensitive);
}

bool IsHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

char* PutExcelEscape(char* p, unsigned code) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *p++ = '_';
    *p++ = 'x';
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = kHex[(code >> shift) & 0xf];
    *p++ = '_';
    return p;
}

char* PutLiteral(char* p, std::string_view text) {
    for (const char c : text)
        *p++ = c;
    return p;
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A link target as a URI: ASCII that a URI cannot hold is percent-encoded, the rest kept.
QByteArray LinkTarget(const QString& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : url.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos) {
            encoded += '%';
            encoded += kHex[u >> 4];
            encoded += kHex[u & 0xf];
        } else {
            encoded += c;
        }
    }
    QByteArray escaped;
    AppendXmlText(escaped, QString::fromUtf8(encoded));
    return escaped;
}

} // namespace

void AppendXmlText(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    // At most seven bytes per UTF-16 unit ("_x001F_").
    out.resize(start + text.size() * 7);
    char* p = out.data() + start;
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            if (c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'_') {
                *p++ = static_cast<char>(c);
                continue;
            }
            switch (c) {
            case u'&':
                p = PutLiteral(p, "&amp;");
                break;
            case u'<':
                p = PutLiteral(p, "&lt;");
                break;
            case u'>':
                p = PutLiteral(p, "&gt;");
                break;
            case u'"':
                p = PutLiteral(p, "&quot;");
                break;
            case u'_':
                // Excel reads "_xHHHH_" as an escape; a literal one keeps its underscore escaped.
                if (i + 6 < n && s[i + 1] == u'x' && IsHex(s[i + 2]) && IsHex(s[i + 3]) && IsHex(s[i + 4]) &&
                    IsHex(s[i + 5]) && s[i + 6] == u'_')
                    p = PutExcelEscape(p, u'_');
                else
                    *p++ = '_';
                break;
            case u'\t':
            case u'\n':
                *p++ = static_cast<char>(c);
                break;
            default: // other control characters, which XML 1.0 cannot hold
                p = PutExcelEscape(p, c);
            }
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xc0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            const char32_t u = QChar::surrogateToUcs4(c, s[++i]);
            *p++ = static_cast<char>(0xf0 | (u >> 18));
            *p++ = static_cast<char>(0x80 | ((u >> 12) & 0x3f));
            *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            *p++ = static_cast<char>(0x80 | (u & 0x3f));
        } else if (QChar::isSurrogate(c)) {
            p = PutLiteral(p, "\xEF\xBF\xBD"); // a lone half of a pair: U+FFFD
        } else if (c >= 0xfffe) {
            p = PutExcelEscape(p, c); // not characters in XML
        } else {
            *p++ = static_cast<char>(0xe0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            *p++ = static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    out.resize(p - out.constData());
}

TSheetRowsXml::TSheetRowsXml(const TMemTable& table, const std::vector<int>& fields, TSheetRowStyles styles,
                             std::vector<double>& widths)
    : table(table), fields(fields), styles(styles), widths(widths), urlField(FieldIndexOf(TResultField::Url)),
      respCodeField(FieldIndexOf(TResultField::RespCode)) {
    for (size_t c = 0; c < fields.size(); ++c) {
        QByteArray name;
        for (size_t n = c + 1; n > 0; n = (n - 1) / 26)
            name.prepend(static_cast<char>('A' + (n - 1) % 26));
        columnNames.push_back(name);
    }
}

void TSheetRowsXml::Write(const std::vector<int>& rows, int firstRow, TDeflateStream& out) {
    int sheetRow = firstRow;
    for (const int row : rows) {
        QByteArray& xml = out.Buffer();
        rowNumber = std::string_view(
            rowDigits,
            static_cast<size_t>(std::to_chars(rowDigits, rowDigits + 16, sheetRow).ptr - rowDigits));
        Put(xml, "<row r=\"");
        Put(xml, rowNumber);
        Put(xml, "\">");
        for (size_t c = 0; c < fields.size(); ++c) {
            const int field = fields[c];
            if (table.Field(field).type == TFieldType::String) {
                const QString text = table.TextValue(row, field);
                if (text.isEmpty())
                    continue; // an empty text leaves its cell empty
                if (field == urlField)
                    Link(xml, c, text);
                else
                    Text(xml, c, text, 0);
            } else if (!table.IsNull(row, field)) {
                const qint32 value = table.IntValue(row, field);
                const bool failed = field == respCodeField && IsFailedResponse(value);
                Number(xml, c, value, failed ? styles.failed : 0);
            }
        }
        Put(xml, "</row>");
        out.Pass();
        ++sheetRow;
    }
}

void TSheetRowsXml::Ref(QByteArray& out, size_t column) const {
    out += columnNames[column];
    Put(out, rowNumber);
}

void TSheetRowsXml::CellStart(QByteArray& out, size_t column, int style) const {
    Put(out, "<c r=\"");
    Ref(out, column);
    if (style != 0) {
        char digits[16];
        Put(out, "\" s=\"");
        out.append(digits, std::to_chars(digits, digits + 16, style).ptr - digits);
    }
}

// The exported text fields hold at most 2,048 characters (ResultFields.h), well within the
// 32,767 of a cell.
void TSheetRowsXml::Text(QByteArray& out, size_t column, QStringView text, int style) {
    widths[column] = std::max(widths[column], static_cast<double>(text.size()));
    CellStart(out, column, style);
    Put(out, "\" t=\"inlineStr\"><is>");
    if (IsBlank(text.front()) || IsBlank(text.back()))
        Put(out, "<t xml:space=\"preserve\">");
    else
        Put(out, "<t>");
    AppendXmlText(out, text);
    Put(out, "</t></is></c>");
}

void TSheetRowsXml::Number(QByteArray& out, size_t column, qint32 value, int style) {
    char digits[16];
    const auto length = static_cast<qsizetype>(std::to_chars(digits, digits + 16, value).ptr - digits);
    widths[column] = std::max(widths[column], static_cast<double>(length));
    CellStart(out, column, style);
    Put(out, "\"><v>");
    out.append(digits, length);
    Put(out, "</v></c>");
}

void TSheetRowsXml::Link(QByteArray& out, size_t column, const QString& url) {
    if (url.size() > kWorkbookMaxUrlLength || links >= kWorkbookMaxUrlsPerSheet || !IsLinkable(url)) {
        Text(out, column, url, 0);
        return;
    }
    ++links;
    const QByteArray id = "rId" + QByteArray::number(links);
    Put(hyperlinks, "<hyperlink ref=\"");
    Ref(hyperlinks, column);
    Put(hyperlinks, "\" r:id=\"");
    hyperlinks += id;
    Put(hyperlinks, "\"/>");
    Put(relationships, "<Relationship Id=\"");
    relationships += id;
    Put(relationships, "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                       "hyperlink\" Target=\"");
    relationships += LinkTarget(url);
    Put(relationships, "\" TargetMode=\"External\"/>");
    Text(out, column, url, styles.link);
}

QByteArray TSheetRowsXml::HyperlinksXml() const {
    return links > 0 ? "<hyperlinks>" + hyperlinks + "</hyperlinks>" : QByteArray();
}

QByteArray TSheetRowsXml::RelationshipsXml() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           relationships + "</Relationships>";
}
