#include "analysis/Terms.h"

#include "analysis/Brief.h"
#include "analysis/TermCounter.h"
#include "semantic/SemanticLexicon.h"
#include "semantic/SemanticStemmer.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(Terms)
};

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
    TTermCounter counter;
    return counter.Tokens(text);
}

QString TermStem(const QString& form) {
    return StemWord(LanguageOf(form) == TLang::Russian ? TLang::Russian : TLang::English, form);
}

TPageTerms PageTermsOf(const TPageTexts& texts, bool* reachedBound) {
    // One counter per thread, its lexicon kept from page to page: a new one would set up its
    // tables for every page only to meet every form anew. Terms() gives copies.
    thread_local TTermCounter counter;
    counter.Clear();
    counter.Count(texts.title, TTermZone::Title);
    counter.Count(texts.description, TTermZone::Description);
    for (const QString& heading : texts.headings)
        counter.Count(heading, TTermZone::Headings);
    counter.Count(texts.text, TTermZone::Text);
    counter.Finish();
    if (reachedBound)
        *reachedBound = counter.ReachedBound();
    return counter.Terms();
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
