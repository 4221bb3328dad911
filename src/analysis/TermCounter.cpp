#include "analysis/TermCounter.h"

#include "semantic/SemanticWordForms.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsWordCharSlow(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return QChar::isLetterOrNumber(c);
    }
}

// Latin and Cyrillic text, nearly all there is, is classified without the Unicode tables.
bool IsWordChar(char32_t c) {
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (c >= 0x400 && c <= 0x4FF)
        return c != 0x482; // the Cyrillic block's one symbol
    return IsWordCharSlow(c);
}

bool IsLetter(char32_t c) {
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (c >= 0x400 && c <= 0x4FF)
        return c < 0x482 || c > 0x489; // not the symbol, nor the combining marks
    return QChar::isLetter(c);
}

bool IsSpace(char32_t c) {
    if (c < 0x80)
        return c == u' ';
    return QChar::category(c) == QChar::Separator_Space;
}

// The lower case of a code unit outside the surrogates, "ё" as "е".
char16_t LowerFolded(char16_t c) {
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 32);
    if (c == 0x401 || c == 0x451)
        return u'е';
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 80);
    if (c >= 0x430 && c <= 0x44F)
        return c;
    const char16_t lower = QChar(c).toLower().unicode();
    return lower == u'ё' ? u'е' : lower;
}

// A hyphen or an apostrophe joins the runs on both sides of it into one token.
bool IsJoiner(char32_t c) {
    return c == u'-' || c == 0x2010 || c == 0x2011 || c == u'\'' || c == 0x2019;
}

// What the tokens make of a character.
enum : std::uint8_t { kWord = 1, kLetter = 2, kSpace = 4, kJoiner = 8 };
// In the table only: a code unit that is neither a word character nor a space on its own (a
// surrogate is one), and a surrogate.
enum : std::uint8_t { kOther = 16, kSurrogate = 32 };

std::uint8_t FlagsOf(char32_t c) {
    return std::uint8_t((IsWordChar(c) ? kWord : 0) | (IsLetter(c) ? kLetter : 0) |
                        (IsSpace(c) ? kSpace : 0) | (IsJoiner(c) ? kJoiner : 0));
}

// The functions above for every code unit of the basic plane, made once from them: a token is
// read with a look-up a character.
struct TCharTable {
    std::array<std::uint8_t, 0x10000> flags;
    std::array<char16_t, 0x10000> lower;
};

const TCharTable& Chars() {
    static const std::unique_ptr<const TCharTable> table = [] {
        auto made = std::make_unique<TCharTable>();
        for (char32_t c = 0; c < 0x10000; ++c) {
            std::uint8_t flags = FlagsOf(c);
            if (QChar::isSurrogate(c))
                flags = kOther | kSurrogate;
            else if (!(flags & (kWord | kSpace)))
                flags |= kOther;
            made->flags[c] = flags;
            made->lower[c] = QChar::isSurrogate(c) ? char16_t(c) : LowerFolded(char16_t(c));
        }
        return made;
    }();
    return *table;
}

#if defined(__SSE2__)
// Classes and lower-cases eight code units as the table does, without it, when each is Basic
// Latin or a Cyrillic letter of U+0400..U+045F (nearly all text); false when one is not, for the
// table to read them.
inline bool ClassifyEight(const char16_t* in, char16_t* lower, std::uint8_t* flags) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i zero = _mm_setzero_si128();
    // from <= v <= to, as 16-bit lanes of all ones.
    const auto within = [&](char16_t from, char16_t to) {
        const __m128i shifted = _mm_sub_epi16(v, _mm_set1_epi16(short(from)));
        return _mm_cmpeq_epi16(_mm_subs_epu16(shifted, _mm_set1_epi16(short(to - from))), zero);
    };
    const auto equal = [&](char16_t c) { return _mm_cmpeq_epi16(v, _mm_set1_epi16(short(c))); };
    const __m128i cyrillic = within(0x400, 0x45F);
    if (_mm_movemask_epi8(_mm_or_si128(within(0, 0x7F), cyrillic)) != 0xFFFF)
        return false;
    const __m128i upper = within(u'A', u'Z');
    const __m128i letters = _mm_or_si128(_mm_or_si128(upper, within(u'a', u'z')), cyrillic);
    const __m128i words = _mm_or_si128(letters, within(u'0', u'9'));
    const __m128i spaces = equal(u' ');
    const __m128i joiners = _mm_or_si128(equal(u'-'), equal(u'\''));
    const __m128i others = _mm_andnot_si128(_mm_or_si128(words, spaces), _mm_set1_epi16(-1));
    __m128i classes = _mm_and_si128(words, _mm_set1_epi16(kWord));
    classes = _mm_or_si128(classes, _mm_and_si128(letters, _mm_set1_epi16(kLetter)));
    classes = _mm_or_si128(classes, _mm_and_si128(spaces, _mm_set1_epi16(kSpace)));
    classes = _mm_or_si128(classes, _mm_and_si128(joiners, _mm_set1_epi16(kJoiner)));
    classes = _mm_or_si128(classes, _mm_and_si128(others, _mm_set1_epi16(kOther)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(flags), _mm_packus_epi16(classes, classes));
    // A-Z and U+0410..U+042F up by 0x20, U+0400..U+040F by 0x50, and "ё" (U+0401, U+0451) as "е".
    __m128i add = _mm_and_si128(_mm_or_si128(upper, within(0x410, 0x42F)), _mm_set1_epi16(0x20));
    add = _mm_or_si128(add, _mm_and_si128(within(0x400, 0x40F), _mm_set1_epi16(0x50)));
    const __m128i yo = _mm_or_si128(equal(0x401), equal(0x451));
    const __m128i folded = _mm_or_si128(_mm_andnot_si128(yo, _mm_add_epi16(v, add)),
                                        _mm_and_si128(yo, _mm_set1_epi16(short(u'е'))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lower), folded);
    return true;
}
#endif

// Marks the surrogate pairs of `text` (its classes in `flags`) that are word characters (letters
// of other planes) in the masks: both units as word characters, and letters when they are, and
// in `pairs`. Whether there was one.
bool MarkWordPairs(const char16_t* text, const std::uint8_t* flags, size_t size, std::uint64_t* words,
                   std::uint64_t* letters, std::uint64_t* others, std::uint64_t* pairs) {
    bool any = false;
    for (size_t i = 0; i + 1 < size; ++i) {
        if (!(flags[i] & kSurrogate) || !QChar::isHighSurrogate(text[i]) ||
            !QChar::isLowSurrogate(text[i + 1]))
            continue;
        const std::uint8_t pairFlags = FlagsOf(QChar::surrogateToUcs4(text[i], text[i + 1]));
        if (pairFlags & kWord) {
            for (const size_t at : {i, i + 1}) {
                const std::uint64_t bit = std::uint64_t(1) << (at & 63);
                words[at >> 6] |= bit;
                pairs[at >> 6] |= bit;
                others[at >> 6] &= ~bit;
                if (pairFlags & kLetter)
                    letters[at >> 6] |= bit;
            }
            any = true;
        }
        ++i;
    }
    return any;
}

// Bit masks over a text, a bit a code unit, 64 to a word.
// The first clear bit at or after `from`, or `size` when there is none.
inline size_t NextClear(const std::uint64_t* bits, size_t from, size_t size) {
    size_t word = from >> 6;
    const size_t words = (size + 63) >> 6;
    if (word >= words)
        return size;
    std::uint64_t rest = ~bits[word] & (~std::uint64_t(0) << (from & 63));
    while (rest == 0) {
        if (++word >= words)
            return size;
        rest = ~bits[word];
    }
    return std::min(size, (word << 6) + size_t(std::countr_zero(rest)));
}

// Whether a bit of [from, to) is set; from < to.
inline bool AnySet(const std::uint64_t* bits, size_t from, size_t to) {
    const size_t first = from >> 6;
    const size_t last = (to - 1) >> 6;
    const std::uint64_t head = ~std::uint64_t(0) << (from & 63);
    const std::uint64_t tail = ~std::uint64_t(0) >> (63 - ((to - 1) & 63));
    if (first == last)
        return (bits[first] & head & tail) != 0;
    if (bits[first] & head)
        return true;
    for (size_t w = first + 1; w < last; ++w)
        if (bits[w])
            return true;
    return (bits[last] & tail) != 0;
}

// How many bits of [from, to) are set; from < to.
inline size_t CountSet(const std::uint64_t* bits, size_t from, size_t to) {
    size_t count = 0;
    for (size_t at = from; at < to; ++at)
        count += (bits[at >> 6] >> (at & 63)) & 1;
    return count;
}

// A form's hash, four units at a time: a multiply for every four units rather than one a unit.
std::uint32_t HashOf(const char16_t* text, size_t size) {
    constexpr std::uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 31;
    }
    if (i < size) {
        // The last one to three units, as a copy of them into a zeroed word would give them on
        // a little-endian machine, without a call.
        std::uint64_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (size_t k = 0; i + k < size; ++k)
                word |= std::uint64_t(text[i + k]) << (16 * k);
        } else {
            std::memcpy(&word, text + i, (size - i) * sizeof(char16_t));
        }
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 31;
    }
    hash = (hash ^ (hash >> 32)) * 0x94D049BB133111EBull;
    return std::uint32_t(hash >> 32);
}

// HashOf for a text of at most eight units that may be read sixteen bytes from its start (a
// TUnits block's padding): the same value without a loop.
inline std::uint32_t HashOfPadded(const char16_t* text, size_t size) {
    // The masks keep a word's first units on a little-endian machine only.
    if (size > 8 || std::endian::native != std::endian::little)
        return HashOf(text, size);
    constexpr std::uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;
    std::uint64_t first;
    std::uint64_t second;
    std::memcpy(&first, text, 8);
    std::memcpy(&second, text + 4, 8);
    const size_t bits = size * 16;
    first &= bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    if (size > 0) {
        hash = (hash ^ first) * kMultiplier;
        hash ^= hash >> 31;
    }
    if (size > 4) {
        second &= bits >= 128 ? ~std::uint64_t(0) : (std::uint64_t(1) << (bits - 64)) - 1;
        hash = (hash ^ second) * kMultiplier;
        hash ^= hash >> 31;
    }
    hash = (hash ^ (hash >> 32)) * 0x94D049BB133111EBull;
    return std::uint32_t(hash >> 32);
}

std::uint32_t HashOf(QStringView text) {
    return HashOf(text.utf16(), size_t(text.size()));
}

std::uint32_t PairHash(int first, int second) {
    const std::uint64_t key =
        (std::uint64_t(std::uint32_t(first)) << 32 | std::uint32_t(second)) * 0x9E3779B97F4A7C15ull;
    return std::uint32_t(key >> 32);
}

// Forms are short: four units at a time, without a call.
inline __attribute__((always_inline)) bool SameText(const char16_t* a, const char16_t* b, size_t size) {
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y)
            return false;
    }
    for (; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The same for texts that may be read eight units past their end (a TUnits block's padding): a
// form of up to eight units, nearly every one, in two comparisons without a loop.
inline __attribute__((always_inline)) bool SamePadded(const char16_t* a, const char16_t* b, size_t size) {
    // The masks keep a word's first units on a little-endian machine only.
    if (size > 8 || std::endian::native != std::endian::little)
        return SameText(a, b, size);
    std::uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&a1, a + 4, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&b1, b + 4, 8);
    const size_t bits = size * 16;
    const std::uint64_t low = bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    const std::uint64_t high = bits <= 64    ? 0
                               : bits >= 128 ? ~std::uint64_t(0)
                                             : (std::uint64_t(1) << (bits - 64)) - 1;
    return (((a0 ^ b0) & low) | ((a1 ^ b1) & high)) == 0;
}

// The slot of open-addressing table `table` (a power of two in size, 0 for free, else an entry's
// number + 1) where the entry for which `same` holds stands, or the free slot where it goes.
template <typename TSame>
std::uint32_t Probe(const std::vector<std::uint32_t>& table, std::uint32_t hash, TSame&& same) {
    const std::uint32_t mask = std::uint32_t(table.size() - 1);
    std::uint32_t slot = hash & mask;
    while (table[slot] != 0 && !same(int(table[slot] - 1)))
        slot = (slot + 1) & mask;
    return slot;
}

// Keeps a table at most half full: past that it doubles and every entry goes in again.
template <typename THashOf>
void GrowIfFull(std::vector<std::uint32_t>& table, size_t count, THashOf&& hashOf) {
    if (count * 2 <= table.size())
        return;
    table.assign(table.size() * 2, 0);
    const std::uint32_t mask = std::uint32_t(table.size() - 1);
    for (size_t i = 0; i < count; ++i) {
        std::uint32_t slot = hashOf(i) & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = std::uint32_t(i + 1);
    }
}

// The same for a table whose slots carry their entry's hash (hash << 32 | number + 1).
template <typename THashOf>
void GrowIfFull(std::vector<std::uint64_t>& table, size_t count, THashOf&& hashOf) {
    if (count * 2 <= table.size())
        return;
    table.assign(table.size() * 2, 0);
    const size_t mask = table.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t hash = hashOf(i);
        size_t slot = hash & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = std::uint64_t(hash) << 32 | std::uint64_t(i + 1);
    }
}

// What the program knows of lower-case forms: stop word or term, and the stem. A record is the
// form's length, the stem's (kStopWord for a stop word), then both texts, in one block of code
// units; the table holds each record's hash and place, so that a probe reads one slot and a
// match one record.
class TKnownForms final {
public:
    static constexpr char16_t kStopWord = 0xFFFF;
    // Forms longer than this are not kept (there are next to none).
    static constexpr qsizetype kMaxForm = 255;

    // The record of `form`, or null.
    const char16_t* Find(QStringView form, std::uint32_t hash) const {
        if (table.empty())
            return nullptr;
        const size_t mask = table.size() - 1;
        for (size_t slot = hash & mask; table[slot] != 0; slot = (slot + 1) & mask) {
            if (std::uint32_t(table[slot] >> 32) != hash)
                continue;
            const char16_t* record = records.data() + (table[slot] & 0xFFFFFFFFu) - 1;
            if (Matches(record, form))
                return record;
        }
        return nullptr;
    }

    // The slot `hash` starts at, fetched into the cache ahead of Candidate.
    size_t Prefetch(std::uint32_t hash) const {
        const size_t slot = hash & (table.size() - 1);
        __builtin_prefetch(&table[slot]);
        return slot;
    }
    // The first record from `slot` on with the hash, fetched ahead; null when there is none.
    const char16_t* Candidate(size_t slot, std::uint32_t hash) const {
        const size_t mask = table.size() - 1;
        for (; table[slot] != 0; slot = (slot + 1) & mask) {
            if (std::uint32_t(table[slot] >> 32) == hash) {
                const char16_t* record = records.data() + (table[slot] & 0xFFFFFFFFu) - 1;
                __builtin_prefetch(record);
                return record;
            }
        }
        return nullptr;
    }

    static bool Matches(const char16_t* record, QStringView form) {
        return record[0] == form.size() && SameText(record + 2, form.utf16(), size_t(form.size()));
    }

    void Add(QStringView form, std::uint32_t hash, bool significant, QStringView stem) {
        if (table.empty())
            table.assign(1024, 0);
        const size_t at = records.size();
        records.push_back(char16_t(form.size()));
        records.push_back(significant ? char16_t(stem.size()) : kStopWord);
        records.insert(records.end(), form.utf16(), form.utf16() + form.size());
        if (significant)
            records.insert(records.end(), stem.utf16(), stem.utf16() + stem.size());
        Insert(hash, at);
        if (++count * 2 > table.size()) {
            std::vector<std::uint64_t> old(table.size() * 2, 0);
            old.swap(table);
            for (const std::uint64_t entry : old)
                if (entry != 0)
                    Insert(std::uint32_t(entry >> 32), size_t(entry & 0xFFFFFFFFu) - 1);
        }
    }

    bool Empty() const { return table.empty(); }
    size_t Size() const { return count; }
    void Clear() {
        table.clear();
        records.clear();
        count = 0;
    }

private:
    void Insert(std::uint32_t hash, size_t at) {
        const size_t mask = table.size() - 1;
        size_t slot = hash & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = std::uint64_t(hash) << 32 | std::uint64_t(at + 1);
    }

    std::vector<std::uint64_t> table; // hash << 32 | (record's place + 1), 0 when free
    std::vector<char16_t> records;
    size_t count = 0;
};

// A form to look up: its text, hash and number on the page.
struct TQuery {
    QStringView form;
    std::uint32_t hash;
    int id;
};

// The fate of every form the program has met. One table for all threads, in shards with a lock
// each, so that the page-analysis workers (dozens in a run) share one bounded table instead of
// growing one each; a shard starts over past its share of kMaxForms. Stemming happens outside
// the locks.
class TFormFates final {
public:
    static TFormFates& Instance() {
        static TFormFates fates;
        return fates;
    }

    static size_t ShardOf(std::uint32_t hash) { return (hash >> 28) % kShards; }

    // Calls `found(query, significant, stem)` for each query, all of one shard. A stem is only
    // valid during the call.
    template <typename TFound> void LookUp(const std::vector<TQuery>& queries, TFound&& found) {
        if (queries.empty())
            return;
        TShard& shard = shards[ShardOf(queries.front().hash)];
        missing.clear();
        {
            const std::lock_guard<std::mutex> guard(shard.lock);
            const TKnownForms& known = shard.known;
            if (!known.Empty()) {
                // Every slot, then every candidate record, is fetched before any is read, so
                // that the cache misses overlap instead of queuing.
                slotList.resize(queries.size());
                candidates.resize(queries.size());
                for (size_t i = 0; i < queries.size(); ++i)
                    slotList[i] = known.Prefetch(queries[i].hash);
                for (size_t i = 0; i < queries.size(); ++i)
                    candidates[i] = known.Candidate(slotList[i], queries[i].hash);
                for (size_t i = 0; i < queries.size(); ++i) {
                    const TQuery& query = queries[i];
                    const char16_t* record = candidates[i];
                    if (record && !TKnownForms::Matches(record, query.form))
                        record = known.Find(query.form, query.hash); // another form of the same hash
                    if (!record) {
                        missing.push_back(query);
                        continue;
                    }
                    const bool significant = record[1] != TKnownForms::kStopWord;
                    found(query, significant,
                          significant ? QStringView(record + 2 + record[0], record[1]) : QStringView());
                }
            } else {
                missing = queries;
            }
        }
        for (const TQuery& query : missing) {
            const QString text = query.form.toString();
            const bool significant = !TSemanticWordForms::Instance().IsStopWord(text);
            const QString stem = significant ? TermStem(text) : QString();
            found(query, significant, stem);
            if (query.form.size() > TKnownForms::kMaxForm || stem.size() >= TKnownForms::kStopWord)
                continue;
            const std::lock_guard<std::mutex> guard(shard.lock);
            if (!shard.known.Find(query.form, query.hash)) { // another thread may have added it
                if (shard.known.Size() >= kMaxForms / kShards)
                    shard.known.Clear();
                shard.known.Add(query.form, query.hash, significant, stem);
            }
        }
    }

private:
    static constexpr size_t kShards = 16;
    static constexpr size_t kMaxForms = 1 << 16;
    struct TShard {
        std::mutex lock;
        TKnownForms known;
    };
    TShard shards[kShards];
    // The caller's scratch space, one set per thread.
    static thread_local std::vector<size_t> slotList;
    static thread_local std::vector<const char16_t*> candidates;
    static thread_local std::vector<TQuery> missing;
};

thread_local std::vector<size_t> TFormFates::slotList;
thread_local std::vector<const char16_t*> TFormFates::candidates;
thread_local std::vector<TQuery> TFormFates::missing;

} // namespace

void TTermCounter::TUnits::Grow(size_t needed) {
    const size_t grown = std::max({needed, capacity * 2, size_t(4096)});
    auto larger = std::make_unique_for_overwrite<char16_t[]>(grown + kPadding);
    std::fill(larger.get() + grown, larger.get() + grown + kPadding, char16_t(0));
    if (size > 0)
        std::memcpy(larger.get(), data.get(), size * sizeof(char16_t));
    data = std::move(larger);
    capacity = grown;
}

TTermCounter::TTermCounter() : formPairSlots(kSlots, 0), pairSlots(kSlots, 0) {
    forms.reserve(1024);
    terms.reserve(1024);
    formPairs.reserve(512);
    pairs.reserve(512);
    tokens.reserve(4096);
    ClearLexicon();
}

TTermCounter::~TTermCounter() = default;

void TTermCounter::ClearLexicon() {
    // A counter made for a few texts (TermTokens) should not pay for a large lexicon: entries
    // are a cache line each, so the first room is kept small.
    lexicon.clear();
    lexicon.shrink_to_fit();
    lexicon.reserve(1024);
    lexiconSlots.assign(8192, 0);
    stems.clear();
    stems.shrink_to_fit();
    stems.reserve(2048);
    stemSlots.assign(4096, 0);
    lexiconChars.Clear(0);
    lexiconStems.Clear(0);
}

void TTermCounter::Clear() {
    // The tables go back to their first size (clearing a grown one for every page would cost
    // more than growing it again for the few pages that need it); the lists keep their room
    // unless a huge page grew them.
    const auto reset = [](auto& table) {
        using TSlot = typename std::decay_t<decltype(table)>::value_type;
        if (table.size() > kSlots)
            table.assign(kSlots, TSlot{});
        else
            std::fill(table.begin(), table.end(), TSlot{});
    };
    reachedBound = false;
    reset(formPairSlots);
    reset(pairSlots);
    const auto empty = [](auto& list) {
        if (list.capacity() > kKeptSlots) {
            // Back to the room kept, not to none, so that the next page does not grow it again
            // from one.
            std::decay_t<decltype(list)> kept;
            kept.reserve(kKeptSlots);
            kept.swap(list);
        } else {
            list.clear();
        }
    };
    empty(forms);
    empty(terms);
    empty(formPairs);
    empty(pairs);
    empty(tokens);
    folded.Clear(kKeptSlots * 8);
    resolved = 0;
    termUnits = 0;
    formUnits = 0;
    waiting = false;
    previous = -1;
    // A page's marks in the lexicon are told from the last page's by its number.
    ++page;
    // A lexicon past its bound (or a page of huge forms) starts over; so does one whose page
    // numbers would wrap.
    if (lexicon.size() > kMaxLexiconForms || lexiconChars.Size() > kMaxLexiconForms * 16 ||
        lexiconStems.Size() > kMaxLexiconForms * 16 || page == UINT32_MAX) {
        ClearLexicon();
        if (page == UINT32_MAX)
            page = 1;
    }
}

inline __attribute__((always_inline)) bool TTermCounter::IsForm(const TLexiconForm& entry,
                                                                const char16_t* text, size_t length) const {
    // A text of up to eight units is compared in two words, one of up to kHeadUnits in four, each
    // reading at most eight units past its end.
    static_assert(kHeadUnits <= 16 && sizeof(TLexiconForm) == 64);
    if (length <= 8)
        return SamePadded(entry.head, text, length);
    if (length <= kHeadUnits)
        return SamePadded(entry.head, text, 8) && SamePadded(entry.head + 8, text + 8, length - 8);
    return SameText(lexiconChars.Data() + entry.at, text, length);
}

inline __attribute__((always_inline)) int TTermCounter::FormOf(const char16_t* text, size_t length,
                                                               std::uint32_t hash) {
    // One probe of the lexicon: a form met before on this page, most tokens, is found without a
    // call, by its number there.
    const size_t mask = lexiconSlots.size() - 1;
    size_t slot = hash & mask;
    for (std::uint64_t entry; (entry = lexiconSlots[slot]) != 0; slot = (slot + 1) & mask) {
        if (std::uint32_t(entry >> 32) != hash)
            continue;
        const int id = int(entry & 0xFFFFFFFFu) - 1;
        const TLexiconForm& form = lexicon[size_t(id)];
        if (form.size == length && IsForm(form, text, length))
            return form.page == page ? form.pageForm : AddForm(id);
    }
    return AddUnknownForm(text, length, hash, slot);
}

__attribute__((noinline)) int TTermCounter::AddForm(int known) {
    if (forms.size() >= size_t(kMaxPageTermForms)) {
        reachedBound = true;
        return -1;
    }
    const int id = int(forms.size());
    TLexiconForm& entry = lexicon[size_t(known)];
    entry.page = page;
    entry.pageForm = id;
    formUnits += entry.size;
    TForm& form = forms.emplace_back();
    form.lexicon = known;
    // While no token waits, every form of the page so far has its term, set in the page's order.
    // A form whose stem was never asked (its page was not finished) makes the tokens wait.
    if (entry.stem == -2)
        waiting = true;
    if (!waiting) {
        form.shared = entry.shared;
        if (entry.stem == -1)
            form.term = -1;
        else
            SetTerm(id, entry.stem);
        resolved = size_t(id) + 1;
    }
    return id;
}

__attribute__((noinline)) int TTermCounter::AddUnknownForm(const char16_t* text, size_t length,
                                                           std::uint32_t hash, size_t slot) {
    if (forms.size() >= size_t(kMaxPageTermForms)) {
        reachedBound = true;
        return -1;
    }
    const int known = int(lexicon.size());
    TLexiconForm& entry = lexicon.emplace_back();
    entry.size = std::uint32_t(length);
    entry.hash = hash;
    const size_t head = length <= kHeadUnits ? length : 0;
    std::copy(text, text + head, entry.head);
    std::fill(entry.head + head, std::end(entry.head), char16_t(0));
    if (length > kHeadUnits) {
        entry.at = std::uint32_t(lexiconChars.Size());
        lexiconChars.Append(text, length);
    }
    lexiconSlots[slot] = std::uint64_t(hash) << 32 | std::uint64_t(known + 1);
    GrowIfFull(lexiconSlots, lexicon.size(), [&](size_t i) { return lexicon[i].hash; });
    // Its stem is asked at Finish; the tokens wait until then.
    waiting = true;
    return AddForm(known);
}

inline __attribute__((always_inline)) void TTermCounter::CountToken(int form, std::uint8_t zone,
                                                                    bool joined) {
    // A stop word breaks a pair as a dropped token does; the first token of a text is never
    // joined, so no pair spans two texts.
    TForm& entry = forms[size_t(form)];
    if (entry.term < 0) {
        previous = -1;
        return;
    }
    ++entry.zones[zone];
    if (joined && previous >= 0) {
        if (const int id = FormPairOf(previous, form); id >= 0)
            ++formPairs[size_t(id)].zones[zone];
    }
    previous = form;
}

inline __attribute__((always_inline)) void TTermCounter::Take(int form, std::uint8_t zone, bool joined) {
    if (waiting || reading) [[unlikely]] {
        tokens.push_back({form, zone, joined});
        return;
    }
    CountToken(form, zone, joined);
}

void TTermCounter::Scan(QStringView text, std::uint8_t zone) {
    // The text is lower-cased and classed a code unit at a time without a branch, into a copy
    // and bit masks (word characters, letters, joiners, and what ends a pair); the tokens are
    // then found from the masks, a run of a token's units at a time.
    const TCharTable& table = Chars();
    const char16_t* p = text.utf16();
    const size_t n = size_t(text.size());
    if (n == 0)
        return;
    const size_t blocks = (n + 63) / 64;
    // The lists only grow: a shorter text after a longer one would have them filled again.
    if (wordBits.size() < blocks) {
        wordBits.resize(blocks);
        letterBits.resize(blocks);
        tokenBits.resize(blocks + 1);
        otherBits.resize(blocks);
        flagBytes.resize(blocks * 64);
    }
    folded.Clear();
    char16_t* lower = folded.Extend(n);
    std::uint8_t* flags = flagBytes.data();
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        if (!ClassifyEight(p + i, lower + i, flags + i)) {
            for (size_t k = i; k < i + 8; ++k) {
                flags[k] = table.flags[p[k]];
                lower[k] = table.lower[p[k]];
            }
        }
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = p[i];
        flags[i] = table.flags[c];
        lower[i] = table.lower[c];
    }
    std::fill(flags + n, flags + blocks * 64, std::uint8_t(0));
    std::uint64_t surrogates = 0;
    for (size_t block = 0; block < blocks; ++block) {
        const std::uint8_t* from = flags + block * 64;
        std::uint64_t words = 0;
        std::uint64_t letters = 0;
        std::uint64_t joiners = 0;
        std::uint64_t others = 0;
#if defined(__SSE2__)
        // Each flag moved to the top bit of its byte, and the top bits gathered, 16 at a time.
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + part * 16));
            const auto top = [](auto shifted) {
                return std::uint64_t(std::uint16_t(_mm_movemask_epi8(shifted)));
            };
            words |= top(_mm_slli_epi16(bytes, 7)) << (part * 16);
            letters |= top(_mm_slli_epi16(bytes, 6)) << (part * 16);
            joiners |= top(_mm_slli_epi16(bytes, 4)) << (part * 16);
            others |= top(_mm_slli_epi16(bytes, 3)) << (part * 16);
            surrogates |= top(_mm_slli_epi16(bytes, 2));
        }
#else
        for (size_t j = 0; j < 64; ++j) {
            words |= std::uint64_t(from[j] & kWord) << j;
            letters |= std::uint64_t((from[j] >> 1) & 1) << j;
            joiners |= std::uint64_t((from[j] >> 3) & 1) << j;
            others |= std::uint64_t((from[j] >> 4) & 1) << j;
            surrogates |= from[j] & kSurrogate;
        }
#endif
        wordBits[block] = words;
        letterBits[block] = letters;
        tokenBits[block] = joiners;
        otherBits[block] = others;
    }
    // A surrogate pair may be a word character (a letter of another plane): its units join the
    // word characters, and a token holding one is lower-cased on its own. Other pairs (emoji,
    // nearly all there are) and lone surrogates are neither word characters nor spaces, as
    // their classes in the masks already say.
    bool anyPairs = false;
    if (surrogates != 0) {
        pairBits.assign(blocks, 0);
        anyPairs =
            MarkWordPairs(p, flags, n, wordBits.data(), letterBits.data(), otherBits.data(), pairBits.data());
    }
    // A token runs on over a joiner with a word character on each side: the joiners taken in
    // join the word characters in the mask the tokens are read from.
    for (size_t block = 0; block < blocks; ++block) {
        const std::uint64_t words = wordBits[block];
        const std::uint64_t before = words << 1 | (block > 0 ? wordBits[block - 1] >> 63 : 0);
        const std::uint64_t after = words >> 1 | (block + 1 < blocks ? wordBits[block + 1] << 63 : 0);
        tokenBits[block] = words | (tokenBits[block] & before & after);
    }
    // The tokens' starts, a block at a time: a token's units are the mask's runs. The block after
    // the last is clear, so that a run always ends. A token goes through the lexicon in steps some
    // tokens apart, so that its memory is fetched ahead rather than waited for (the page's text
    // is read right after its extraction, which leaves little of the lexicon in the caches): its
    // slot is fetched as it is found, its candidate entry kStep tokens later, that entry's stem
    // (and a long form's text) kStep later again, and it is counted kStep later still, in order.
    tokenBits[blocks] = 0;
    const std::uint64_t* tokenMask = tokenBits.data();
    const std::uint64_t* letterMask = letterBits.data();
    const std::uint64_t* otherMask = otherBits.data();
    TFound* ring = found.data();
    constexpr size_t kRing = kFoundRing - 1;
    size_t foundCount = 0;
    // A token dropped at the bound ends a pair, as a short one does.
    bool dropped = false;
    const auto fetchEntry = [&](size_t i) __attribute__((always_inline)) {
        TFound& token = ring[i & kRing];
        const std::uint64_t* table = lexiconSlots.data();
        const size_t mask = lexiconSlots.size() - 1;
        token.candidate = -1;
        for (size_t slot = token.hash & mask; table[slot] != 0; slot = (slot + 1) & mask) {
            if (std::uint32_t(table[slot] >> 32) == token.hash) {
                token.candidate = int(table[slot] & 0xFFFFFFFFu) - 1;
                __builtin_prefetch(&lexicon[size_t(token.candidate)]);
                break;
            }
        }
    };
    const auto fetchStem = [&](size_t i) __attribute__((always_inline)) {
        const TFound& token = ring[i & kRing];
        if (token.candidate < 0)
            return;
        const TLexiconForm& entry = lexicon[size_t(token.candidate)];
        if (entry.size > kHeadUnits)
            __builtin_prefetch(lexiconChars.Data() + entry.at);
        if (entry.page != page && entry.stem >= 0)
            __builtin_prefetch(&stems[size_t(entry.stem)]);
    };
    const auto count = [&](size_t i) __attribute__((always_inline)) {
        const TFound& token = ring[i & kRing];
        const char16_t* text = lower + token.start;
        int form;
        if (token.candidate >= 0 && lexicon[size_t(token.candidate)].size == token.length &&
            IsForm(lexicon[size_t(token.candidate)], text, token.length)) {
            const TLexiconForm& entry = lexicon[size_t(token.candidate)];
            form = entry.page == page ? entry.pageForm : AddForm(token.candidate);
        } else {
            // New to the lexicon, another form of the same hash, or a form added since the
            // candidate was taken: the whole probe.
            form = FormOf(text, token.length, token.hash);
        }
        if (form < 0) {
            dropped = true;
            return;
        }
        Take(form, zone, token.joined && !dropped);
        dropped = false;
    };
    // Every token found counted, each step over all those left in turn.
    const auto drain = [&]() {
        for (size_t i = foundCount > kStep ? foundCount - kStep : 0; i < foundCount; ++i)
            fetchEntry(i);
        for (size_t i = foundCount > 2 * kStep ? foundCount - 2 * kStep : 0; i < foundCount; ++i)
            fetchStem(i);
        for (size_t i = foundCount > 3 * kStep ? foundCount - 3 * kStep : 0; i < foundCount; ++i)
            count(i);
        foundCount = 0;
    };
    // Only spaces keep a pair open; a line break, a tab, punctuation or a dropped token end it.
    bool pairOpen = false;
    size_t last = 0; // where the token before ended
    std::uint64_t carry = 0;
    for (size_t block = 0; block < blocks; ++block) {
        const std::uint64_t word = tokenMask[block];
        std::uint64_t starts = word & ~(word << 1 | carry);
        carry = word >> 63;
        while (starts != 0) {
            const size_t start = block * 64 + size_t(std::countr_zero(starts));
            starts &= starts - 1;
            const std::uint64_t rest = ~word >> (start & 63);
            const size_t end = rest != 0 ? start + size_t(std::countr_zero(rest))
                                         : NextClear(tokenMask, (block + 1) * 64, n);
            if (pairOpen && start > last && AnySet(otherMask, last, start))
                pairOpen = false;
            last = end;
            const size_t length = end - start;
            bool letters;
            if ((start & 63) + length <= 64) {
                const std::uint64_t within =
                    length == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << length) - 1;
                letters = ((letterMask[block] >> (start & 63)) & within) != 0;
            } else {
                letters = AnySet(letterMask, start, end);
            }
            if (length < 2 || !letters) {
                pairOpen = false;
                continue;
            }
            if (anyPairs && AnySet(pairBits.data(), start, end)) [[unlikely]] {
                // A token holding a letter of another plane: at least two characters, lower-cased
                // as a string (the table holds the basic plane only), counted after the tokens
                // before it.
                if (length - CountSet(pairBits.data(), start, end) / 2 < 2) {
                    pairOpen = false;
                    continue;
                }
                drain();
                const QString spelled =
                    QStringView(p + start, qsizetype(length)).toString().toLower().replace(u'ё', u'е');
                otherPlanes.Clear();
                otherPlanes.Append(reinterpret_cast<const char16_t*>(spelled.utf16()),
                                   size_t(spelled.size()));
                const int form = FormOf(otherPlanes.Data(), otherPlanes.Size(), HashOf(spelled));
                if (form < 0) {
                    dropped = true;
                    pairOpen = false;
                    continue;
                }
                Take(form, zone, pairOpen && !dropped);
                dropped = false;
                pairOpen = true;
                continue;
            }
            const std::uint32_t hash = HashOfPadded(lower + start, length);
            __builtin_prefetch(&lexiconSlots[hash & (lexiconSlots.size() - 1)]);
            ring[foundCount & kRing] = {std::uint32_t(start), std::uint32_t(length), hash, pairOpen, -1};
            if (foundCount >= kStep) {
                fetchEntry(foundCount - kStep);
                if (foundCount >= 2 * kStep) {
                    fetchStem(foundCount - 2 * kStep);
                    if (foundCount >= 3 * kStep)
                        count(foundCount - 3 * kStep);
                }
            }
            ++foundCount;
            pairOpen = true;
        }
    }
    drain();
}

void TTermCounter::Resolve(size_t first) {
    if (first >= forms.size())
        return;
    // The forms new to the lexicon are looked up in the shared table, by shard, so that each
    // shard's lock is taken once for the page. The queries view the forms' texts in the
    // lexicon, which does not grow while they are looked up.
    static thread_local std::array<std::vector<TQuery>, 16> byShard;
    bool anyMissing = false;
    for (size_t i = first; i < forms.size(); ++i) {
        const int known = forms[i].lexicon;
        const TLexiconForm& entry = lexicon[size_t(known)];
        if (entry.stem != -2)
            continue;
        if (!anyMissing) {
            for (std::vector<TQuery>& queries : byShard)
                queries.clear();
            anyMissing = true;
        }
        byShard[TFormFates::ShardOf(entry.hash)].push_back({LexiconText(known), entry.hash, known});
    }
    if (anyMissing) {
        // The answers come shard by shard; they are kept aside, then given to the lexicon.
        static thread_local std::vector<std::pair<int, TSpan>> answers;
        static thread_local TUnits answerStems;
        answers.clear();
        answerStems.Clear(kKeptSlots * 8);
        for (const std::vector<TQuery>& queries : byShard)
            TFormFates::Instance().LookUp(
                queries, [&](const TQuery& query, bool significant, QStringView stem) {
                    if (!significant) {
                        answers.push_back({query.id, {0, UINT32_MAX}});
                        return;
                    }
                    answers.push_back(
                        {query.id, {std::uint32_t(answerStems.Size()), std::uint32_t(stem.size())}});
                    answerStems.Append(stem.utf16(), size_t(stem.size()));
                });
        for (const auto& [known, answer] : answers) {
            TLexiconForm& entry = lexicon[size_t(known)];
            if (answer.size == UINT32_MAX) {
                entry.stem = -1;
                continue;
            }
            const QStringView stem(answerStems.Data() + answer.at, qsizetype(answer.size));
            const QStringView text = LexiconText(known);
            entry.stem = LexiconStemOf(stem);
            // The form after its stem, for the packed terms: what the two share, never half a
            // surrogate pair.
            qsizetype shared = 0;
            const qsizetype most = qMin(stem.size(), text.size());
            while (shared < most && stem[shared] == text[shared])
                ++shared;
            if (shared > 0 && text[shared - 1].isHighSurrogate())
                --shared;
            entry.shared = std::uint32_t(shared);
        }
    }
    // The forms join their terms in the page's order, so that terms and a term's forms keep the
    // order in which the page first used them.
    for (size_t i = first; i < forms.size(); ++i) {
        const TLexiconForm& entry = lexicon[size_t(forms[i].lexicon)];
        TForm& form = forms[i];
        form.shared = entry.shared;
        if (entry.stem < 0)
            form.term = -1;
        else
            SetTerm(int(i), entry.stem);
    }
}

// A stop word breaks a pair as a dropped token does; the first token of a text is never
// joined, so no pair spans two texts.
template <typename TTake> void TTermCounter::Replay(TTake&& take) const {
    bool previousSignificant = previous >= 0;
    for (const TToken& token : tokens) {
        const bool significant = forms[size_t(token.form)].term >= 0;
        if (significant)
            take(token.form, token.joined && previousSignificant, size_t(token.zone));
        previousSignificant = significant;
    }
}

int TTermCounter::LexiconStemOf(QStringView text) {
    const std::uint32_t hash = HashOf(text);
    const size_t mask = stemSlots.size() - 1;
    size_t slot = hash & mask;
    for (std::uint64_t entry; (entry = stemSlots[slot]) != 0; slot = (slot + 1) & mask) {
        if (std::uint32_t(entry >> 32) != hash)
            continue;
        const int id = int(entry & 0xFFFFFFFFu) - 1;
        const TSpan span = stems[size_t(id)].text;
        if (span.size == std::uint32_t(text.size()) &&
            SameText(lexiconStems.Data() + span.at, text.utf16(), size_t(text.size())))
            return id;
    }
    const int id = int(stems.size());
    TLexiconStem& stem = stems.emplace_back();
    stem.text = {std::uint32_t(lexiconStems.Size()), std::uint32_t(text.size())};
    stem.hash = hash;
    lexiconStems.Append(text.utf16(), size_t(text.size()));
    stemSlots[slot] = std::uint64_t(hash) << 32 | std::uint64_t(id + 1);
    GrowIfFull(stemSlots, stems.size(), [&](size_t i) { return stems[i].hash; });
    return id;
}

void TTermCounter::SetTerm(int id, int stemId) {
    TLexiconStem& stem = stems[size_t(stemId)];
    if (stem.page != page) {
        stem.page = page;
        stem.pageTerm = int(terms.size());
        terms.push_back({stemId});
        termUnits += stem.text.size;
        __builtin_prefetch(lexiconStems.Data() + stem.text.at); // read when the terms are packed
    }
    const int termId = stem.pageTerm;
    TForm& form = forms[size_t(id)];
    TTerm& term = terms[size_t(termId)];
    form.term = termId;
    form.place = term.formCount++;
    if (term.lastForm >= 0)
        forms[size_t(term.lastForm)].next = id;
    else
        term.firstForm = id;
    term.lastForm = id;
}

int TTermCounter::PairOf(int firstTerm, int secondTerm) {
    const std::uint32_t slot = Probe(pairSlots, PairHash(firstTerm, secondTerm), [&](int id) {
        return pairs[size_t(id)].first == firstTerm && pairs[size_t(id)].second == secondTerm;
    });
    if (pairSlots[slot] != 0)
        return int(pairSlots[slot] - 1);
    const int id = int(pairs.size());
    pairs.push_back({firstTerm, secondTerm});
    pairSlots[slot] = std::uint32_t(id + 1);
    GrowIfFull(pairSlots, pairs.size(), [&](size_t i) { return PairHash(pairs[i].first, pairs[i].second); });
    return id;
}

int TTermCounter::FormPairOf(int first, int second) {
    const std::uint32_t slot = Probe(formPairSlots, PairHash(first, second), [&](int id) {
        return formPairs[size_t(id)].first == first && formPairs[size_t(id)].second == second;
    });
    if (formPairSlots[slot] != 0)
        return int(formPairSlots[slot] - 1);
    if (formPairs.size() >= size_t(kMaxPageTermPairs)) {
        reachedBound = true;
        return -1;
    }
    const int id = int(formPairs.size());
    const int pair = PairOf(forms[size_t(first)].term, forms[size_t(second)].term);
    TPair& terms = pairs[size_t(pair)];
    ++terms.formCount;
    if (terms.lastForm >= 0)
        formPairs[size_t(terms.lastForm)].next = id;
    else
        terms.firstForm = id;
    terms.lastForm = id;
    formPairs.push_back({first, second, pair});
    formPairSlots[slot] = std::uint32_t(id + 1);
    GrowIfFull(formPairSlots, formPairs.size(),
               [&](size_t i) { return PairHash(formPairs[i].first, formPairs[i].second); });
    return id;
}

void TTermCounter::Count(QStringView text, TTermZone zone) {
    Scan(text, std::uint8_t(zone));
}

void TTermCounter::Finish() {
    if (waiting) {
        // The tokens from the first form new to the lexicon on, counted in their order once
        // every form has its term.
        Resolve(resolved);
        resolved = forms.size();
        waiting = false;
        for (const TToken& token : tokens)
            CountToken(token.form, token.zone, token.joined);
        tokens.clear();
    }
    // A term's counts are its forms' and a pair's its pairs of forms', summed once a form rather
    // than counted again at every token.
    for (TTerm& term : terms)
        term.zones = {};
    for (const TForm& form : forms) {
        if (form.term >= 0) {
            TZones& zones = terms[size_t(form.term)].zones;
            for (size_t z = 0; z < zones.size(); ++z)
                zones[z] += form.zones[z];
        }
    }
    for (TPair& pair : pairs)
        pair.zones = {};
    for (const TFormPair& formPair : formPairs) {
        TZones& zones = pairs[size_t(formPair.pair)].zones;
        for (size_t z = 0; z < zones.size(); ++z)
            zones[z] += formPair.zones[z];
    }
}

std::vector<TTermToken> TTermCounter::Tokens(QStringView text) {
    reading = true;
    const int before = previous;
    previous = -1;
    Scan(text, 0);
    Resolve(resolved);
    resolved = forms.size();
    waiting = false;
    std::vector<TTermToken> out;
    Replay([&](int form, bool pairs, size_t) { out.push_back({FormText(form).toString(), pairs}); });
    tokens.clear();
    reading = false;
    previous = before;
    return out;
}

TPageTerms TTermCounter::Terms() const {
    TPageTerms out;
    out.words.reserve(qsizetype(terms.size()));
    for (int term = 0; term < TermCount(); ++term) {
        TTermCounts counts;
        counts.zones = TermZones(term);
        counts.forms.reserve(size_t(TermFormCount(term)));
        for (int form = FirstForm(term); form >= 0; form = NextForm(form))
            counts.forms.push_back({FormText(form).toString(), FormTotal(form)});
        out.words.insert(TermText(term).toString(), std::move(counts));
    }
    out.bigrams.reserve(qsizetype(pairs.size()));
    for (int pair = 0; pair < PairCount(); ++pair) {
        TTermCounts counts;
        counts.zones = PairZones(pair);
        counts.forms.reserve(size_t(PairFormCount(pair)));
        for (int formPair = FirstFormPair(pair); formPair >= 0; formPair = NextFormPair(formPair))
            counts.forms.push_back(
                {FormText(FormPairFirst(formPair)) + u' ' + FormText(FormPairSecond(formPair)),
                 FormPairTotal(formPair)});
        out.bigrams.insert(TermText(PairFirst(pair)) + u' ' + TermText(PairSecond(pair)), std::move(counts));
    }
    return out;
}
