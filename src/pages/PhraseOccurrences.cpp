#include "pages/PhraseOccurrences.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace {

std::atomic<const IWordForms*> registeredForms{nullptr};

enum : std::uint8_t { kWordChar = 1, kLetter = 2, kApostrophe = 4 };

// What the words make of every code unit, made once from QChar's own functions, so that a word
// is read with one look-up a character: a word character (letter, digit or combining mark), a
// letter, and the folded lower case ("ё" read as "е"). A surrogate is none of them.
struct TCharTable {
    std::array<std::uint8_t, 0x10000> flags;
    std::array<char16_t, 0x10000> folded;
};

const TCharTable& Chars() {
    static const std::unique_ptr<const TCharTable> table = [] {
        auto made = std::make_unique<TCharTable>();
        for (char32_t u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            made->flags[u] =
                std::uint8_t((c.isLetterOrNumber() || c.isMark() ? kWordChar : 0) |
                             (c.isLetter() ? kLetter : 0) | (u == u'\'' || u == u'’' ? kApostrophe : 0));
            const QChar lower = c.toLower();
            made->folded[u] = lower == u'ё' ? u'е' : lower.unicode();
        }
        return made;
    }();
    return *table;
}

bool IsApostrophe(char16_t c) {
    return c == u'\'' || c == u'’';
}

// One lower-case character of a word, "ё" read as "е".
inline char16_t Folded(const TCharTable& table, QChar c) {
    return table.folded[c.unicode()];
}

// Walks the words of `text`, calling `visit(QStringView word)` with each word as it stands
// in the text (not yet folded): maximal runs of word characters, an apostrophe between two
// letters kept inside.
template <typename Visit> void ForEachWord(QStringView text, Visit visit) {
    const TCharTable& table = Chars();
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && !(table.flags[p[i]] & kWordChar))
            ++i;
        if (i == n)
            break;
        const qsizetype begin = i;
        while (i < n) {
            if (table.flags[p[i]] & kWordChar) {
                ++i;
            } else if (IsApostrophe(p[i]) && i + 1 < n && (table.flags[p[i + 1]] & kLetter) &&
                       (table.flags[p[i - 1]] & kLetter)) {
                i += 2;
            } else {
                break;
            }
        }
        visit(QStringView(p + begin, i - begin));
    }
}

// The same words as ForEachWord, for long texts: a character's place in a word is found from
// the table and its neighbours without a branch (the ends of words, a few characters apart, are
// what a branch would guess wrong), the ends gathered a chunk at a time, then visited.
template <typename Visit> void ForEachWordFast(const TCharTable& table, QStringView text, Visit&& visit) {
    constexpr qsizetype kChunk = 4096;
    // Where words start and end in the chunk, alternately; a word still open from the chunk
    // before comes first.
    qsizetype ends[kChunk + 2];
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype open = 0;
    unsigned previous = 0;
    for (qsizetype from = 0; from < n; from += kChunk) {
        const qsizetype to = std::min(n, from + kChunk);
        size_t count = 0;
        if (previous)
            ends[count++] = open;
        for (qsizetype i = from; i < to; ++i) {
            const std::uint8_t flags = table.flags[p[i]];
            unsigned inWord = flags & kWordChar;
            // An apostrophe between two letters stays inside the word.
            if (flags & kApostrophe) [[unlikely]]
                inWord = i > 0 && i + 1 < n && (table.flags[p[i - 1]] & kLetter) &&
                         (table.flags[p[i + 1]] & kLetter);
            ends[count] = i;
            count += inWord ^ previous;
            previous = inWord;
        }
        const size_t whole = count & ~size_t(1);
        for (size_t j = 0; j < whole; j += 2)
            visit(QStringView(p + ends[j], ends[j + 1] - ends[j]));
        if (count & 1)
            open = ends[count - 1];
    }
    if (previous)
        visit(QStringView(p + open, n - open));
}

QString FoldedWord(QStringView word) {
    const TCharTable& table = Chars();
    QString out(word.size(), Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < word.size(); ++i)
        at[i] = Folded(table, word[i]);
    return out;
}

// Whether the word as it stands in the text folds to `folded`.
bool FoldsTo(QStringView word, const QString& folded) {
    if (word.size() != folded.size())
        return false;
    const TCharTable& table = Chars();
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (Folded(table, word[i]) != folded[i])
            return false;
    }
    return true;
}

// Which of the phrase's stems each distinct word of a text has (at most one: they are
// distinct), so that a page's repeated words are folded and stemmed once. The words are
// compared folded, in a flat table, without a string made for a word met before.
class TStemCache final {
public:
    // The stem number of `word` (as it stands in the text): `stemOf(folded)` the first time.
    template <typename TStemOf> int StemOf(const TCharTable& table, QStringView word, TStemOf&& stemOf) {
        constexpr qsizetype kLongest = 64;
        if (word.size() > kLongest) // next to none: stemmed each time
            return stemOf(FoldedWord(word));
        char16_t folded[kLongest];
        std::uint32_t hash = 2166136261u;
        for (qsizetype i = 0; i < word.size(); ++i) {
            folded[i] = Folded(table, word[i]);
            hash = (hash ^ folded[i]) * 16777619u;
        }
        const size_t size = size_t(word.size());
        if (places.empty())
            places.assign(64, 0);
        size_t mask = places.size() - 1;
        size_t slot = hash & mask;
        for (; places[slot] != 0; slot = (slot + 1) & mask) {
            const TEntry& entry = entries[places[slot] - 1];
            if (entry.hash == hash && entry.size == size &&
                std::equal(folded, folded + size, chars.begin() + std::ptrdiff_t(entry.at)))
                return entry.stem;
        }
        const int stem = stemOf(QString(reinterpret_cast<const QChar*>(folded), word.size()));
        entries.push_back({hash, chars.size(), size, stem});
        chars.insert(chars.end(), folded, folded + size);
        places[slot] = std::uint32_t(entries.size());
        if (entries.size() * 2 > places.size()) {
            places.assign(places.size() * 2, 0);
            mask = places.size() - 1;
            for (size_t i = 0; i < entries.size(); ++i) {
                size_t at = entries[i].hash & mask;
                while (places[at] != 0)
                    at = (at + 1) & mask;
                places[at] = std::uint32_t(i + 1);
            }
        }
        return stem;
    }

private:
    struct TEntry {
        std::uint32_t hash;
        size_t at; // its folded text in `chars`
        size_t size;
        int stem;
    };
    std::vector<std::uint32_t> places; // open addressing: entry number + 1, 0 when free
    std::vector<TEntry> entries;
    std::vector<char16_t> chars;
};

} // namespace

void SetWordForms(const IWordForms* forms) {
    registeredForms.store(forms);
}

const IWordForms* WordForms() {
    return registeredForms.load();
}

QStringList PhraseWords(QStringView text) {
    QStringList words;
    ForEachWord(text, [&words](QStringView word) { words.append(FoldedWord(word)); });
    return words;
}

namespace {

// The key of a stem's first one or two folded characters in TPhraseMatcher::stemStarts.
quint64 StartKey(char16_t first) {
    return first;
}

quint64 StartKey(char16_t first, char16_t second) {
    return quint64(1) << 32 | quint64(first) << 16 | second;
}

} // namespace

TPhraseMatcher::TPhraseMatcher(const QString& phrase, const IWordForms* wordForms)
    : forms(wordForms ? wordForms : WordForms()), words(PhraseWords(phrase)) {
    const qsizetype k = words.size();
    fallback.assign(size_t(k), 0);
    for (qsizetype i = 1, matched = 0; i < k; ++i) {
        while (matched > 0 && words[i] != words[matched])
            matched = fallback[size_t(matched - 1)];
        if (words[i] == words[matched])
            ++matched;
        fallback[size_t(i)] = matched;
    }

    QStringList significant;
    for (const QString& word : words) {
        if (!forms || !forms->IsStopWord(word))
            significant.append(word);
    }
    if (significant.isEmpty())
        significant = words;
    stemFirst.assign(0x10000, false);
    for (const QString& word : significant) {
        const QString stem = forms ? forms->Stem(word) : word;
        if (stem.isEmpty() || stemAt.contains(stem))
            continue;
        stemAt.insert(stem, stems.size());
        stems.append(stem);
        const char16_t first = stem[0].unicode();
        stemStarts.insert(stem.size() == 1 ? StartKey(first) : StartKey(first, stem[1].unicode()));
        stemFirst[first] = true;
    }
}

template <bool kPhrase, bool kForms> TPhraseMatcher::TCounts TPhraseMatcher::Walk(QStringView text) const {
    TCounts out;
    const qsizetype k = kPhrase ? words.size() : 0;
    const bool anyForms = kForms && !stems.isEmpty();
    if (k == 0 && !anyForms)
        return out;
    const TCharTable& table = Chars();
    // How many of the phrase's first words the text's last words match; a whole match starts
    // over from none, so that occurrences do not overlap.
    qsizetype matched = 0;
    // A page repeats its words, so each distinct candidate form is stemmed once.
    TStemCache stemOf;
    std::vector<bool> seen(size_t(stems.size()), false);
    const auto visit = [&](QStringView word) __attribute__((always_inline)) {
        if (k > 0) {
            while (matched > 0 && !FoldsTo(word, words[matched]))
                matched = fallback[size_t(matched - 1)];
            if (FoldsTo(word, words[matched]))
                ++matched;
            if (matched == k) {
                ++out.phrase;
                matched = 0;
            }
        }
        if (!anyForms)
            return;
        // A one-character stem is matched by its own first character, a longer one by its
        // first two; the rest of the text's words need no stemming.
        const char16_t first = Folded(table, word[0]);
        if (!stemFirst[first])
            return;
        const bool candidate =
            stemStarts.contains(StartKey(first)) ||
            (word.size() > 1 && stemStarts.contains(StartKey(first, Folded(table, word[1]))));
        if (!candidate)
            return;
        const int stem = stemOf.StemOf(table, word, [this](const QString& folded) {
            const auto at = stemAt.constFind(forms ? forms->Stem(folded) : folded);
            return at == stemAt.constEnd() ? -1 : int(*at);
        });
        if (stem >= 0) {
            ++out.forms;
            seen[size_t(stem)] = true;
        }
    };
    ForEachWordFast(table, text, visit);
    out.allWords = anyForms && std::find(seen.begin(), seen.end(), false) == seen.end();
    return out;
}

TPhraseMatcher::TCounts TPhraseMatcher::Measure(QStringView text) const {
    return Walk<true, true>(text);
}

int TPhraseMatcher::Count(QStringView text) const {
    return Walk<true, false>(text).phrase;
}

int TPhraseMatcher::FormsCount(QStringView text) const {
    return Walk<false, true>(text).forms;
}

bool TPhraseMatcher::AllWords(QStringView text) const {
    return Walk<false, true>(text).allWords;
}
