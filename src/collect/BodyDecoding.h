#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The charset a Content-Type header declares ("text/html; charset=koi8-r" -> "koi8-r"),
// empty when it declares none.
QByteArray CharsetFromContentType(const QByteArray& contentType);

// The charset an HTML page declares in a meta element (charset="..." or an http-equiv
// Content-Type), looked for in its first bytes; empty when none.
QByteArray CharsetFromMeta(const QByteArray& body);

// Whether a response with this Content-Type is an HTML page (no type at all counts as one).
bool IsHtmlContentType(const QByteArray& contentType);

// Decodes a GET body: a byte-order mark decides first; then the charset of the Content-Type
// header; then, for an HTML page, the meta charset; then UTF-8 when the bytes are valid
// UTF-8, else windows-1251 (the legacy default of Russian-language browsers). An unknown
// charset name falls through to the next source instead of failing.
QString DecodeBody(const QByteArray& body, const QByteArray& contentType);

// Whether a decoded body reads as text. Binary data (compressed bytes sent without their
// Content-Encoding, an image, a file padded with NULs) decodes, in any charset that keeps
// ASCII, to control characters that no text has: U+0000 to U+0008, U+000B, U+000E to U+001A
// and U+001C to U+001F. A body is text when at most 1 in 100 of its first 4,096 characters
// are such, so that a stray one in a real page does not fail it.
bool IsTextBody(QStringView text);

// `body` cut to at most `maxBytes` bytes (no cut when it is not longer or `maxBytes` is 0 or
// less), without splitting a UTF-8 sequence or a UTF-16 code unit; the buffer is given back
// to the system when cut.
QByteArray CutBody(QByteArray body, qsizetype maxBytes);
