#include "collect/MetaRefresh.h"

#include "collect/MetaScan.h"

namespace {

// A numeric reference's code point as browsers map it: zero, surrogates and values past
// Unicode become U+FFFD.
char32_t SanitisedCodePoint(char32_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return value;
}

// Tries to decode the reference at `pos` (an "&"); on success appends it and returns the
// position after it, otherwise returns `pos`.
qsizetype DecodeOneReference(QStringView text, qsizetype pos, QString& out) {
    const qsizetype n = text.size();
    if (pos + 1 < n && text[pos + 1] == u'#') {
        qsizetype i = pos + 2;
        const bool hex = i < n && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        char32_t value = 0;
        while (i < n) {
            const char16_t c = text[i].unicode();
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            if (digit < 0)
                break;
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
            ++i;
        }
        if (i == digitsStart)
            return pos;
        if (i < n && text[i] == u';')
            ++i;
        const char32_t cp = SanitisedCodePoint(value);
        out += QString::fromUcs4(&cp, 1);
        return i;
    }
    static const struct {
        QLatin1String name;
        QChar value;
    } named[] = {{QLatin1String("amp;"), u'&'},
                 {QLatin1String("lt;"), u'<'},
                 {QLatin1String("gt;"), u'>'},
                 {QLatin1String("quot;"), u'"'},
                 {QLatin1String("apos;"), u'\''}};
    for (const auto& ref : named) {
        if (text.mid(pos + 1, ref.name.size()) == ref.name) {
            out += ref.value;
            return pos + 1 + ref.name.size();
        }
    }
    return pos;
}

QStringView StripQuotes(QStringView text) {
    text = text.trimmed();
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

} // namespace

QString DecodeCharacterReferences(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(u'&', pos);
        if (amp < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, amp - pos);
        const qsizetype next = DecodeOneReference(text, amp, out);
        if (next == amp) {
            out += u'&';
            pos = amp + 1;
        } else {
            pos = next;
        }
    }
    return out;
}

std::optional<QString> FindRefreshTarget(QStringView html) {
    std::optional<QString> target;
    ScanMetaTags(html, [&target](const TMetaTag& meta) {
        if (meta.httpEquiv.trimmed().compare(QLatin1String("refresh"), Qt::CaseInsensitive) != 0)
            return true;
        const qsizetype semicolon = meta.content.indexOf(u';');
        if (semicolon < 0 || meta.content.mid(semicolon + 1).trimmed().isEmpty())
            return true;
        const qsizetype eq = meta.content.indexOf(u'=');
        const QStringView raw = eq < 0 ? QStringView() : meta.content.mid(eq + 1);
        target = StripQuotes(DecodeCharacterReferences(raw)).toString();
        return false;
    });
    return target;
}
