#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The secrets of the settings, in every form in which the program sends them (as is,
// percent-encoded, form-encoded, the base64 of a Basic login:password pair), kept so that no
// text on its way to the log shows one: TLogData masks every message with them, and the log
// feeds the window, the log file and the run history. The owners of secrets (an engine's
// source settings, the semantic client's digest) register their forms; the platform never
// reads config.ini itself. Thread-safe.
//
// A form is also found where a peer wrote it back escaped, any of its characters in any of
// these ways, mixed as they come: JSON's escapes ("\/", "\u0026", "\u002F", "\"", "\\"), and
// HTML's character references, numeric ("&#38;", "&#x26;") or named ("&amp;", "&sol;",
// "&equals;" and the other names of ASCII punctuation).

// Replaces the forms registered by `owner` with `forms` (empty ones are ignored; an empty
// list forgets the owner's).
void SetSecretForms(const QString& owner, const QStringList& forms);

// `text` with every registered form replaced by "***".
QString MaskRegisteredSecrets(const QString& text);

// `text` with each of `forms` replaced by "***", the longest first, so that a form that
// holds another is masked whole.
QString MaskForms(QString text, QStringList forms);

// The same for the raw bytes of an answer in UTF-8 or another charset that writes ASCII as
// ASCII: the forms are looked for as UTF-8, and every other byte stays as it was.
QByteArray MaskFormsInBytes(const QByteArray& bytes, QStringList forms);
