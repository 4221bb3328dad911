#include "collect/BodyDecoding.h"

#include "collect/MetaScan.h"

#include <QStringDecoder>

#include <optional>

namespace {

// How far into the page the meta charset is looked for; browsers look at 1024 bytes, but
// real pages often put their meta after long scripts in the head.
constexpr qsizetype MetaScanBytes = 64 * 1024;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The value after "charset" and "=" in a Content-Type text, quoted or up to ";" or a blank.
QByteArray CharsetParameter(const QByteArray& text) {
    const QByteArray lower = text.toLower();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = lower.indexOf("charset", from);
        if (at < 0)
            return {};
        qsizetype pos = at + 7;
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos >= text.size() || text[pos] != '=') {
            from = at + 7;
            continue;
        }
        ++pos;
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
            const char quote = text[pos++];
            const qsizetype close = text.indexOf(quote, pos);
            return close < 0 ? QByteArray() : text.mid(pos, close - pos).trimmed();
        }
        qsizetype end = pos;
        while (end < text.size() && !IsBlank(text[end]) && text[end] != ';')
            ++end;
        return text.mid(pos, end - pos);
    }
}

// A decoder for a charset label, with the label mapping of the web: Latin-1 and ASCII labels
// mean windows-1252. Empty when the label is unknown.
std::optional<QStringDecoder> DecoderFor(QByteArray label) {
    label = label.trimmed().toLower();
    if (label.isEmpty())
        return std::nullopt;
    if (label == "iso-8859-1" || label == "latin1" || label == "iso8859-1" || label == "us-ascii" ||
        label == "ascii" || label == "x-user-defined")
        label = "windows-1252";
    QStringDecoder decoder(label.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return decoder;
}

} // namespace

QByteArray CharsetFromContentType(const QByteArray& contentType) {
    return CharsetParameter(contentType);
}

bool IsHtmlContentType(const QByteArray& contentType) {
    return contentType.trimmed().isEmpty() || contentType.toLower().contains("html");
}

QByteArray CharsetFromMeta(const QByteArray& body) {
    // Every charset the meta may name is ASCII-compatible, so Latin-1 is a safe way to read it.
    const QString head = QString::fromLatin1(body.left(MetaScanBytes));
    QByteArray found;
    ScanMetaTags(head, [&found](const TMetaTag& meta) {
        if (!meta.charset.isEmpty()) {
            found = meta.charset.toLatin1().trimmed();
            return false;
        }
        if (meta.httpEquiv.trimmed().compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0) {
            found = CharsetParameter(meta.content.toLatin1());
            if (!found.isEmpty())
                return false;
        }
        return true;
    });
    // A page that could name UTF-16 in ASCII is not UTF-16.
    if (found.toLower().startsWith("utf-16"))
        found = "utf-8";
    return found;
}

QString DecodeBody(const QByteArray& body, const QByteArray& contentType) {
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(body.constData() + 3, body.size() - 3);
    if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16);
        return utf16(body);
    }
    std::optional<QStringDecoder> decoder = DecoderFor(CharsetFromContentType(contentType));
    if (!decoder && IsHtmlContentType(contentType))
        decoder = DecoderFor(CharsetFromMeta(body));
    if (decoder)
        return decoder->decode(body);

    // Checked before decoding, so that a page in windows-1251 is decoded once, not twice.
    if (QByteArrayView(body).isValidUtf8())
        return QString::fromUtf8(body);
    QStringDecoder cp1251("windows-1251");
    return cp1251.isValid() ? cp1251.decode(body) : QString::fromUtf8(body);
}

bool IsTextBody(QStringView text) {
    constexpr qsizetype kSample = 4096;
    const QStringView sample = text.left(kSample);
    qsizetype binary = 0;
    for (const QChar c : sample) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\f' && u != u'\r' && u != 0x1B)
            ++binary;
    }
    return binary * 100 <= sample.size();
}

QByteArray CutBody(QByteArray body, qsizetype maxBytes) {
    if (maxBytes <= 0 || body.size() <= maxBytes)
        return body;
    qsizetype keep = maxBytes;
    const bool utf16 = body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF");
    if (utf16) {
        keep &= ~qsizetype(1);
    } else {
        // Back to the lead byte of a UTF-8 sequence the cut would split (at most three steps,
        // so that other charsets lose nothing they need).
        for (int step = 0; step < 3 && keep > 0 && (uchar(body[keep]) & 0xC0) == 0x80; ++step)
            --keep;
    }
    body.truncate(keep);
    body.squeeze();
    return body;
}
