#include "platform/TextStore.h"

#include <QHashFunctions>

namespace {

// The first `limit` characters of `text` as QString::simplified() would give them, reading only
// as far as needed.
QString SimplifiedHead(const QString& text, qsizetype limit) {
    QString out;
    out.reserve(limit);
    bool gap = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            gap = !out.isEmpty();
            continue;
        }
        if (gap) {
            if (out.size() == limit)
                break;
            out += u' ';
            gap = false;
        }
        if (out.size() == limit)
            break;
        out += c;
    }
    out.squeeze();
    return out;
}

} // namespace

bool TTextDigest::operator<(const TTextDigest& other) const {
    const int byHead = head.compare(other.head);
    if (byHead != 0)
        return byHead < 0;
    return hash < other.hash;
}

TTextDigest TextDigestOf(const QString& text) {
    TTextDigest digest;
    if (text.isEmpty())
        return digest;
    digest.head = text.size() <= TTextDigest::kHeadChars ? text : text.left(TTextDigest::kHeadChars);
    digest.hash = qHash(text, size_t(0x5bd1e995));
    digest.label = SimplifiedHead(text, TTextDigest::kHeadChars);
    return digest;
}
