#pragma once

#include "analysis/Terms.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The terms of one page counted as its texts are read, zone by zone. A token is read on a view of
// the text, lower-cased, and found with one probe of a flat hash in the counter's lexicon: every
// form it has met on this page and the pages before, with its stop-word test, its stem, and its
// number on the page being read (a form new to the page gets the next). While every form of the
// page has its stem in the lexicon, which is the usual case once a thread has read a few pages,
// each token is counted at once (its form's zone, and the pair it makes with the token before).
// A form new to the lexicon joins it unresolved, and from there on the tokens wait in a list
// for Finish: the new forms are then looked up all at once in a table shared by every thread
// (stop word or term, and the stem: the stop lists and the stemmer are asked once per form the
// program meets), shard by shard, with the table's memory fetched ahead, and the list is
// counted in its order. Terms are numbered by their stems' numbers, pairs by their two form
// numbers. Nothing becomes a string of its own until the terms are given out, and the packed
// terms (PackCountedTerms) need none.
//
// The lexicon stays from page to page (a thread keeps one counter for its pages) and starts over
// once it holds kMaxLexiconForms forms or a million units of text. A form takes a cache line of
// its own (its text in it when of up to kHeadUnits units): some 4 MB for 33,000 forms, about
// 16 MB at most (a lexicon at its bound read a page of kMaxPageTermForms new forms).
//
// Terms, forms and pairs come out in the order they were first met. Not shared between threads.
class TTermCounter final {
public:
    using TZones = std::array<int, kTermZoneCount>;

    TTermCounter();
    ~TTermCounter();
    TTermCounter(const TTermCounter&) = delete;
    TTermCounter& operator=(const TTermCounter&) = delete;

    // Forgets the page read, for the next (a thread keeps one counter for its pages); the
    // lexicon stays.
    void Clear();

    // Reads and counts the tokens of `text` (see TermTokens) for `zone`; a pair never spans two
    // texts. `text` need not outlive the call.
    void Count(QStringView text, TTermZone zone);
    // Counts what Count left waiting since the last Finish (the tokens from the first form new
    // to the lexicon on), and sums the terms' and pairs' zones. The results below hold what was
    // counted by the last Finish.
    void Finish();
    // The significant tokens of `text` (TermTokens), counting nothing; for a counter of its own.
    std::vector<TTermToken> Tokens(QStringView text);

    // The counts as PageTermsOf gives them.
    TPageTerms Terms() const;
    // Whether something was left uncounted because the page had kMaxPageTermForms distinct forms
    // or kMaxPageTermPairs distinct pairs of forms already: a token of a form beyond the bound is
    // dropped (it ends a pair), a pair beyond it is not counted. What came first is counted, so the
    // title, description and headings, read before the text, always are.
    bool ReachedBound() const { return reachedBound; }

    // The texts below (TermText, FormText) stand in blocks that may be read eight units past
    // their ends, for the packing's word-sized copies.

    // The single terms (stems), numbered in the order first met.
    int TermCount() const { return int(terms.size()); }
    QStringView TermText(int term) const { return StemText(terms[size_t(term)].stem); }
    const TZones& TermZones(int term) const { return terms[size_t(term)].zones; }
    // A term's forms, in the order first met: the first, then each one's next (-1 after the last).
    int TermFormCount(int term) const { return terms[size_t(term)].formCount; }
    int FirstForm(int term) const { return terms[size_t(term)].firstForm; }
    int NextForm(int form) const { return forms[size_t(form)].next; }

    int FormCount() const { return int(forms.size()); }
    QStringView FormText(int form) const { return LexiconText(forms[size_t(form)].lexicon); }
    // How many of the form's first code units its term's text shares (never half a surrogate pair).
    int FormSharedWithTerm(int form) const { return forms[size_t(form)].shared; }
    // All of a form's occurrences, over the zones.
    int FormTotal(int form) const { return Total(forms[size_t(form)].zones); }
    // The form's place among its term's forms.
    int FormPlace(int form) const { return forms[size_t(form)].place; }

    // The pairs of terms, numbered in the order first met: the two single terms, the zones, and
    // the pairs of forms that made it, in the order first met.
    int PairCount() const { return int(pairs.size()); }
    int PairFirst(int pair) const { return pairs[size_t(pair)].first; }
    int PairSecond(int pair) const { return pairs[size_t(pair)].second; }
    const TZones& PairZones(int pair) const { return pairs[size_t(pair)].zones; }
    int PairFormCount(int pair) const { return pairs[size_t(pair)].formCount; }
    int FirstFormPair(int pair) const { return pairs[size_t(pair)].firstForm; }
    int NextFormPair(int formPair) const { return formPairs[size_t(formPair)].next; }
    int FormPairFirst(int formPair) const { return formPairs[size_t(formPair)].first; }
    int FormPairSecond(int formPair) const { return formPairs[size_t(formPair)].second; }
    int FormPairTotal(int formPair) const { return Total(formPairs[size_t(formPair)].zones); }
    int FormPairCount() const { return int(formPairs.size()); }
    // The code units of every form's and term's text.
    size_t TextUnits() const { return formUnits + termUnits; }

private:
    // A growable block of code units, not filled when it grows (as a vector is): the counter
    // appends a few units at a time, tens of thousands of times a page. kPadding units past its
    // room may be read (they hold zeros), so that short texts are compared a word at a time.
    class TUnits final {
    public:
        static constexpr size_t kPadding = 8;
        const char16_t* Data() const { return data.get(); }
        char16_t* Data() { return data.get(); }
        size_t Size() const { return size; }
        // Empties the block; gives its memory back when it holds more than `keep` units.
        void Clear(size_t keep = SIZE_MAX) {
            size = 0;
            if (capacity > keep) {
                data.reset();
                capacity = 0;
            }
        }
        // Room for `count` more units at the end; returns where they go.
        char16_t* Extend(size_t count) {
            if (size + count > capacity)
                Grow(size + count);
            char16_t* at = data.get() + size;
            size += count;
            return at;
        }
        // Keeps the first `count` units.
        void Truncate(size_t count) { size = count; }
        void Push(char16_t unit) {
            if (size == capacity)
                Grow(size + 1);
            data[size++] = unit;
        }
        void Append(const char16_t* text, size_t count) {
            char16_t* at = Extend(count);
            for (size_t i = 0; i < count; ++i)
                at[i] = text[i];
        }

    private:
        void Grow(size_t needed);
        std::unique_ptr<char16_t[]> data;
        size_t size = 0;
        size_t capacity = 0;
    };

    // The tables' first size, and the most they keep between pages.
    static constexpr size_t kSlots = 2048;
    static constexpr size_t kKeptSlots = 4096;
    // The most forms the lexicon keeps from page to page.
    static constexpr size_t kMaxLexiconForms = 1 << 16;

    // A text in a block of units: its start and length.
    struct TSpan {
        std::uint32_t at = 0;
        std::uint32_t size = 0;
    };
    // The most units of a form kept in its lexicon entry (most forms), with room for eight more
    // units to be read past its end.
    static constexpr size_t kHeadUnits = 10;
    // A form of the lexicon, in one cache line with its text when that is short. A stem of -1
    // marks a stop word, -2 a form not looked up yet.
    struct alignas(64) TLexiconForm {
        std::uint32_t at = 0;     // its text in lexiconChars when longer than kHeadUnits
        std::uint32_t size = 0;   // its length
        std::uint32_t shared = 0; // the units it shares with its stem's start
        std::uint32_t hash = 0;
        int stem = -2;
        std::uint32_t page = 0; // the last page that used it, and its form number there
        int pageForm = -1;
        char16_t head[kHeadUnits + 8]; // its text when short, then zeros
    };
    // A stem of the lexicon.
    struct TLexiconStem {
        TSpan text; // in lexiconStems
        std::uint32_t hash = 0;
        std::uint32_t page = 0; // the last page that used it, and its term number there
        int pageTerm = -1;
    };
    struct TForm {
        int lexicon;              // its entry in the lexicon, which holds its text
        std::uint32_t shared = 0; // as its lexicon entry's
        int term = -2;            // -1 for a stop word, -2 until looked up
        int place = 0;
        int next = -1; // the term's next form
        TZones zones{};
    };
    struct TTerm {
        int stem;
        int formCount = 0;
        int firstForm = -1;
        int lastForm = -1;
        TZones zones{};
    };
    struct TFormPair {
        int first;
        int second;
        int pair;      // its pair of terms
        int next = -1; // the pair's next pair of forms
        TZones zones{};
    };
    struct TPair {
        int first;
        int second;
        int formCount = 0;
        int firstForm = -1;
        int lastForm = -1;
        TZones zones{};
    };

    // A token read: its form, its zone, and whether only spaces stand between it and the token
    // before it in the same text.
    struct TToken {
        int form;
        std::uint8_t zone;
        bool joined;
    };

    static int Total(const TZones& zones) { return zones[0] + zones[1] + zones[2] + zones[3]; }
    // Reads the tokens of `text`, each given to Take.
    void Scan(QStringView text, std::uint8_t zone);
    // A token of the page's form `form`, with whether only spaces stand between it and the token
    // before in the same text: counted at once, or kept in `tokens` while `waiting`.
    void Take(int form, std::uint8_t zone, bool joined);
    // Counts a token whose form has its term (or is a stop word).
    void CountToken(int form, std::uint8_t zone, bool joined);
    // Gives the page's forms from `first` on their terms, in the page's order, asking the table
    // shared by every thread about those the lexicon has no stem for yet.
    void Resolve(size_t first);
    // Calls `take(form, pairsWithPrevious, zone)` for each significant token kept.
    template <typename TTake> void Replay(TTake&& take) const;
    // The page's number of the lower-case form `text` (readable eight units past its end), added
    // when new; -1 for a form new to a page that has kMaxPageTermForms already.
    int FormOf(const char16_t* text, size_t length, std::uint32_t hash);
    // FormOf for the lexicon's form `known`, new to the page: its term is set at once unless
    // tokens are waiting.
    int AddForm(int known);
    // FormOf for a form new to the lexicon, to go in its free slot `slot`: added unresolved.
    int AddUnknownForm(const char16_t* text, size_t length, std::uint32_t hash, size_t slot);
    int LexiconStemOf(QStringView stem);
    void SetTerm(int form, int stem);
    // The pair's number; -1 for a pair new to a page that has kMaxPageTermPairs already.
    int FormPairOf(int first, int second);
    int PairOf(int firstTerm, int secondTerm);
    void ClearLexicon();
    // The text of a lexicon form; a short one may be read to the end of its entry's head.
    QStringView LexiconText(int form) const {
        const TLexiconForm& entry = lexicon[size_t(form)];
        return QStringView(entry.size <= kHeadUnits ? entry.head : lexiconChars.Data() + entry.at,
                           qsizetype(entry.size));
    }
    // Whether the lexicon's `entry` is the form `text` of `length` units, readable eight units
    // past its end.
    bool IsForm(const TLexiconForm& entry, const char16_t* text, size_t length) const;
    QStringView StemText(int stem) const {
        const TSpan span = stems[size_t(stem)].text;
        return QStringView(lexiconStems.Data() + span.at, qsizetype(span.size));
    }

    // The lexicon: forms and stems met on this page and the ones before.
    TUnits lexiconChars;
    TUnits lexiconStems;
    std::vector<TLexiconForm> lexicon;
    std::vector<std::uint64_t> lexiconSlots; // open addressing: hash << 32 | (form + 1), 0 when free
    std::vector<TLexiconStem> stems;
    std::vector<std::uint64_t> stemSlots;
    std::uint32_t page = 1; // the page being read, for the stems' marks

    // The page.
    TUnits folded; // the text (or token) being lower-cased
    // A token of the text being read, on its way through the lexicon (see Scan): where it stands,
    // its hash, whether it pairs with the one before, and the lexicon's first form of its hash.
    struct TFound {
        std::uint32_t start;
        std::uint32_t length;
        std::uint32_t hash;
        bool joined;
        int candidate;
    };
    static constexpr size_t kStep = 12;
    static constexpr size_t kFoundRing = 64; // a power of two above 3 * kStep
    std::array<TFound, kFoundRing> found;
    std::vector<std::uint8_t> flagBytes;                        // the text's classes, a byte a unit
    std::vector<std::uint64_t> wordBits, letterBits, otherBits; // the same, a bit a unit
    std::vector<std::uint64_t> pairBits; // the units of surrogate pairs that are word characters
    TUnits otherPlanes;                  // a token holding one, lower-cased
    // The joiners, then the units of tokens: the word characters and the joiners between two.
    std::vector<std::uint64_t> tokenBits;
    // The tokens waiting for Finish (or read for Tokens), and whether tokens wait: from the first
    // form new to the lexicon until Finish, or while Tokens reads.
    std::vector<TToken> tokens;
    bool waiting = false;
    bool reading = false;
    // The form of the last token counted when it was significant, else -1: a pair's first form.
    int previous = -1;
    size_t resolved = 0;  // the forms given their terms so far
    size_t termUnits = 0; // the units of the page's terms' texts
    size_t formUnits = 0; // and of its forms'
    std::vector<TForm> forms;
    std::vector<TTerm> terms;
    std::vector<TFormPair> formPairs;
    std::vector<std::uint32_t> formPairSlots;
    std::vector<TPair> pairs;
    std::vector<std::uint32_t> pairSlots;
    bool reachedBound = false;
};
