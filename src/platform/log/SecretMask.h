#pragma once

#include <QString>
#include <QStringList>

// The secrets of the settings, in every form in which the program sends them (as is,
// percent-encoded, form-encoded, the base64 of a Basic login:password pair), kept so that no
// text on its way to the log shows one: TLogData masks every message with them, and the log
// feeds the window, the log file and the run history. The owners of secrets (an engine's
// source settings, the semantic client's digest) register their forms; the platform never
// reads config.ini itself. Thread-safe.

// Replaces the forms registered by `owner` with `forms` (empty ones are ignored; an empty
// list forgets the owner's).
void SetSecretForms(const QString& owner, const QStringList& forms);

// `text` with every registered form replaced by "***".
QString MaskRegisteredSecrets(const QString& text);

// `text` with each of `forms` replaced by "***", the longest first, so that a form that
// holds another is masked whole.
QString MaskForms(QString text, QStringList forms);
