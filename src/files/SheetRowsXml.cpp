#include "files/SheetRowsXml.h"

#include "files/WorkbookExport.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ResultFields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

template <size_t N> void Put(QByteArray& out, const char (&text)[N]) {
    out.append(text, static_cast<qsizetype>(N - 1));
}

// Writes at `p`, which has room, and returns the end.
template <size_t N> char* Put(char* p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

char* Put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Room a cell may take besides its text: the tags, the reference and the style.
constexpr qsizetype kCellMarkupBytes = 96;
// UTF-8 bytes a text may take per UTF-16 unit, escaped ("_x001F_").
constexpr qsizetype kMaxBytesPerUnit = 7;

// ASCII that needs more than itself: markup, the underscore of Excel's escapes, controls.
constexpr std::array<bool, 128> kSpecialAscii = [] {
    std::array<bool, 128> special{};
    for (int c = 0; c < 0x20; ++c)
        special[c] = true;
    for (const char c : std::string_view("&<>\"_"))
        special[static_cast<size_t>(c)] = true;
    return special;
}();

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

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A link target as a URI, ready for an XML attribute: ASCII that a URI cannot hold, and a "%"
// that starts no escape, is percent-encoded, the rest kept. `length` gets the target's length
// in characters, which Excel limits.
QByteArray LinkTarget(const QString& url, qsizetype& length) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = url.toUtf8();
    QByteArray encoded;
    length = url.size();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto u = static_cast<unsigned char>(c);
        const bool loneEscape =
            c == '%' && !(i + 2 < utf8.size() && std::isxdigit(static_cast<unsigned char>(utf8[i + 1])) &&
                          std::isxdigit(static_cast<unsigned char>(utf8[i + 2])));
        if (u <= 0x20 || u == 0x7f || loneEscape ||
            std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos) {
            encoded += '%';
            encoded += kHex[u >> 4];
            encoded += kHex[u & 0xf];
            length += 2;
        } else {
            encoded += c;
        }
    }
    // A relationship's target is an XML attribute, not a cell: of the markup characters only
    // "&" is left after the encoding above, and Excel's "_xHHHH_" escaping does not apply.
    return encoded.replace("&", "&amp;");
}

// Makes room for `room` more bytes in the stream's buffer and writes the start of sheet row
// `row` there; returns where the row's cells go.
char* BeginRow(TDeflateStream& out, std::string_view row, qsizetype room) {
    QByteArray& xml = out.Buffer();
    const qsizetype start = xml.size();
    xml.resize(start + room);
    char* p = Put(xml.data() + start, "<row r=\"");
    p = Put(p, row);
    return Put(p, "\">");
}

// Ends the row at `p`, trims the room left over and hands the row to the stream.
void EndRow(TDeflateStream& out, char* p) {
    p = Put(p, "</row>");
    QByteArray& xml = out.Buffer();
    xml.resize(p - xml.constData());
    out.Pass();
}

// Writes Excel's letters for the 0-based `column` ("A", ..., "Z", "AA", ...) at `p`; returns the
// end.
char* PutColumnName(char* p, size_t column) {
    char letters[16];
    char* first = letters + sizeof(letters);
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26)
        *--first = static_cast<char>('A' + (n - 1) % 26);
    return Put(p, std::string_view(first, size_t(letters + sizeof(letters) - first)));
}

// An inline string cell, whitespace at either end kept.
char* PutInlineText(char* p, QStringView text) {
    p = Put(p, "\" t=\"inlineStr\"><is>");
    p = IsBlank(text.front()) || IsBlank(text.back()) ? Put(p, "<t xml:space=\"preserve\">") : Put(p, "<t>");
    p = PutXmlText(p, text);
    return Put(p, "</t></is></c>");
}

} // namespace

void WriteCellRow(const QStringList& cells, int sheetRow, qsizetype firstNumber, qsizetype lastNumber,
                  TDeflateStream& out) {
    char digits[16];
    const std::string_view row(
        digits, static_cast<size_t>(std::to_chars(digits, digits + 16, sheetRow).ptr - digits));
    qsizetype room = kCellMarkupBytes * (cells.size() + 1);
    for (const QString& cell : cells)
        room += cell.size() * kMaxBytesPerUnit;
    char* p = BeginRow(out, row, room);
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const QString& cell = cells[c];
        if (cell.isEmpty())
            continue;
        p = Put(p, "<c r=\"");
        p = PutColumnName(p, size_t(c));
        p = Put(p, row);
        bool number = false;
        const double value = c >= firstNumber && c <= lastNumber ? cell.toDouble(&number) : 0;
        if (number && std::isfinite(value)) {
            p = Put(p, "\"><v>");
            p = std::to_chars(p, p + 32, value).ptr;
            p = Put(p, "</v></c>");
        } else {
            p = PutInlineText(p, cell);
        }
    }
    EndRow(out, p);
}

void AppendXmlText(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    out.resize(start + text.size() * kMaxBytesPerUnit);
    out.resize(PutXmlText(out.data() + start, text) - out.constData());
}

char* PutXmlText(char* p, QStringView text) {
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            if (!kSpecialAscii[c]) {
                *p++ = static_cast<char>(c);
                continue;
            }
            switch (c) {
            case u'&':
                p = Put(p, "&amp;");
                break;
            case u'<':
                p = Put(p, "&lt;");
                break;
            case u'>':
                p = Put(p, "&gt;");
                break;
            case u'"':
                p = Put(p, "&quot;");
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
            p = Put(p, "\xEF\xBF\xBD"); // a lone half of a pair: U+FFFD
        } else if (c >= 0xfffe) {
            p = PutExcelEscape(p, c); // not characters in XML
        } else {
            *p++ = static_cast<char>(0xe0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            *p++ = static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return p;
}

TSheetRowsXml::TSheetRowsXml(const TMemTable& table, const std::vector<int>& fields, TSheetRowStyles styles,
                             std::vector<double>& widths)
    : table(table), fields(fields), styles(styles), widths(widths), urlField(FieldIndexOf(TResultField::Url)),
      respCodeField(FieldIndexOf(TResultField::RespCode)) {
    for (size_t c = 0; c < fields.size(); ++c) {
        char name[16];
        columnNames.emplace_back(name, PutColumnName(name, c) - name);
    }
}

void TSheetRowsXml::StartRow(int sheetRow) {
    rowNumber = std::string_view(
        rowDigits, static_cast<size_t>(std::to_chars(rowDigits, rowDigits + 16, sheetRow).ptr - rowDigits));
}

void TSheetRowsXml::WriteHeader(TDeflateStream& out) {
    StartRow(1);
    qsizetype room = kCellMarkupBytes * qsizetype(fields.size() + 1);
    for (const int field : fields)
        room += table.Field(field).name.size() * kMaxBytesPerUnit;
    char* p = BeginRow(out, rowNumber, room);
    for (size_t c = 0; c < fields.size(); ++c) {
        const QString& name = table.Field(fields[c]).name;
        if (!name.isEmpty())
            p = Text(p, c, name, styles.header);
    }
    EndRow(out, p);
}

void TSheetRowsXml::WriteAverages(const QList<TExportAverageRow>& lines, int firstRow, TDeflateStream& out) {
    int sheetRow = firstRow;
    for (const TExportAverageRow& line : lines) {
        StartRow(sheetRow++);
        char* p =
            BeginRow(out, rowNumber,
                     kCellMarkupBytes * qsizetype(fields.size() + 1) + line.label.size() * kMaxBytesPerUnit);
        bool labelled = false;
        for (size_t c = 0; c < fields.size(); ++c) {
            const int averaged = AveragedIndexOf(static_cast<TResultField>(fields[c]));
            const std::optional<qint64> value =
                averaged < 0 ? std::nullopt : line.values[static_cast<size_t>(averaged)];
            if (value) {
                p = Number(p, c, *value, styles.average);
            } else if (averaged < 0 && !labelled && !line.label.isEmpty()) {
                p = Text(p, c, line.label, styles.average);
            } else {
                p = CellStart(p, c, styles.average);
                p = Put(p, "\"/>");
            }
            labelled = labelled || averaged < 0;
        }
        EndRow(out, p);
    }
}

void TSheetRowsXml::Write(const std::vector<int>& rows, int firstRow, TDeflateStream& out) {
    const qsizetype columns = static_cast<qsizetype>(fields.size());
    std::vector<QString> texts(fields.size());
    int sheetRow = firstRow;
    for (const int row : rows) {
        StartRow(sheetRow);
        // The row's texts first, to make room for the longest the row can be in one step.
        qsizetype room = kCellMarkupBytes * (columns + 1);
        for (size_t c = 0; c < fields.size(); ++c) {
            if (table.Field(fields[c]).type == TFieldType::String) {
                texts[c] = table.TextValue(row, fields[c]);
                room += texts[c].size() * kMaxBytesPerUnit;
            }
        }
        char* p = BeginRow(out, rowNumber, room);
        for (size_t c = 0; c < fields.size(); ++c) {
            const int field = fields[c];
            if (table.Field(field).type == TFieldType::String) {
                const QString& text = texts[c];
                if (text.isEmpty())
                    continue; // an empty text leaves its cell empty
                p = field == urlField ? Link(p, c, text) : Text(p, c, text, 0);
            } else if (!table.IsNull(row, field)) {
                const qint32 value = table.IntValue(row, field);
                const bool failed = field == respCodeField && IsFailedResponse(value);
                p = Number(p, c, value, failed ? styles.failed : 0);
            }
        }
        EndRow(out, p);
        ++sheetRow;
    }
}

char* TSheetRowsXml::Ref(char* p, size_t column) const {
    p = Put(p, std::string_view(columnNames[column].constData(),
                                static_cast<size_t>(columnNames[column].size())));
    return Put(p, rowNumber);
}

char* TSheetRowsXml::CellStart(char* p, size_t column, int style) const {
    p = Put(p, "<c r=\"");
    p = Ref(p, column);
    if (style != 0) {
        p = Put(p, "\" s=\"");
        p = std::to_chars(p, p + 16, style).ptr;
    }
    return p;
}

// The exported text fields hold at most 2,048 characters (ResultFields.h), well within the
// 32,767 of a cell.
char* TSheetRowsXml::Text(char* p, size_t column, QStringView text, int style) {
    widths[column] = std::max(widths[column], static_cast<double>(text.size()));
    return PutInlineText(CellStart(p, column, style), text);
}

char* TSheetRowsXml::Number(char* p, size_t column, qint64 value, int style) {
    p = CellStart(p, column, style);
    p = Put(p, "\"><v>");
    char* const digits = p;
    p = std::to_chars(p, p + 24, value).ptr;
    widths[column] = std::max(widths[column], static_cast<double>(p - digits));
    return Put(p, "</v></c>");
}

char* TSheetRowsXml::Link(char* p, size_t column, const QString& url) {
    if (links >= kWorkbookMaxUrlsPerSheet || !IsLinkable(url))
        return Text(p, column, url, 0);
    qsizetype length = 0;
    const QByteArray target = LinkTarget(url, length);
    if (length > kWorkbookMaxUrlLength)
        return Text(p, column, url, 0);
    ++links;
    const QByteArray id = "rId" + QByteArray::number(links);
    Put(hyperlinks, "<hyperlink ref=\"");
    hyperlinks += columnNames[column];
    hyperlinks.append(rowNumber.data(), static_cast<qsizetype>(rowNumber.size()));
    Put(hyperlinks, "\" r:id=\"");
    hyperlinks += id;
    Put(hyperlinks, "\"/>");
    Put(relationships, "<Relationship Id=\"");
    relationships += id;
    Put(relationships, "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                       "hyperlink\" Target=\"");
    relationships += target;
    Put(relationships, "\" TargetMode=\"External\"/>");
    return Text(p, column, url, styles.link);
}

QByteArray TSheetRowsXml::HyperlinksXml() const {
    return links > 0 ? "<hyperlinks>" + hyperlinks + "</hyperlinks>" : QByteArray();
}

QByteArray TSheetRowsXml::RelationshipsXml() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           relationships + "</Relationships>";
}
