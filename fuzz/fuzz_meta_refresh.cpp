// The meta refresh and charset decoding of a fetched page: the meta scan over arbitrary page
// text, the character reference decoding of the refresh target, and the body decoding with
// whatever charset the Content-Type header and the page name.

#include "FuzzCheck.h"

#include "collect/BodyDecoding.h"
#include "collect/MetaRefresh.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The first line stands for the Content-Type header, the rest for the body.
    const qsizetype newline = bytes.indexOf('\n');
    const QByteArray contentType = newline < 0 ? QByteArray() : bytes.left(newline);
    const QByteArray body = newline < 0 ? bytes : bytes.mid(newline + 1);
    (void)CharsetFromContentType(contentType);
    (void)CharsetFromMeta(body);
    const QString page = DecodeBody(body, contentType);

    if (const std::optional<QString> target = FindRefreshTarget(page))
        FUZZ_CHECK(target->size() <= page.size());

    // Reference decoding never lengthens a text, leaves a text without "&" alone, and undoes
    // the escaping of every "&" as "&amp;".
    const QString text = QString::fromUtf8(bytes);
    const QString decoded = DecodeCharacterReferences(text);
    FUZZ_CHECK(decoded.size() <= text.size());
    if (!text.contains(u'&'))
        FUZZ_CHECK(decoded == text);
    QString escaped = text;
    escaped.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
    FUZZ_CHECK(DecodeCharacterReferences(escaped) == text);
    return 0;
}
