#include "platform/system/Md5.h"

#include <QCryptographicHash>

QString GetMD5HashString(const QString& value) {
    QByteArray bytes;
    bytes.reserve(value.size());
    for (QChar c : value)
        bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
