#pragma once

#include <QString>
#include <QStringList>

// Every form in which the program sends each non-empty secret: as is, percent-encoded as a
// query component (the URL templates' {key}), form-encoded (a form body), each encoding also
// with lower-case hexadecimal digits, as a server may echo it.
QStringList SecretForms(const QStringList& secrets);

// `text` with every form of every secret replaced by "***": for URLs and messages that reach
// the log or a window. The event log masks the registered secrets itself (SetSecretForms);
// this is for a text built from settings that need not be registered.
QString MaskSecrets(const QString& text, const QStringList& secrets);
