#include "analysis/TermCounter.h"

#include "semantic/SemanticWordForms.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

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
            made->flags[c] = FlagsOf(c);
            made->lower[c] = QChar::isSurrogate(c) ? char16_t(c) : LowerFolded(char16_t(c));
        }
        return made;
    }();
    return *table;
}

// The flags of the character at `i` and its length in code units (a surrogate pair is one).
inline std::uint8_t FlagsAt(const TCharTable& table, const char16_t* text, qsizetype size, qsizetype i,
                            int& length) {
    const char16_t c = text[i];
    if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text[i + 1])) {
        length = 2;
        return FlagsOf(QChar::surrogateToUcs4(c, text[i + 1]));
    }
    length = 1;
    return table.flags[c];
}

constexpr std::uint32_t kHashSeed = 2166136261u;

inline std::uint32_t AddToHash(std::uint32_t hash, char16_t c) {
    return (hash ^ c) * 16777619u;
}

std::uint32_t HashOf(QStringView text) {
    std::uint32_t hash = kHashSeed;
    for (const QChar c : text)
        hash = AddToHash(hash, c.unicode());
    return hash;
}

std::uint32_t PairHash(int first, int second) {
    const std::uint64_t key =
        (std::uint64_t(std::uint32_t(first)) << 32 | std::uint32_t(second)) * 0x9E3779B97F4A7C15ull;
    return std::uint32_t(key >> 32);
}

// Forms are short: four units at a time, without a call.
bool SameText(const char16_t* a, const char16_t* b, size_t size) {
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
    auto larger = std::make_unique_for_overwrite<char16_t[]>(grown);
    if (size > 0)
        std::memcpy(larger.get(), data.get(), size * sizeof(char16_t));
    data = std::move(larger);
    capacity = grown;
}

TTermCounter::TTermCounter()
    : formSlots(kSlots, 0), termSlots(kSlots, 0), formPairSlots(kSlots, 0), pairSlots(kSlots, 0) {
    forms.reserve(1024);
    terms.reserve(1024);
    formPairs.reserve(512);
    pairs.reserve(512);
    tokens.reserve(4096);
}

TTermCounter::~TTermCounter() = default;

void TTermCounter::Clear() {
    // The tables go back to their first size (clearing a grown one for every page would cost
    // more than growing it again for the few pages that need it); the lists keep their room
    // unless a huge page grew them.
    const auto reset = [](auto& table) {
        if (table.size() > kSlots)
            table.assign(kSlots, 0);
        else
            std::fill(table.begin(), table.end(), 0);
    };
    reachedBound = false;
    reset(formSlots);
    reset(termSlots);
    reset(formPairSlots);
    reset(pairSlots);
    const auto empty = [](auto& list) {
        if (list.capacity() > kKeptSlots)
            std::decay_t<decltype(list)>().swap(list);
        else
            list.clear();
    };
    empty(forms);
    empty(terms);
    empty(formPairs);
    empty(pairs);
    empty(tokens);
    chars.Clear(kKeptSlots * 8);
    stems.Clear(kKeptSlots * 8);
    resolved = 0;
}

void TTermCounter::Scan(QStringView text, std::uint8_t zone) {
    const TCharTable& table = Chars();
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    // Only spaces keep a pair open; a line break, a tab, punctuation or a dropped token end it.
    bool pairOpen = false;
    qsizetype i = 0;
    while (i < n) {
        int length = 1;
        std::uint8_t flags = FlagsAt(table, p, n, i, length);
        if (!(flags & kWord)) {
            if (!(flags & kSpace))
                pairOpen = false;
            i += length;
            continue;
        }
        // A token: its characters are lower-cased and hashed as they are read. It runs on over
        // a joiner that a word character follows.
        const qsizetype start = i;
        int codePoints = 0;
        std::uint8_t seen = 0; // the flags of its characters, or-ed
        bool simple = true;    // no surrogate pair in it
        std::uint32_t hash = kHashSeed;
        folded.Clear();
        for (;;) {
            // The run of word characters of the basic plane, nearly all of a token, in one loop.
            // A surrogate's flags are none, so a pair ends the run.
            const qsizetype run = i;
            char16_t* out = folded.Extend(size_t(n - i) < kRunChunk ? size_t(n - i) : kRunChunk);
            const qsizetype end = i + qsizetype(folded.Size()) - qsizetype(out - folded.Data());
            const char16_t* begin = out;
            while (i < end) {
                const char16_t c = p[i];
                const std::uint8_t f = table.flags[c];
                if (!(f & kWord))
                    break;
                seen |= f;
                const char16_t lower = table.lower[c];
                *out++ = lower;
                hash = AddToHash(hash, lower);
                ++i;
            }
            folded.Truncate(size_t(out - folded.Data()));
            codePoints += int(out - begin);
            if (i >= n)
                break;
            if (i == end && i > run)
                continue; // the chunk is full: on with the next
            flags = FlagsAt(table, p, n, i, length);
            if (flags & kWord) { // a surrogate pair
                simple = false;
                seen |= flags;
                ++codePoints;
                i += length;
                continue;
            }
            int next = 1;
            if ((flags & kJoiner) && i + 1 < n && (FlagsAt(table, p, n, i + 1, next) & kWord)) {
                const char16_t lower = table.lower[p[i]];
                folded.Push(lower);
                hash = AddToHash(hash, lower);
                ++codePoints;
                i += length;
                continue;
            }
            break;
        }
        if (codePoints < 2 || !(seen & kLetter)) {
            pairOpen = false;
            continue;
        }
        int form = 0;
        if (simple) {
            form = FormOf(folded.Data(), folded.Size(), hash);
        } else {
            const QString lower = QStringView(p + start, i - start).toString().toLower().replace(u'ё', u'е');
            form =
                FormOf(reinterpret_cast<const char16_t*>(lower.utf16()), size_t(lower.size()), HashOf(lower));
        }
        if (form < 0) {
            pairOpen = false;
            continue;
        }
        tokens.push_back({form, zone, pairOpen});
        pairOpen = true;
    }
}

void TTermCounter::Resolve(size_t first) {
    if (first >= forms.size())
        return;
    // By shard, so that each shard's lock is taken once for the text. The queries view the
    // forms' texts in `chars`, which does not grow while they are looked up (stems go apart).
    static thread_local std::array<std::vector<TQuery>, 16> byShard;
    for (std::vector<TQuery>& queries : byShard)
        queries.clear();
    for (size_t id = first; id < forms.size(); ++id) {
        const TForm& form = forms[id];
        byShard[TFormFates::ShardOf(form.hash)].push_back({Text(form.text), form.hash, int(id)});
    }
    // The answers come shard by shard, found ones first; they are kept aside and the forms then
    // join their terms in their own order, so that terms and a term's forms keep the order in
    // which the page first used them.
    constexpr std::uint32_t kStopWord = UINT32_MAX;
    static thread_local std::vector<TSpan> answers;
    static thread_local TUnits answerStems;
    answers.assign(forms.size() - first, TSpan{0, kStopWord});
    answerStems.Clear(kKeptSlots * 8);
    for (const std::vector<TQuery>& queries : byShard)
        TFormFates::Instance().LookUp(queries, [&](const TQuery& query, bool significant, QStringView stem) {
            if (!significant)
                return;
            answers[size_t(query.id) - first] = {std::uint32_t(answerStems.Size()),
                                                 std::uint32_t(stem.size())};
            answerStems.Append(stem.utf16(), size_t(stem.size()));
        });
    for (size_t id = first; id < forms.size(); ++id) {
        const TSpan stem = answers[id - first];
        if (stem.size == kStopWord)
            forms[id].term = -1;
        else
            SetTerm(int(id), QStringView(answerStems.Data() + stem.at, qsizetype(stem.size)));
    }
}

// A stop word breaks a pair as a dropped token does; the first token of a text is never
// joined, so no pair spans two texts.
template <typename TTake> void TTermCounter::Replay(TTake&& take) const {
    bool previousSignificant = false;
    for (const TToken& token : tokens) {
        const bool significant = forms[size_t(token.form)].term >= 0;
        if (significant)
            take(token.form, token.joined && previousSignificant, size_t(token.zone));
        previousSignificant = significant;
    }
}

int TTermCounter::FormOf(const char16_t* text, size_t length, std::uint32_t hash) {
    // The slots hold the hashes, so that a probe reads a form's entry only when they match.
    const size_t mask = formSlots.size() - 1;
    size_t slot = hash & mask;
    for (std::uint64_t entry; (entry = formSlots[slot]) != 0; slot = (slot + 1) & mask) {
        if (std::uint32_t(entry >> 32) != hash)
            continue;
        const int id = int(entry & 0xFFFFFFFFu) - 1;
        const TForm& form = forms[size_t(id)];
        if (form.text.size == length && SameText(chars.Data() + form.text.at, text, length))
            return id;
    }
    if (forms.size() >= size_t(kMaxPageTermForms)) {
        reachedBound = true;
        return -1;
    }
    const int id = int(forms.size());
    TForm& entry = forms.emplace_back();
    entry.text = {std::uint32_t(chars.Size()), std::uint32_t(length)};
    entry.hash = hash;
    chars.Append(text, length);
    formSlots[slot] = std::uint64_t(hash) << 32 | std::uint64_t(id + 1);
    if (forms.size() * 2 > formSlots.size()) {
        formSlots.assign(formSlots.size() * 2, 0);
        const size_t grownMask = formSlots.size() - 1;
        for (size_t i = 0; i < forms.size(); ++i) {
            size_t at = forms[i].hash & grownMask;
            while (formSlots[at] != 0)
                at = (at + 1) & grownMask;
            formSlots[at] = std::uint64_t(forms[i].hash) << 32 | std::uint64_t(i + 1);
        }
    }
    return id;
}

void TTermCounter::SetTerm(int id, QStringView stem) {
    const int termId = TermOf(stem, HashOf(stem));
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

int TTermCounter::TermOf(QStringView text, std::uint32_t hash) {
    const std::uint32_t slot = Probe(termSlots, hash, [&](int id) {
        const TTerm& term = terms[size_t(id)];
        return term.hash == hash && term.text.size == std::uint32_t(text.size()) &&
               SameText(stems.Data() + term.text.at, text.utf16(), size_t(text.size()));
    });
    if (termSlots[slot] != 0)
        return int(termSlots[slot] - 1);
    const int id = int(terms.size());
    TTerm term;
    term.text = {std::uint32_t(stems.Size()), std::uint32_t(text.size())};
    stems.Append(text.utf16(), size_t(text.size()));
    term.hash = hash;
    terms.push_back(term);
    termSlots[slot] = std::uint32_t(id + 1);
    GrowIfFull(termSlots, terms.size(), [&](size_t i) { return terms[i].hash; });
    return id;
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
    Resolve(resolved);
    resolved = forms.size();
    int previous = -1;
    Replay([&](int form, bool pairsWithPrevious, size_t zone) {
        TForm& entry = forms[size_t(form)];
        ++entry.zones[zone];
        ++terms[size_t(entry.term)].zones[zone];
        if (pairsWithPrevious) {
            if (const int id = FormPairOf(previous, form); id >= 0) {
                TFormPair& pair = formPairs[size_t(id)];
                ++pair.zones[zone];
                ++pairs[size_t(pair.pair)].zones[zone];
            }
        }
        previous = form;
    });
    tokens.clear();
}

std::vector<TTermToken> TTermCounter::Tokens(QStringView text) {
    Scan(text, 0);
    Resolve(resolved);
    resolved = forms.size();
    std::vector<TTermToken> out;
    Replay([&](int form, bool pairs, size_t) { out.push_back({FormText(form).toString(), pairs}); });
    tokens.clear();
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
