#include "collect/UrlEncoding.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void AppendEscape(QByteArray& out, unsigned char byte) {
    out.append('%');
    out.append(HexDigits[byte >> 4]);
    out.append(HexDigits[byte & 0x0F]);
}

// The characters that the path, document name and query encoding replaces, besides control
// characters, space and non-ASCII bytes.
bool IsUnsafeUrlChar(unsigned char c, bool encodePlus) {
    switch (c) {
    case '*':
    case '<':
    case '>':
    case '#':
    case '"':
    case '{':
    case '}':
    case '|':
    case '\\':
    case '^':
    case '[':
    case ']':
    case '`':
        return true;
    case '+':
        return encodePlus;
    default:
        return c <= 32 || c >= 128;
    }
}

// Percent-encodes one part of a URL. A "%" that already starts an escape is kept, so an
// URL that arrives half-encoded is not encoded twice.
void EncodeUrlPart(QByteArray& out, const QString& part, bool encodePlus) {
    const QByteArray bytes = part.toUtf8();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '%') {
            if (i + 2 < n && IsHexDigit(bytes[i + 1]) && IsHexDigit(bytes[i + 2]))
                out.append('%');
            else
                AppendEscape(out, c);
        } else if (IsUnsafeUrlChar(c, encodePlus)) {
            AppendEscape(out, c);
        } else {
            out.append(static_cast<char>(c));
        }
    }
}

// Form encoding of one component; `space` is what a space becomes.
QByteArray EncodeComponent(const QString& text, const char* space) {
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_')
            out.append(ch);
        else if (c == ' ')
            out.append(space);
        else
            AppendEscape(out, c);
    }
    return out;
}

} // namespace

QString EncodeUrl(const QString& url) {
    // Fragment first: a "#" anywhere ends the query (a phrase with "#" cuts the query short).
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    const QString beforeFragment = hash < 0 ? url : url.left(hash);
    const qsizetype question = beforeFragment.indexOf(QLatin1Char('?'));
    const QString beforeQuery = question < 0 ? beforeFragment : beforeFragment.left(question);

    // Scheme and authority ("http://host:port") stay as written.
    qsizetype pathStart = 0;
    const qsizetype schemeEnd = beforeQuery.indexOf(QLatin1String("://"));
    if (schemeEnd > 0) {
        const qsizetype slash = beforeQuery.indexOf(QLatin1Char('/'), schemeEnd + 3);
        pathStart = slash < 0 ? beforeQuery.size() : slash;
    }
    // Path up to its last "/", then the document name; both get the same encoding.
    const qsizetype lastSlash = beforeQuery.lastIndexOf(QLatin1Char('/'));
    const qsizetype documentStart = lastSlash < pathStart ? pathStart : lastSlash + 1;

    QByteArray encoded;
    encoded.reserve(url.size() * 3 / 2 + 16);
    EncodeUrlPart(encoded, beforeQuery.mid(pathStart, documentStart - pathStart), true);
    EncodeUrlPart(encoded, beforeQuery.mid(documentStart), true);
    if (question >= 0) {
        encoded.append('?');
        EncodeUrlPart(encoded, beforeFragment.mid(question + 1), false);
    }
    QString result = beforeQuery.left(pathStart) + QString::fromLatin1(encoded);
    if (hash >= 0)
        result += url.mid(hash);
    return result;
}

QByteArray EncodeFormComponent(const QString& text) {
    return EncodeComponent(text, "+");
}

QByteArray EncodeFormFields(const QStringList& fields) {
    QByteArray body;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& line = fields[i];
        if (i > 0)
            body.append('&');
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            body.append(EncodeFormComponent(line));
            continue;
        }
        body.append(EncodeFormComponent(line.left(eq)));
        body.append('=');
        body.append(EncodeFormComponent(line.mid(eq + 1)));
    }
    return body;
}

QString EncodeQueryComponent(const QString& text) {
    return QString::fromLatin1(EncodeComponent(text, "%20"));
}
