#pragma once

#include <QString>

#include <utility>
#include <vector>

// What a table keeps in memory of a text it moved out: enough to group rows by the text and to
// name a group, without reading the text back. Equal texts have equal digests; two digests
// order as their texts do, except that texts sharing their first kHeadChars characters order
// by hash.
struct TTextDigest {
    static constexpr qsizetype kHeadChars = 64;
    QString head;     // the text's first kHeadChars characters, as they are
    quint64 hash = 0; // of the whole text
    QString label;    // the text with white space simplified, its first kHeadChars characters
    bool operator==(const TTextDigest& other) const { return hash == other.hash && head == other.head; }
    bool operator<(const TTextDigest& other) const;
};

TTextDigest TextDigestOf(const QString& text);
// The shortest start of `text` that holds both its head and the characters its label is made of
// (a few more than kHeadChars when white space repeats): kept in place of the two, it gives
// them back with the whole text's hash (DigestFromSource(DigestSourceOf(t), TextDigestOf(t).hash)
// equals TextDigestOf(t)).
QString DigestSourceOf(const QString& text);
TTextDigest DigestFromSource(const QString& source, quint64 hash);

// Where a table puts the long texts it takes out of memory, by key (the table chooses the
// keys). Used only on the thread of the table that owns the texts.
class ITextStore {
public:
    virtual ~ITextStore() = default;
    // Keeps every text under its key, replacing what was there; false (nothing kept) when the
    // store cannot take them, and the table then keeps them in memory.
    virtual bool Put(const std::vector<std::pair<qint64, QString>>& texts) = 0;
    // The text under `key`; a null text when there is none or the store cannot be read.
    virtual QString Get(qint64 key) = 0;
    // Forgets the texts with keys in [from, to).
    virtual void Remove(qint64 from, qint64 to) = 0;
};
