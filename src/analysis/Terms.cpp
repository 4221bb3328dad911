#include "analysis/Terms.h"

#include "semantic/SemanticLexicon.h"
#include "semantic/SemanticStemmer.h"
#include "semantic/SemanticWordForms.h"

#include <QSet>

#include <algorithm>

namespace {

bool IsWordChar(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return QChar::isLetterOrNumber(c);
    }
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

// What a lower-case token is: a stop word, or a term with its stem.
struct TWordInfo {
    bool significant = false;
    QString stem;
};

// Splits texts into significant tokens. Each token's fate is looked up once per scanner, since
// a page repeats its words many times and the stop lists and the stemmer are the costly part.
// Not shared between threads.
class TTermScanner final {
public:
    // Calls `take(form, stem, pairsWithPrevious)` for each significant token of `text`.
    template <typename TTake> void Scan(QStringView text, TTake&& take) {
        bool pairOpen = false;
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            int length = 1;
            const char32_t c = CodePointAt(text, i, &length);
            if (!IsWordChar(c)) {
                // Only spaces keep a pair open; a line break, a tab or punctuation end it.
                if (QChar::category(c) != QChar::Separator_Space)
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
                    letter = letter || QChar::isLetter(d);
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
            QString form = text.sliced(start, i - start).toString().toLower();
            form.replace(u'ё', u'е');
            const TWordInfo& info = Info(form);
            if (!info.significant) {
                pairOpen = false;
                continue;
            }
            take(form, info.stem, pairOpen);
            pairOpen = true;
        }
    }

private:
    const TWordInfo& Info(const QString& form) {
        auto it = known.find(form);
        if (it != known.end())
            return *it;
        TWordInfo info;
        info.significant = !TSemanticWordForms::Instance().IsStopWord(form);
        if (info.significant)
            info.stem = TermStem(form);
        return *known.insert(form, info);
    }

    QHash<QString, TWordInfo> known;
};

void CountZone(TTermScanner& scanner, QStringView text, TTermZone zone, TPageTerms& into) {
    const size_t z = size_t(zone);
    QString previousForm;
    QString previousStem;
    scanner.Scan(text, [&](const QString& form, const QString& stem, bool pairs) {
        TTermCounts& word = into.words[stem];
        ++word.zones[z];
        ++word.forms[form];
        if (pairs) {
            TTermCounts& pair = into.bigrams[previousStem + u' ' + stem];
            ++pair.zones[z];
            ++pair.forms[previousForm + u' ' + form];
        }
        previousForm = form;
        previousStem = stem;
    });
}

// One term over the competitor set while it is gathered.
struct TTermSum {
    QHash<QString, int> forms;
    QHash<QString, int> highlightForms; // shown only when no page of the set uses the term
    int pages = 0;
    int total = 0;
    int inTitles = 0;
    int inDescriptions = 0;
    int inHeadings = 0;
    int highlighted = 0;
    std::vector<double> counts; // the visible-text counts of the pages that use it
};

void AddPage(QHash<QString, TTermSum>& sums, const QHash<QString, TTermCounts>& page) {
    for (auto it = page.constBegin(); it != page.constEnd(); ++it) {
        const TTermCounts& c = it.value();
        if (!c.Used())
            continue;
        TTermSum& sum = sums[it.key()];
        ++sum.pages;
        const int text = c.In(TTermZone::Text);
        sum.total += text;
        if (text > 0)
            sum.counts.push_back(text);
        sum.inTitles += c.In(TTermZone::Title) > 0;
        sum.inDescriptions += c.In(TTermZone::Description) > 0;
        sum.inHeadings += c.In(TTermZone::Headings) > 0;
        for (auto f = c.forms.constBegin(); f != c.forms.constEnd(); ++f)
            sum.forms[f.key()] += f.value();
    }
}

// The forms by occurrences (most first), ties alphabetically.
QStringList OrderedForms(const QHash<QString, int>& forms) {
    std::vector<std::pair<QString, int>> list(forms.constKeyValueBegin(), forms.constKeyValueEnd());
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
        // A share is compared as written to the file, so that 0.3 of ten pages is three.
        if (sum.highlighted == 0 && share + 1e-9 < settings.minShare)
            continue;
        TTermRow row;
        row.forms = OrderedForms(sum.forms.isEmpty() ? sum.highlightForms : sum.forms);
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
    if (rows.size() > size_t(settings.maxTerms))
        rows.resize(size_t(settings.maxTerms));
    return QList<TTermRow>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

} // namespace

bool TTermCounts::Used() const {
    return std::any_of(zones.begin(), zones.end(), [](int n) { return n > 0; });
}

std::vector<TTermToken> TermTokens(QStringView text) {
    std::vector<TTermToken> tokens;
    TTermScanner scanner;
    scanner.Scan(text, [&](const QString& form, const QString&, bool pairs) {
        tokens.push_back({form, pairs});
    });
    return tokens;
}

QString TermStem(const QString& form) {
    return StemWord(LanguageOf(form) == TLang::Russian ? TLang::Russian : TLang::English, form);
}

TPageTerms PageTermsOf(const TPageTexts& texts) {
    TPageTerms terms;
    TTermScanner scanner;
    CountZone(scanner, texts.title, TTermZone::Title, terms);
    CountZone(scanner, texts.description, TTermZone::Description, terms);
    for (const QString& heading : texts.headings)
        CountZone(scanner, heading, TTermZone::Headings, terms);
    CountZone(scanner, texts.text, TTermZone::Text, terms);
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
            problems->append(
                QStringLiteral("MinShare \"%1\": not a number from 0 to 1").arg(minShare.trimmed()));
    }
    if (!maxTerms.trimmed().isEmpty()) {
        bool ok = false;
        const int value = maxTerms.trimmed().toInt(&ok);
        if (ok && value >= 1)
            settings.maxTerms = value;
        else if (problems)
            problems->append(
                QStringLiteral("MaxTerms \"%1\": not a whole number of at least 1").arg(maxTerms.trimmed()));
    }
    return settings;
}

QString TermVerdictName(TTermVerdict verdict) {
    switch (verdict) {
    case TTermVerdict::Add:
        return QStringLiteral("add");
    case TTermVerdict::Cut:
        return QStringLiteral("cut");
    case TTermVerdict::Ok:
        return QStringLiteral("ok");
    case TTermVerdict::None:
        break;
    }
    return QString();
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
    QHash<QString, TTermSum> words;
    QHash<QString, TTermSum> bigrams;
    for (const TTermsPage& page : pages) {
        if (!InCompetitorSet(page.page, brief))
            continue;
        ++terms.pages;
        AddPage(words, page.terms.words);
        AddPage(bigrams, page.terms.bigrams);
    }
    if (terms.pages == 0)
        return terms;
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
            ++sum.highlightForms[it.value()];
        }
        for (auto it = bigrams.begin(); it != bigrams.end(); ++it) {
            const QString& key = it.key();
            const qsizetype space = key.indexOf(u' ');
            if (stems.contains(key.left(space)) && stems.contains(key.mid(space + 1)))
                ++it->highlighted;
        }
    }
    terms.rows = RowsOf(words, false, terms.pages, mine ? &mine->words : nullptr, settings);
    terms.rows += RowsOf(bigrams, true, terms.pages, mine ? &mine->bigrams : nullptr, settings);
    return terms;
}
