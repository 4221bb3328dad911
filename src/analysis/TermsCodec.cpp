#include "analysis/TermsCodec.h"

#include <limits>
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

class TPackWriter final {
public:
    void Mark() { out.append(QChar(kLayoutMark)); }

    void Number(qint64 value) {
        quint64 rest = quint64(qMax<qint64>(0, value));
        do {
            const auto chunk = char16_t(rest & kChunkMask);
            rest >>= kBitsPerUnit;
            out.append(QChar(char16_t(1 + chunk + (rest ? kMoreFlag : 0))));
        } while (rest);
    }

    void Text(QStringView text) {
        Number(text.size());
        out.append(text);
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
        int mask = 0;
        for (size_t z = 0; z < zones.size(); ++z) {
            if (zones[z] != 0)
                mask |= 1 << z;
        }
        Number(mask);
        for (const int n : zones) {
            if (n != 0)
                Number(n);
        }
    }

    QString Result() { return std::move(out); }

private:
    QString out;
};

class TPackReader final {
public:
    explicit TPackReader(QStringView packed) : in(packed) {}

    bool Failed() const { return failed; }
    bool AtEnd() const { return at == in.size(); }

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
        const qint64 mask = Number();
        if (mask >= (1 << kTermZoneCount)) {
            Fail();
            return zones;
        }
        for (size_t z = 0; z < zones.size(); ++z) {
            if (mask & (1 << z))
                zones[z] = Count();
        }
        return zones;
    }

private:
    char16_t Unit() {
        if (at >= in.size()) {
            failed = true;
            return 0;
        }
        return in[at++].unicode();
    }
    qint64 Fail() {
        failed = true;
        at = in.size();
        return 0;
    }

    QStringView in;
    qsizetype at = 0;
    bool failed = false;
};

// The single terms in the order they are packed, so that a pair can name its two terms and
// their forms by place.
struct TPackedWord {
    QString stem;
    std::vector<QString> forms;
};

int PlaceOf(const std::vector<QString>& list, QStringView item) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == item)
            return int(i);
    }
    return -1;
}

// A pair's form as two places among the forms of its terms, or -1 when it is no such pair.
std::pair<int, int> PairPlaces(const TPackedWord& first, const TPackedWord& second, QStringView form) {
    const qsizetype space = form.indexOf(u' ');
    if (space < 0)
        return {-1, -1};
    return {PlaceOf(first.forms, form.first(space)), PlaceOf(second.forms, form.sliced(space + 1))};
}

} // namespace

QString PackPageTerms(const TPageTerms& terms) {
    TPackWriter out;
    out.Mark();
    std::vector<TPackedWord> packed;
    packed.reserve(size_t(terms.words.size()));
    QHash<QString, int> placeOf;
    placeOf.reserve(terms.words.size());
    out.Number(terms.words.size());
    for (auto it = terms.words.constBegin(); it != terms.words.constEnd(); ++it) {
        TPackedWord& word = packed.emplace_back();
        word.stem = it.key();
        placeOf.insert(it.key(), int(packed.size() - 1));
        out.Text(it.key());
        out.Zones(it->zones);
        out.Number(qsizetype(it->forms.size()));
        for (const TTermForm& f : it->forms) {
            word.forms.push_back(f.form);
            out.FormAfter(it.key(), f.form);
            out.Number(f.count);
        }
    }
    out.Number(terms.bigrams.size());
    for (auto it = terms.bigrams.constBegin(); it != terms.bigrams.constEnd(); ++it) {
        // A pair whose stems are both single terms of the page (always so for counted pages)
        // names them; any other is written out.
        const QString& key = it.key();
        const qsizetype space = key.indexOf(u' ');
        const int first = space < 0 ? -1 : placeOf.value(key.first(space), -1);
        const int second = space < 0 ? -1 : placeOf.value(key.sliced(space + 1), -1);
        const bool named = first >= 0 && second >= 0;
        if (named) {
            out.Number(first + 1);
            out.Number(second + 1);
        } else {
            out.Number(0);
            out.Text(key);
        }
        out.Zones(it->zones);
        out.Number(qsizetype(it->forms.size()));
        for (const TTermForm& f : it->forms) {
            const auto [a, b] =
                named ? PairPlaces(packed[size_t(first)], packed[size_t(second)], f.form) : std::pair{-1, -1};
            if (a >= 0 && b >= 0) {
                out.Number(a + 1);
                out.Number(b + 1);
            } else {
                out.Number(0);
                out.Text(f.form);
            }
            out.Number(f.count);
        }
    }
    return out.Result();
}

std::optional<TPageTerms> UnpackPageTerms(QStringView packed) {
    TPackReader in(packed);
    if (!in.Mark())
        return std::nullopt;
    TPageTerms terms;
    std::vector<TPackedWord> words;
    const int wordCount = in.Count();
    // Each term takes at least four units: a bad count fails before it reserves.
    if (in.Failed() || wordCount > packed.size())
        return std::nullopt;
    words.reserve(size_t(wordCount));
    terms.words.reserve(wordCount);
    for (int w = 0; w < wordCount && !in.Failed(); ++w) {
        TPackedWord& word = words.emplace_back();
        word.stem = in.Text();
        TTermCounts counts;
        counts.zones = in.Zones();
        const int formCount = in.Count();
        for (int f = 0; f < formCount && !in.Failed(); ++f) {
            QString form = in.FormAfter(word.stem);
            word.forms.push_back(form);
            counts.forms.push_back({std::move(form), in.Count()});
        }
        terms.words.insert(word.stem, std::move(counts));
    }
    const int pairCount = in.Count();
    if (in.Failed() || pairCount > packed.size())
        return std::nullopt;
    terms.bigrams.reserve(pairCount);
    for (int p = 0; p < pairCount && !in.Failed(); ++p) {
        const int first = in.Count() - 1;
        const int second = first >= 0 ? in.Count() - 1 : -1;
        if (first >= wordCount || second >= wordCount || (first >= 0 && second < 0))
            return std::nullopt;
        const bool named = first >= 0;
        const QString key = named ? words[size_t(first)].stem + u' ' + words[size_t(second)].stem : in.Text();
        TTermCounts counts;
        counts.zones = in.Zones();
        const int formCount = in.Count();
        for (int f = 0; f < formCount && !in.Failed(); ++f) {
            const int a = in.Count() - 1;
            QString form;
            if (a < 0) {
                form = in.Text();
            } else {
                const int b = in.Count() - 1;
                if (!named || b < 0 || size_t(a) >= words[size_t(first)].forms.size() ||
                    size_t(b) >= words[size_t(second)].forms.size())
                    return std::nullopt;
                form = words[size_t(first)].forms[size_t(a)] + u' ' + words[size_t(second)].forms[size_t(b)];
            }
            counts.forms.push_back({std::move(form), in.Count()});
        }
        terms.bigrams.insert(key, std::move(counts));
    }
    if (in.Failed() || !in.AtEnd())
        return std::nullopt;
    return terms;
}
