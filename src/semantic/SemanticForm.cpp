#include "semantic/SemanticForm.h"

namespace {

QString decodeFormPart(QByteArrayView part) {
    QByteArray bytes = part.toByteArray();
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

} // namespace

std::optional<QHash<QString, QString>> DecodeFormBody(const QByteArray& body, int maxFields) {
    // Counted before anything is made of the parts, so that a body of separators costs no
    // more than one pass over it.
    if (body.count('&') >= qsizetype(maxFields))
        return std::nullopt;
    QHash<QString, QString> fields;
    const QByteArrayView all(body);
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf('&', start);
        if (end < 0)
            end = all.size();
        const QByteArrayView part = all.sliced(start, end - start);
        start = end + 1;
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        const QString name = decodeFormPart(eq < 0 ? part : part.first(eq));
        if (!fields.contains(name))
            fields.insert(name, eq < 0 ? QString() : decodeFormPart(part.sliced(eq + 1)));
    }
    return fields;
}
