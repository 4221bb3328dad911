// The URL encoding of both request profiles and the form encoding of PostForm over arbitrary
// text (a search phrase, a link taken from a page, a text sent to the semantic service).

#include "FuzzCheck.h"

#include "collect/UrlEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1; // the encoders write upper-case digits only
}

// Undoes a form or query component encoding; checks that only the allowed bytes appear.
QByteArray DecodeComponent(const QByteArray& encoded, bool plusIsSpace) {
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            FUZZ_CHECK(i + 2 < encoded.size());
            const int hi = HexValue(encoded[i + 1]);
            const int lo = HexValue(encoded[i + 2]);
            FUZZ_CHECK(hi >= 0 && lo >= 0);
            out.append(char(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.append(' ');
        } else {
            FUZZ_CHECK((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '*' || c == '-' || c == '.' || c == '_');
            out.append(c);
        }
    }
    return out;
}

// The part of an encoded URL after its authority and before its fragment holds no byte that
// needs encoding.
void CheckEncodedUrl(const QString& encoded) {
    const qsizetype hash = encoded.indexOf(u'#');
    const QString beforeFragment = hash < 0 ? encoded : encoded.left(hash);
    const qsizetype schemeEnd = beforeFragment.indexOf(QLatin1String("://"));
    qsizetype from = 0;
    if (schemeEnd > 0) {
        const qsizetype question = beforeFragment.indexOf(u'?');
        const qsizetype slash = beforeFragment.indexOf(u'/', schemeEnd + 3);
        from = slash < 0 || (question >= 0 && question < slash) ? beforeFragment.size() : slash;
        if (question >= 0 && question < from)
            from = question;
    }
    for (qsizetype i = from; i < beforeFragment.size(); ++i) {
        const char16_t c = beforeFragment[i].unicode();
        FUZZ_CHECK(c > 32 && c < 128);
        FUZZ_CHECK(!QStringView(u"<>\"{}|\\^[]`*").contains(QChar(c)));
        if (c == u'%') {
            FUZZ_CHECK(i + 2 < beforeFragment.size());
            FUZZ_CHECK(isxdigit(beforeFragment[i + 1].unicode()) &&
                       isxdigit(beforeFragment[i + 2].unicode()));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    // Form and query components round-trip to the text's UTF-8 bytes.
    FUZZ_CHECK(DecodeComponent(EncodeFormComponent(text), true) == text.toUtf8());
    const QByteArray query = EncodeQueryComponent(text).toLatin1();
    FUZZ_CHECK(DecodeComponent(query, false) == text.toUtf8());

    // A form body: one field per line; each value keeps everything after its first "=".
    const QStringList lines = text.split(u'\n');
    const QByteArray body = EncodeFormFields(lines);
    const QList<QByteArray> fields = body.split('&');
    FUZZ_CHECK(fields.size() == lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        const qsizetype encodedEq = fields[i].indexOf('=');
        FUZZ_CHECK((eq < 0) == (encodedEq < 0));
        if (eq >= 0) {
            FUZZ_CHECK(DecodeComponent(fields[i].left(encodedEq), true) == lines[i].left(eq).toUtf8());
            FUZZ_CHECK(DecodeComponent(fields[i].mid(encodedEq + 1), true) == lines[i].mid(eq + 1).toUtf8());
        }
    }

    // The URL encoding leaves nothing unsafe behind, and encoding twice changes nothing: a
    // "%" that starts an escape is kept.
    const QString url = EncodeUrl(text);
    CheckEncodedUrl(url);
    FUZZ_CHECK(EncodeUrl(url) == url);
    return 0;
}
