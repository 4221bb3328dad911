#include "analysis/TermsCodec.h"

#include "analysis/TermCounter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The first unit of a packed text: another layout gets another mark.
constexpr char16_t kLayoutMark = u'T';

// A number is written 14 bits to a unit, the lowest first: the unit holds 1 + the bits, plus
// 0x4000 when more units follow, so every unit lies in 1..0x8000 (no NUL, no surrogate).
constexpr int kBitsPerUnit = 14;
constexpr char16_t kChunkMask = 0x3FFF;
constexpr char16_t kMoreFlag = 0x4000;
constexpr int kMaxUnitsPerNumber = 3; // 42 bits: more than any count

// The two writers below share these: each writes at `at`, which has room for it, and returns
// where the writing ended.

// A number, in 1 to kMaxUnitsPerNumber units.
char16_t* PutNumber(char16_t* at, quint64 value) {
    if (value <= kChunkMask) [[likely]] { // nearly every number
        *at++ = char16_t(1 + value);
        return at;
    }
    do {
        const auto chunk = char16_t(value & kChunkMask);
        value >>= kBitsPerUnit;
        *at++ = char16_t(1 + chunk + (value ? kMoreFlag : 0));
    } while (value);
    return at;
}

// The zones used, as a mask, with the first used zone's count in the same number; the others'
// counts follow (at most kTermZoneCount numbers in all).
char16_t* PutZones(char16_t* at, const std::array<int, kTermZoneCount>& zones) {
    // Most terms stand in the text alone.
    static_assert(kTermZoneCount == 4);
    if ((zones[0] | zones[1] | zones[2]) == 0 && zones[3] > 0)
        return PutNumber(at, quint64(zones[3]) << kTermZoneCount | 1u << size_t(TTermZone::Text));
    int mask = 0;
    for (size_t z = 0; z < zones.size(); ++z)
        mask |= zones[z] > 0 ? 1 << z : 0;
    if (mask == 0)
        return PutNumber(at, 0);
    const int first = std::countr_zero(unsigned(mask));
    at = PutNumber(at, quint64(zones[size_t(first)]) << kTermZoneCount | quint64(mask));
    for (size_t z = size_t(first) + 1; z < zones.size(); ++z)
        if (zones[z] > 0)
            at = PutNumber(at, quint64(zones[z]));
    return at;
}

// Writes into a buffer of code units, made a string once at the end. Every write first makes
// room for the most it can write, then writes through a pointer.
class TPackWriter final {
public:
    void Mark() {
        Ensure(1);
        *at++ = kLayoutMark;
    }

    void Number(qint64 value) {
        Ensure(kMaxUnitsPerNumber);
        at = PutNumber(at, quint64(qMax<qint64>(0, value)));
    }

    void Text(QStringView text) {
        Ensure(kMaxUnitsPerNumber + size_t(text.size()));
        at = PutNumber(at, quint64(text.size()));
        const char16_t* from = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i)
            *at++ = from[i];
    }

    // A form after the stem it belongs to: the length of what the two share, then the rest.
    // A surrogate pair is never split, so that each part is whole text.
    void FormAfter(QStringView stem, QStringView form) {
        qsizetype shared = 0;
        const qsizetype most = qMin(stem.size(), form.size());
        while (shared < most && stem[shared] == form[shared])
            ++shared;
        if (shared > 0 && form[shared - 1].isHighSurrogate())
            --shared;
        Number(shared);
        Text(form.sliced(shared));
    }

    void Zones(const std::array<int, kTermZoneCount>& zones) {
        Ensure(kMaxUnitsPerNumber * kTermZoneCount);
        at = PutZones(at, zones);
    }

    void Reserve(size_t units) { Ensure(units); }

    QString Result() {
        out.truncate(at - begin);
        return std::move(out);
    }

private:
    // The string grows by whole steps (its size is its room), and is cut to what was written
    // at the end.
    void Ensure(size_t units) {
        const size_t used = size_t(at - begin);
        if (used + units <= size_t(out.size()))
            return;
        out.resize(qsizetype(std::max({used + units, size_t(out.size()) * 2, size_t(256)})));
        begin = reinterpret_cast<char16_t*>(out.data());
        at = begin + used;
    }

    QString out;
    char16_t* begin = nullptr;
    char16_t* at = nullptr;
};

class TPackReader final {
public:
    explicit TPackReader(QStringView packed) : in(packed) {}

    bool Failed() const { return failed; }
    bool AtEnd() const { return at == in.size(); }
    qsizetype Left() const { return in.size() - at; }

    bool Mark() { return Unit() == kLayoutMark; }

    qint64 Number() {
        qint64 value = 0;
        for (int i = 0; i < kMaxUnitsPerNumber; ++i) {
            const char16_t unit = Unit();
            if (unit == 0 || unit > kChunkMask + kMoreFlag + 1)
                return Fail();
            const char16_t bits = char16_t(unit - 1);
            value |= qint64(bits & kChunkMask) << (i * kBitsPerUnit);
            if (!(bits & kMoreFlag))
                return value;
        }
        return Fail();
    }

    // A count or a size: a number that fits an int.
    int Count() {
        const qint64 n = Number();
        return n <= std::numeric_limits<int>::max() ? int(n) : int(Fail());
    }

    QString Text() {
        const qint64 size = Number();
        if (failed || size > in.size() - at) {
            Fail();
            return QString();
        }
        const QStringView text = in.sliced(at, qsizetype(size));
        at += qsizetype(size);
        return text.toString();
    }

    QString FormAfter(const QString& stem) {
        const qint64 shared = Number();
        if (failed || shared > stem.size()) {
            Fail();
            return QString();
        }
        return stem.left(qsizetype(shared)) + Text();
    }

    std::array<int, kTermZoneCount> Zones() {
        std::array<int, kTermZoneCount> zones{};
        const qint64 head = Number();
        const int mask = int(head & ((1 << kTermZoneCount) - 1));
        const qint64 first = head >> kTermZoneCount;
        if ((mask == 0) != (first == 0) || first > std::numeric_limits<int>::max()) {
            Fail();
            return zones;
        }
        bool firstTaken = false;
        for (size_t z = 0; z < zones.size(); ++z) {
            if (!(mask & (1 << z)))
                continue;
            zones[z] = firstTaken ? Count() : int(first);
            firstTaken = true;
            if (zones[z] <= 0)
                Fail();
        }
        return zones;
    }

    qint64 Fail() {
        failed = true;
        at = in.size();
        return 0;
    }

private:
    char16_t Unit() {
        if (at >= in.size()) {
            failed = true;
            return 0;
        }
        return in[at++].unicode();
    }

    QStringView in;
    qsizetype at = 0;
    bool failed = false;
};

// The occurrences a term's zones hold, which its forms' counts add up to on a counted page: the
// last form's count is then left out of the text.
qint64 ZoneTotal(const std::array<int, kTermZoneCount>& zones) {
    qint64 total = 0;
    for (const int n : zones)
        total += qMax(0, n);
    return total;
}

bool LastCountDerived(const TTermCounts& counts) {
    if (counts.forms.empty())
        return false;
    qint64 others = 0;
    for (size_t f = 0; f + 1 < counts.forms.size(); ++f)
        others += qMax(0, counts.forms[f].count);
    return counts.forms.back().count == ZoneTotal(counts.zones) - others;
}

void PackForms(TPackWriter& out, const TTermCounts& counts, const std::function<void(const QString&)>& form) {
    const bool derived = LastCountDerived(counts);
    out.Number(qint64(counts.forms.size()) << 1 | (derived ? 1 : 0));
    for (size_t f = 0; f < counts.forms.size(); ++f) {
        form(counts.forms[f].form);
        if (!derived || f + 1 < counts.forms.size())
            out.Number(counts.forms[f].count);
    }
}

struct TViewHash {
    size_t operator()(QStringView view) const noexcept { return qHash(view); }
};

int PlaceOf(const std::vector<TTermForm>& forms, QStringView form) {
    for (size_t i = 0; i < forms.size(); ++i) {
        if (forms[i].form == form)
            return int(i);
    }
    return -1;
}

} // namespace

QString PackPageTerms(const TPageTerms& terms) {
    TPackWriter out;
    out.Mark();
    // The single terms by place, so that a pair names its two terms and their forms by place.
    std::vector<const TTermCounts*> packed;
    packed.reserve(size_t(terms.words.size()));
    std::unordered_map<QStringView, int, TViewHash> placeOf;
    placeOf.reserve(size_t(terms.words.size()));
    out.Number(terms.words.size());
    for (auto it = terms.words.constBegin(); it != terms.words.constEnd(); ++it) {
        placeOf.emplace(QStringView(it.key()), int(packed.size()));
        packed.push_back(&it.value());
        out.Text(it.key());
        out.Zones(it->zones);
        PackForms(out, *it, [&](const QString& form) { out.FormAfter(it.key(), form); });
    }
    out.Number(terms.bigrams.size());
    const auto place = [&](QStringView stem) {
        const auto found = placeOf.find(stem);
        return found == placeOf.end() ? -1 : found->second;
    };
    for (auto it = terms.bigrams.constBegin(); it != terms.bigrams.constEnd(); ++it) {
        // A pair whose stems are both single terms of the page (always so for counted pages)
        // names them; any other is written out.
        const QStringView key = it.key();
        const qsizetype space = key.indexOf(u' ');
        const int first = space < 0 ? -1 : place(key.first(space));
        const int second = space < 0 ? -1 : place(key.sliced(space + 1));
        const bool named = first >= 0 && second >= 0;
        if (named) {
            out.Number(first + 1);
            out.Number(second + 1);
        } else {
            out.Number(0);
            out.Text(key);
        }
        out.Zones(it->zones);
        PackForms(out, *it, [&](const QString& form) {
            // One number for the two forms' places: first * (forms of the second) + second.
            const qsizetype gap = named ? form.indexOf(u' ') : -1;
            const int a = gap < 0 ? -1 : PlaceOf(packed[size_t(first)]->forms, QStringView(form).first(gap));
            const int b =
                gap < 0 ? -1 : PlaceOf(packed[size_t(second)]->forms, QStringView(form).sliced(gap + 1));
            if (a >= 0 && b >= 0) {
                out.Number(qint64(a) * qint64(packed[size_t(second)]->forms.size()) + b + 1);
            } else {
                out.Number(0);
                out.Text(form);
            }
        });
    }
    return out.Result();
}

namespace {

// The packed layout written through a pointer into room reserved once for the most it can take:
// no check of the room per number (the intake packs some 1,500 numbers and texts a page).
class TReservedWriter final {
public:
    explicit TReservedWriter(size_t most) {
        out.resize(qsizetype(most + kSlack));
        at = reinterpret_cast<char16_t*>(out.data());
        begin = at;
    }

    void Unit(char16_t unit) { *at++ = unit; }

    void Number(quint64 value) { at = PutNumber(at, value); }

    // A text that may be read eight units past its end (the counter's blocks of units are
    // padded so): a short one, nearly every form and stem, is copied in two words without a
    // call, and a longer one eight units at a time, its last eight overlapping the ones before;
    // the room holds eight units more than is written for that.
    void PaddedText(const char16_t* text, size_t size) {
        Number(size);
        if (size <= 8) {
            std::memcpy(at, text, 16);
        } else {
            size_t i = 0;
            for (; i + 8 < size; i += 8)
                std::memcpy(at + i, text + i, 16);
            std::memcpy(at + size - 8, text + size - 8, 16);
        }
        at += size;
    }

    void Zones(const std::array<int, kTermZoneCount>& zones) { at = PutZones(at, zones); }

    QString Result() {
        out.truncate(at - begin);
        return std::move(out);
    }

private:
    static constexpr size_t kSlack = 8;
    QString out;
    char16_t* begin = nullptr;
    char16_t* at = nullptr;
};

} // namespace

QString PackCountedTerms(const TTermCounter& counter) {
    // The layout of PackPageTerms, from the counter's numbers: the single terms by their
    // numbers, which are their places, and a pair's forms by their places in their terms.
    // Every form's count is its part of its term's zones, so the last one is always derived.
    // The room: every text, and the most units each number can take.
    TReservedWriter out(8 + counter.TextUnits() +
                        size_t(kMaxUnitsPerNumber) *
                            (size_t(counter.TermCount() + counter.PairCount()) * (3 + kTermZoneCount) +
                             size_t(counter.FormCount()) * 3 + size_t(counter.FormPairCount()) * 2));
    out.Unit(kLayoutMark);
    out.Number(quint64(counter.TermCount()));
    for (int term = 0; term < counter.TermCount(); ++term) {
        const QStringView stem = counter.TermText(term);
        out.PaddedText(stem.utf16(), size_t(stem.size()));
        out.Zones(counter.TermZones(term));
        const int formCount = counter.TermFormCount(term);
        out.Number(quint64(formCount) << 1 | (formCount > 0 ? 1 : 0));
        for (int form = counter.FirstForm(term); form >= 0;) {
            const int shared = counter.FormSharedWithTerm(form);
            const QStringView text = counter.FormText(form);
            out.Number(quint64(shared));
            out.PaddedText(text.utf16() + shared, size_t(text.size() - shared));
            const int next = counter.NextForm(form);
            if (next >= 0)
                out.Number(quint64(counter.FormTotal(form)));
            form = next;
        }
    }
    out.Number(quint64(counter.PairCount()));
    for (int pair = 0; pair < counter.PairCount(); ++pair) {
        const int second = counter.PairSecond(pair);
        out.Number(quint64(counter.PairFirst(pair)) + 1);
        out.Number(quint64(second) + 1);
        out.Zones(counter.PairZones(pair));
        const int formCount = counter.PairFormCount(pair);
        const quint64 secondForms = quint64(counter.TermFormCount(second));
        out.Number(quint64(formCount) << 1 | (formCount > 0 ? 1 : 0));
        for (int formPair = counter.FirstFormPair(pair); formPair >= 0;) {
            const quint64 a = quint64(counter.FormPlace(counter.FormPairFirst(formPair)));
            const quint64 b = quint64(counter.FormPlace(counter.FormPairSecond(formPair)));
            out.Number(a * secondForms + b + 1);
            const int next = counter.NextFormPair(formPair);
            if (next >= 0)
                out.Number(quint64(counter.FormPairTotal(formPair)));
            formPair = next;
        }
    }
    return out.Result();
}

namespace {

// The forms of one term and their counts, each form read by `form`.
bool UnpackForms(TPackReader& in, TTermCounts& counts, const std::function<QString()>& form) {
    const qint64 head = in.Number();
    const bool derived = head & 1;
    const qint64 formCount = head >> 1;
    if (in.Failed() || formCount > in.Left() || (derived && formCount == 0))
        return false;
    counts.forms.reserve(size_t(formCount));
    qint64 others = 0;
    for (qint64 f = 0; f < formCount && !in.Failed(); ++f) {
        QString text = form();
        if (derived && f + 1 == formCount) {
            const qint64 last = ZoneTotal(counts.zones) - others;
            if (last < 0 || last > std::numeric_limits<int>::max())
                return false;
            counts.forms.push_back({std::move(text), int(last)});
        } else {
            const int n = in.Count();
            others += n;
            counts.forms.push_back({std::move(text), n});
        }
    }
    return !in.Failed();
}

} // namespace

std::optional<TPageTerms> UnpackPageTerms(QStringView packed) {
    TPackReader in(packed);
    if (!in.Mark())
        return std::nullopt;
    TPageTerms terms;
    const qint64 wordCount = in.Number();
    // Each term takes at least three units: a bad count fails before it reserves.
    if (in.Failed() || wordCount > in.Left())
        return std::nullopt;
    // The single terms by place. The hash is reserved for all of them, so no insertion moves
    // them.
    std::vector<QHash<QString, TTermCounts>::const_iterator> words;
    words.reserve(size_t(wordCount));
    terms.words.reserve(qsizetype(wordCount));
    for (qint64 w = 0; w < wordCount; ++w) {
        const QString stem = in.Text();
        TTermCounts counts;
        counts.zones = in.Zones();
        if (!UnpackForms(in, counts, [&] { return in.FormAfter(stem); }))
            return std::nullopt;
        if (terms.words.contains(stem))
            return std::nullopt; // never packed so
        words.push_back(terms.words.insert(stem, std::move(counts)));
    }
    const qint64 pairCount = in.Number();
    if (in.Failed() || pairCount > in.Left())
        return std::nullopt;
    terms.bigrams.reserve(qsizetype(pairCount));
    for (qint64 p = 0; p < pairCount; ++p) {
        const qint64 first = in.Number() - 1;
        const qint64 second = first >= 0 ? in.Number() - 1 : -1;
        if (in.Failed() || first >= wordCount || second >= wordCount || (first >= 0 && second < 0))
            return std::nullopt;
        const bool named = first >= 0;
        const QString key =
            named ? words[size_t(first)].key() + u' ' + words[size_t(second)].key() : in.Text();
        TTermCounts counts;
        counts.zones = in.Zones();
        const bool read = UnpackForms(in, counts, [&]() -> QString {
            const qint64 place = in.Number() - 1;
            if (place < 0)
                return in.Text();
            const std::vector<TTermForm>* a = named ? &words[size_t(first)]->forms : nullptr;
            const std::vector<TTermForm>* b = named ? &words[size_t(second)]->forms : nullptr;
            if (!named || b->empty() || place >= qint64(a->size()) * qint64(b->size())) {
                in.Fail();
                return QString();
            }
            return (*a)[size_t(place / qint64(b->size()))].form + u' ' +
                   (*b)[size_t(place % qint64(b->size()))].form;
        });
        if (!read)
            return std::nullopt;
        terms.bigrams.insert(key, std::move(counts));
    }
    if (in.Failed() || !in.AtEnd())
        return std::nullopt;
    return terms;
}
