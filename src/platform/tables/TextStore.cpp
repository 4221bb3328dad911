#include "platform/tables/TextStore.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// The first `limit` characters of `text` as QString::simplified() would give them, reading only
// as far as needed; `used`, when given, gets how many characters of `text` that took.
QString SimplifiedHead(const QString& text, qsizetype limit, qsizetype* used = nullptr) {
    QString out;
    out.reserve(limit);
    bool gap = false;
    qsizetype end = 0;
    for (qsizetype i = 0; i < text.size() && out.size() < limit; ++i) {
        const QChar c = text[i];
        if (c.isSpace()) {
            gap = !out.isEmpty();
            continue;
        }
        end = i + 1; // a gap's space is written only when a character follows it
        if (gap) {
            out += u' ';
            gap = false;
            if (out.size() == limit)
                break;
        }
        out += c;
    }
    out.squeeze();
    if (used)
        *used = end;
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
    // The whole text is a source of itself.
    return DigestFromSource(text, text.isEmpty() ? 0 : qHash(text, size_t(0x5bd1e995)));
}

QString DigestSourceOf(const QString& text) {
    qsizetype used = 0;
    SimplifiedHead(text, TTextDigest::kHeadChars, &used);
    const qsizetype chars = std::max(std::min(text.size(), TTextDigest::kHeadChars), used);
    return chars == text.size() ? text : text.left(chars);
}

TTextDigest DigestFromSource(const QString& source, quint64 hash) {
    TTextDigest digest;
    if (source.isEmpty())
        return digest;
    digest.head = source.size() <= TTextDigest::kHeadChars ? source : source.left(TTextDigest::kHeadChars);
    digest.hash = hash;
    digest.label = SimplifiedHead(source, TTextDigest::kHeadChars);
    return digest;
}
