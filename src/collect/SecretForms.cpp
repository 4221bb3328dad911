#include "collect/SecretForms.h"

#include "collect/UrlEncoding.h"
#include "platform/log/SecretMask.h"

#include <QRegularExpression>

namespace {

// "%2F" -> "%2f": the same bytes as a server may write them back.
QString LowerHexEscapes(const QString& encoded) {
    static const QRegularExpression escape(QStringLiteral("%[0-9A-F]{2}"));
    QString out = encoded;
    QRegularExpressionMatchIterator it = escape.globalMatch(encoded);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out.replace(m.capturedStart(), m.capturedLength(), m.captured().toLower());
    }
    return out;
}

} // namespace

QStringList SecretForms(const QStringList& secrets) {
    QStringList forms;
    for (const QString& secret : secrets) {
        if (secret.isEmpty())
            continue;
        forms << secret;
        for (const QString& encoded :
             {EncodeQueryComponent(secret), QString::fromLatin1(EncodeFormComponent(secret))}) {
            forms << encoded << LowerHexEscapes(encoded);
        }
    }
    forms.removeDuplicates();
    return forms;
}

QString MaskSecrets(const QString& text, const QStringList& secrets) {
    return MaskForms(text, SecretForms(secrets));
}
