#pragma once

#include <QString>
#include <QStringList>

// The URL encoding applied by both request profiles before a request: the URL is split into
// scheme, host, path, document name, query and fragment; path, document and query are
// percent-encoded over UTF-8 bytes, everything else is assembled again unchanged. "&", "=",
// "?", "/" (and "+" in the query) keep their meaning, so a raw search phrase that carries
// them changes the structure of the query, as the engine query masks expect.
QString EncodeUrl(const QString& url);

// The application/x-www-form-urlencoded body of a form POST: every line is split at its first
// "=", name and value are encoded separately (space -> "+", A-Z a-z 0-9 * - . _ kept, every
// other UTF-8 byte %XX) and joined by "="; the lines are joined by "&".
QByteArray EncodeFormFields(const QStringList& fields);

// One name or value of a form body, encoded as above.
QByteArray EncodeFormComponent(const QString& text);

// A text made safe to stand as one query parameter value (a search phrase in a query mask):
// like the form encoding, but a space becomes %20, so "&", "#", "+", "=" and "%" arrive as
// data (%26 %23 %2B %3D %25) and non-ASCII letters as their UTF-8 escapes.
QString EncodeQueryComponent(const QString& text);
