#include "analysis/Terms.h"

#include "analysis/Brief.h"
#include "semantic/SemanticLexicon.h"
#include "semantic/SemanticStemmer.h"
#include "semantic/SemanticWordForms.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(Terms)
};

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

// The code point at `i` and its length in UTF-16 units.
char32_t CodePointAt(QStringView text, qsizetype i, int* length) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *length = 1;
    return c.unicode();
}

// A lower-case form of a token and what it is: a stop word, or a term with its stem.
struct TKnownForm {
    QString form; // lower-case, "ё" as "е"
    quint32 hash = 0;
    bool significant = false;
    QString stem;
};

// Forms by their FNV-1a hash in open addressing, at most half full, so that a probe stays short.
class TFormTable final {
public:
    // The index of `form`, or -1 with `slot` set to where it goes.
    int Find(QStringView form, quint32 hash, size_t& slot) {
        if (probe.empty())
            probe.assign(256, -1);
        const size_t mask = probe.size() - 1;
        for (slot = hash & mask; probe[slot] >= 0; slot = (slot + 1) & mask) {
            const TKnownForm& known = entries[size_t(probe[slot])];
            if (known.hash == hash && QStringView(known.form) == form)
                return probe[slot];
        }
        return -1;
    }
    // Adds an entry at the slot Find gave; returns its index.
    int Add(TKnownForm entry, size_t slot) {
        const int id = int(entries.size());
        entries.push_back(std::move(entry));
        probe[slot] = id;
        if (entries.size() * 2 > probe.size()) {
            probe.assign(probe.size() * 2, -1);
            const size_t mask = probe.size() - 1;
            for (size_t e = 0; e < entries.size(); ++e) {
                size_t s = entries[e].hash & mask;
                while (probe[s] >= 0)
                    s = (s + 1) & mask;
                probe[s] = int(e);
            }
        }
        return id;
    }
    const TKnownForm& operator[](int id) const { return entries[size_t(id)]; }
    size_t Size() const { return entries.size(); }
    void Clear() {
        probe.clear();
        entries.clear();
    }

private:
    std::vector<int> probe; // -1 for a free slot
    std::vector<TKnownForm> entries;
};

// The fate of every form the program has met: the stop lists and the stemmer are asked once per
// form, not once per page. One table for all threads, in shards with a lock each, so that the
// page-analysis workers (dozens in a run) share one bounded table instead of growing one each;
// a shard starts over past its share of kMaxForms. Stemming happens outside the lock.
TKnownForm KnownForm(const QString& form, quint32 hash) {
    static constexpr size_t kShards = 16;
    static constexpr size_t kMaxForms = 1 << 16;
    struct TShard {
        std::mutex lock;
        TFormTable known;
    };
    static TShard shards[kShards];
    // The table probes by the low bits of the hash; the shard is chosen by the top ones.
    TShard& shard = shards[(hash >> 28) % kShards];
    {
        const std::lock_guard<std::mutex> guard(shard.lock);
        size_t slot = 0;
        if (const int id = shard.known.Find(form, hash, slot); id >= 0)
            return shard.known[id];
    }
    TKnownForm entry;
    entry.form = form;
    entry.hash = hash;
    entry.significant = !TSemanticWordForms::Instance().IsStopWord(form);
    if (entry.significant)
        entry.stem = TermStem(form);
    const std::lock_guard<std::mutex> guard(shard.lock);
    size_t slot = 0;
    if (shard.known.Find(form, hash, slot) < 0) { // another thread may have added it meanwhile
        if (shard.known.Size() >= kMaxForms / kShards) {
            shard.known.Clear();
            shard.known.Find(form, hash, slot);
        }
        shard.known.Add(entry, slot);
    }
    return entry;
}

// Splits texts into significant tokens and numbers their distinct forms. Not shared between
// threads.
class TTermScanner final {
public:
    // Calls `take(formId, pairsWithPrevious)` for each significant token of `text`.
    template <typename TTake> void Scan(QStringView text, TTake&& take) {
        bool pairOpen = false;
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            int length = 1;
            const char32_t c = CodePointAt(text, i, &length);
            if (!IsWordChar(c)) {
                // Only spaces keep a pair open; a line break, a tab or punctuation end it.
                if (!IsSpace(c))
                    pairOpen = false;
                i += length;
                continue;
            }
            const qsizetype start = i;
            int codePoints = 0;
            bool letter = false;
            while (i < n) {
                const char32_t d = CodePointAt(text, i, &length);
                if (IsWordChar(d)) {
                    letter = letter || IsLetter(d);
                    ++codePoints;
                    i += length;
                    continue;
                }
                int next = 1;
                if (IsJoiner(d) && i + 1 < n && IsWordChar(CodePointAt(text, i + 1, &next))) {
                    ++codePoints;
                    i += length;
                    continue;
                }
                break;
            }
            if (codePoints < 2 || !letter) {
                pairOpen = false;
                continue;
            }
            const int id = FormIdOf(text.sliced(start, i - start));
            if (id < 0 || !forms[id].significant) {
                pairOpen = false;
                continue;
            }
            take(id, pairOpen);
            pairOpen = true;
        }
    }

    const QString& Form(int id) const { return forms[id].form; }
    const QString& StemOf(int id) const { return forms[id].stem; }
    int FormCount() const { return int(forms.Size()); }
    // Whether a form was left out because the page had kMaxPageTermForms already.
    bool ReachedBound() const { return reachedBound; }

private:
    int FormIdOf(QStringView token) {
        // Lower-cased into a buffer kept between tokens and hashed on the way, so a form met
        // before costs neither an allocation nor a second pass.
        buffer.resize(token.size());
        char16_t* out = reinterpret_cast<char16_t*>(buffer.data());
        quint32 hash = 2166136261u;
        bool simple = true;
        for (qsizetype k = 0; k < token.size(); ++k) {
            const char16_t c = token[k].unicode();
            if (QChar::isSurrogate(c)) {
                simple = false;
                break;
            }
            out[k] = LowerFolded(c);
            hash = (hash ^ out[k]) * 16777619u;
        }
        if (!simple) {
            buffer = token.toString().toLower().replace(u'ё', u'е');
            hash = 2166136261u;
            for (const QChar c : std::as_const(buffer))
                hash = (hash ^ c.unicode()) * 16777619u;
        }
        size_t slot = 0;
        if (const int id = forms.Find(buffer, hash, slot); id >= 0)
            return id;
        if (forms.Size() >= size_t(kMaxPageTermForms)) {
            reachedBound = true;
            return -1;
        }
        // A copy: the buffer is written again by the next token.
        return forms.Add(KnownForm(QString(buffer.constData(), buffer.size()), hash), slot);
    }

    QString buffer;
    TFormTable forms; // this page's forms
    bool reachedBound = false;
};

// The counts of one page while it is scanned: per form and zone, and per pair of forms
// (first << 32 | second) and zone.
struct TPageScan {
    std::vector<std::array<int, kTermZoneCount>> forms;
    QHash<quint64, std::array<int, kTermZoneCount>> pairs;
    bool pairsBounded = false; // a pair was left out: the page had kMaxPageTermPairs already
};

void CountZone(TTermScanner& scanner, QStringView text, TTermZone zone, TPageScan& into) {
    const size_t z = size_t(zone);
    int previous = -1;
    scanner.Scan(text, [&](int id, bool pairs) {
        if (size_t(id) >= into.forms.size())
            into.forms.resize(size_t(id) + 1, std::array<int, kTermZoneCount>{});
        ++into.forms[size_t(id)][z];
        if (pairs) {
            const quint64 key = quint64(quint32(previous)) << 32 | quint32(id);
            if (const auto known = into.pairs.find(key); known != into.pairs.end())
                ++(*known)[z];
            else if (into.pairs.size() < kMaxPageTermPairs)
                ++into.pairs[key][z];
            else
                into.pairsBounded = true;
        }
        previous = id;
    });
}

void AddZones(TTermCounts& counts, const std::array<int, kTermZoneCount>& zones, const QString& form) {
    int all = 0;
    for (size_t z = 0; z < zones.size(); ++z) {
        counts.zones[z] += zones[z];
        all += zones[z];
    }
    for (TTermForm& known : counts.forms) {
        if (known.form == form) {
            known.count += all;
            return;
        }
    }
    counts.forms.push_back({form, all});
}

// A term's forms with their occurrences. A term has a few forms, and a set of pages of large
// vocabularies has hundreds of thousands of terms: a short list found by a linear search costs
// tens of bytes a term, where a hash costs over a kilobyte from its first entry.
using TFormCounts = std::vector<std::pair<QString, int>>;

void AddForm(TFormCounts& forms, const QString& form, int count) {
    for (auto& [known, n] : forms) {
        if (known == form) {
            n += count;
            return;
        }
    }
    forms.emplace_back(form, count);
}

// One term over the competitor set while it is gathered.
struct TTermSum {
    TFormCounts forms;
    TFormCounts highlightForms; // shown only when no page of the set uses the term
    int pages = 0;
    int total = 0;
    int inTitles = 0;
    int inDescriptions = 0;
    int inHeadings = 0;
    int highlighted = 0;
    std::vector<double> counts; // the visible-text counts of the pages that use it
};

// Whether a term used by `pages` of the set's `setSize` pages is listed on its share alone. A
// share is compared as written to the file, so that 0.3 of ten pages is three.
bool ShareListed(int pages, int setSize, const TTermsSettings& settings) {
    const double share = double(pages) / double(setSize);
    return !(share + 1e-9 < settings.minShare);
}

// How many pages of the set use each term of one kind.
void CountPages(QHash<QString, int>& pagesOf, const QHash<QString, TTermCounts>& page) {
    for (auto it = page.constBegin(); it != page.constEnd(); ++it) {
        if (it->Used())
            ++pagesOf[it.key()];
    }
}

// Adds one page's terms of one kind to the sums of the terms that are listed: those with a sum
// already (highlighted) and those whose share lists them (`pagesOf`). The others are never
// listed, so they are not summed.
void AddPage(QHash<QString, TTermSum>& sums, const QHash<QString, TTermCounts>& page,
             const QHash<QString, int>& pagesOf, int setSize, const TTermsSettings& settings) {
    for (auto it = page.constBegin(); it != page.constEnd(); ++it) {
        const TTermCounts& c = it.value();
        if (!c.Used())
            continue;
        auto found = sums.find(it.key());
        if (found == sums.end()) {
            if (!ShareListed(pagesOf.value(it.key()), setSize, settings))
                continue;
            found = sums.insert(it.key(), TTermSum());
        }
        TTermSum& sum = *found;
        ++sum.pages;
        const int text = c.In(TTermZone::Text);
        sum.total += text;
        if (text > 0)
            sum.counts.push_back(text);
        sum.inTitles += c.In(TTermZone::Title) > 0;
        sum.inDescriptions += c.In(TTermZone::Description) > 0;
        sum.inHeadings += c.In(TTermZone::Headings) > 0;
        for (const TTermForm& f : c.forms)
            AddForm(sum.forms, f.form, f.count);
    }
}

// The forms by occurrences (most first), ties alphabetically.
QStringList OrderedForms(TFormCounts list) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList ordered;
    ordered.reserve(qsizetype(list.size()));
    for (const auto& [form, count] : list)
        ordered.append(form);
    return ordered;
}

// The listed rows of one kind (terms or pairs): kept by share or highlight, ordered, cut.
QList<TTermRow> RowsOf(QHash<QString, TTermSum>& sums, bool bigrams, int setSize,
                       const QHash<QString, TTermCounts>* mine, const TTermsSettings& settings) {
    std::vector<TTermRow> rows;
    for (auto it = sums.begin(); it != sums.end(); ++it) {
        TTermSum& sum = it.value();
        const double share = double(sum.pages) / double(setSize);
        if (sum.highlighted == 0 && !ShareListed(sum.pages, setSize, settings))
            continue;
        TTermRow row;
        row.forms = OrderedForms(sum.forms.empty() ? sum.highlightForms : sum.forms);
        row.term = row.forms.value(0);
        row.bigram = bigrams;
        row.pages = sum.pages;
        row.share = share;
        row.total = sum.total;
        std::vector<double>& counts = sum.counts;
        counts.resize(size_t(setSize), 0.0);
        std::sort(counts.begin(), counts.end());
        row.q1 = Percentile(counts, 0.25);
        row.median = Percentile(counts, 0.5);
        row.q3 = Percentile(counts, 0.75);
        row.inTitles = sum.inTitles;
        row.inDescriptions = sum.inDescriptions;
        row.inHeadings = sum.inHeadings;
        row.highlighted = sum.highlighted;
        if (mine) {
            const auto own = mine->constFind(it.key());
            const bool used = own != mine->constEnd() && own->Used();
            row.my = used ? own->In(TTermZone::Text) : 0;
            row.verdict = TermVerdictOf(row, used);
        }
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(), [](const TTermRow& a, const TTermRow& b) {
        if (a.pages != b.pages)
            return a.pages > b.pages;
        if (a.total != b.total)
            return a.total > b.total;
        return a.term < b.term;
    });
    // The cut leaves every highlighted term in place, whatever its share: an engine marking a word
    // that no page of the top uses is what the list is there to show.
    QList<TTermRow> kept;
    for (TTermRow& row : rows) {
        if (kept.size() < settings.maxTerms || row.highlighted > 0)
            kept.append(std::move(row));
    }
    return kept;
}

} // namespace

bool TTermCounts::Used() const {
    return std::any_of(zones.begin(), zones.end(), [](int n) { return n > 0; });
}

std::vector<TTermToken> TermTokens(QStringView text) {
    std::vector<TTermToken> tokens;
    TTermScanner scanner;
    scanner.Scan(text, [&](int id, bool pairs) { tokens.push_back({scanner.Form(id), pairs}); });
    return tokens;
}

QString TermStem(const QString& form) {
    return StemWord(LanguageOf(form) == TLang::Russian ? TLang::Russian : TLang::English, form);
}

TPageTerms PageTermsOf(const TPageTexts& texts, bool* reachedBound) {
    TTermScanner scanner;
    TPageScan scan;
    CountZone(scanner, texts.title, TTermZone::Title, scan);
    CountZone(scanner, texts.description, TTermZone::Description, scan);
    for (const QString& heading : texts.headings)
        CountZone(scanner, heading, TTermZone::Headings, scan);
    CountZone(scanner, texts.text, TTermZone::Text, scan);
    if (reachedBound)
        *reachedBound = scanner.ReachedBound() || scan.pairsBounded;
    // The strings of terms and pairs are made once per distinct form and pair.
    TPageTerms terms;
    terms.words.reserve(qsizetype(scanner.FormCount()));
    terms.bigrams.reserve(scan.pairs.size());
    for (size_t id = 0; id < scan.forms.size(); ++id) {
        const auto& zones = scan.forms[id];
        if (std::any_of(zones.begin(), zones.end(), [](int n) { return n > 0; }))
            AddZones(terms.words[scanner.StemOf(int(id))], zones, scanner.Form(int(id)));
    }
    for (auto it = scan.pairs.constBegin(); it != scan.pairs.constEnd(); ++it) {
        const int first = int(it.key() >> 32);
        const int second = int(it.key() & 0xFFFFFFFFu);
        AddZones(terms.bigrams[scanner.StemOf(first) + u' ' + scanner.StemOf(second)], it.value(),
                 scanner.Form(first) + u' ' + scanner.Form(second));
    }
    return terms;
}

TTermsSettings ParseTermsSettings(const QString& minShare, const QString& maxTerms, QStringList* problems) {
    TTermsSettings settings;
    if (!minShare.trimmed().isEmpty()) {
        bool ok = false;
        const double value = QString(minShare.trimmed()).replace(u',', u'.').toDouble(&ok);
        if (ok && value >= 0 && value <= 1)
            settings.minShare = value;
        else if (problems)
            problems->append(TText::tr("MinShare \"%1\": not a number from 0 to 1").arg(minShare.trimmed()));
    }
    if (!maxTerms.trimmed().isEmpty()) {
        bool ok = false;
        const int value = maxTerms.trimmed().toInt(&ok);
        if (ok && value >= 1)
            settings.maxTerms = value;
        else if (problems)
            problems->append(
                TText::tr("MaxTerms \"%1\": not a whole number of at least 1").arg(maxTerms.trimmed()));
    }
    return settings;
}

namespace {

// The brief's verdict of the same word: the terms say "add", "cut" and "ok" as the brief does.
TVerdict BriefVerdictOf(TTermVerdict verdict) {
    switch (verdict) {
    case TTermVerdict::Add:
        return TVerdict::Add;
    case TTermVerdict::Cut:
        return TVerdict::Cut;
    case TTermVerdict::Ok:
        return TVerdict::Ok;
    case TTermVerdict::None:
        break;
    }
    return TVerdict::NoData;
}

} // namespace

QString TermVerdictName(TTermVerdict verdict) {
    return verdict == TTermVerdict::None ? QString() : VerdictName(BriefVerdictOf(verdict));
}

QString TermVerdictCaption(TTermVerdict verdict) {
    return verdict == TTermVerdict::None ? QString() : VerdictCaption(BriefVerdictOf(verdict));
}

bool UsedInZone(const TTermRow& row, TTermZone zone) {
    switch (zone) {
    case TTermZone::Title:
        return row.inTitles > 0;
    case TTermZone::Description:
        return row.inDescriptions > 0;
    case TTermZone::Headings:
        return row.inHeadings > 0;
    case TTermZone::Text:
        return row.total > 0;
    }
    return false;
}

TTermVerdict TermVerdictOf(const TTermRow& row, bool usedByMine) {
    const double my = row.my.value_or(0);
    if ((!usedByMine && row.share + 1e-9 >= 0.5) || my < row.q1)
        return TTermVerdict::Add;
    if (row.q3 > 0 && my > 2 * row.q3)
        return TTermVerdict::Cut;
    return TTermVerdict::Ok;
}

TTerms MakeTerms(const QString& keyword, const QString& engine, const std::vector<TTermsPage>& pages,
                 const TPageTerms* mine, const TBriefSettings& brief, const TTermsSettings& settings) {
    TTerms terms;
    terms.keyword = keyword;
    terms.engine = engine;
    // First how many pages use each term: most terms stand on a page or two and are never
    // listed, so only the listed ones are summed in full below.
    std::vector<const TTermsPage*> set;
    QHash<QString, int> wordPages;
    QHash<QString, int> pairPages;
    for (const TTermsPage& page : pages) {
        if (!InCompetitorSet(page.page, brief))
            continue;
        set.push_back(&page);
        CountPages(wordPages, page.terms.words);
        CountPages(pairPages, page.terms.bigrams);
    }
    terms.pages = int(set.size());
    if (terms.pages == 0)
        return terms;
    QHash<QString, TTermSum> words;
    QHash<QString, TTermSum> bigrams;
    // The snippets: a failed page's snippet was still shown by the engine.
    for (const TTermsPage& page : pages) {
        if (page.highlights.isEmpty())
            continue;
        TBriefPage shown = page.page;
        shown.failed = false;
        if (!InCompetitorSet(shown, brief))
            continue;
        QHash<QString, QString> stems; // stem -> the form highlighted first
        for (const QString& highlight : page.highlights) {
            for (const TTermToken& token : TermTokens(highlight)) {
                const QString stem = TermStem(token.form);
                if (!stems.contains(stem))
                    stems.insert(stem, token.form);
            }
        }
        for (auto it = stems.constBegin(); it != stems.constEnd(); ++it) {
            TTermSum& sum = words[it.key()];
            ++sum.highlighted;
            AddForm(sum.highlightForms, it.value(), 1);
        }
        // A pair some page of the set uses is highlighted when both its stems are. A stem holds
        // no space, so each pair of highlighted stems names at most one pair.
        for (auto first = stems.constBegin(); first != stems.constEnd(); ++first) {
            for (auto second = stems.constBegin(); second != stems.constEnd(); ++second) {
                const QString key = first.key() + u' ' + second.key();
                if (pairPages.contains(key))
                    ++bigrams[key].highlighted;
            }
        }
    }
    for (const TTermsPage* page : set) {
        AddPage(words, page->terms.words, wordPages, terms.pages, settings);
        AddPage(bigrams, page->terms.bigrams, pairPages, terms.pages, settings);
    }
    terms.rows = RowsOf(words, false, terms.pages, mine ? &mine->words : nullptr, settings);
    terms.rows += RowsOf(bigrams, true, terms.pages, mine ? &mine->bigrams : nullptr, settings);
    return terms;
}
