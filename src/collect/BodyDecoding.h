#pragma once

#include <QByteArray>
#include <QString>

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
