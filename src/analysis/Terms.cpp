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

// Splits texts into significant tokens and numbers their distinct forms. Each form's fate (stop
// word, or its stem) is looked up once per scanner, since a page repeats its words many times and
// the stop lists and the stemmer are the costly part. Not shared between threads.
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
            const int id = FormIdOf(text.sliced(start, i - start));
            if (forms[size_t(id)].stem < 0) {
                pairOpen = false;
                continue;
            }
            take(id, pairOpen);
            pairOpen = true;
        }
    }

    const QString& Form(int id) const { return forms[size_t(id)].form; }
    const QString& StemOf(int id) const { return stems[size_t(forms[size_t(id)].stem)]; }
    int FormCount() const { return int(forms.size()); }

private:
    struct TForm {
        QString form;  // lower-case, "ё" as "е"
        int stem = -1; // -1: a stop word
    };

    int FormIdOf(QStringView token) {
        // Lower-cased into a buffer kept between tokens, so a form met before costs no allocation.
        buffer.resize(token.size());
        QChar* out = buffer.data();
        bool simple = true;
        for (qsizetype k = 0; k < token.size(); ++k) {
            if (token[k].isSurrogate()) {
                simple = false;
                break;
            }
            const QChar lower = token[k].toLower();
            out[k] = lower == u'ё' ? QChar(u'е') : lower;
        }
        if (!simple)
            buffer = token.toString().toLower().replace(u'ё', u'е');
        if (const auto it = formIds.constFind(buffer); it != formIds.constEnd())
            return it.value();
        TForm form;
        form.form = QString(buffer.constData(), buffer.size());
        if (!TSemanticWordForms::Instance().IsStopWord(form.form)) {
            const QString stem = TermStem(form.form);
            auto stemIt = stemIds.constFind(stem);
            if (stemIt == stemIds.constEnd()) {
                stemIt = stemIds.insert(stem, int(stems.size()));
                stems.push_back(stem);
            }
            form.stem = stemIt.value();
        }
        const int id = int(forms.size());
        formIds.insert(form.form, id);
        forms.push_back(std::move(form));
        return id;
    }

    QString buffer;
    QHash<QString, int> formIds;
    std::vector<TForm> forms;
    QHash<QString, int> stemIds;
    std::vector<QString> stems;
};

// The counts of one page while it is scanned: per form and zone, and per pair of forms
// (first << 32 | second) and zone.
struct TPageScan {
    std::vector<std::array<int, kTermZoneCount>> forms;
    QHash<quint64, std::array<int, kTermZoneCount>> pairs;
};

void CountZone(TTermScanner& scanner, QStringView text, TTermZone zone, TPageScan& into) {
    const size_t z = size_t(zone);
    int previous = -1;
    scanner.Scan(text, [&](int id, bool pairs) {
        if (size_t(id) >= into.forms.size())
            into.forms.resize(size_t(id) + 1, std::array<int, kTermZoneCount>{});
        ++into.forms[size_t(id)][z];
        if (pairs)
            ++into.pairs[quint64(quint32(previous)) << 32 | quint32(id)][z];
        previous = id;
    });
}

void AddZones(TTermCounts& counts, const std::array<int, kTermZoneCount>& zones, const QString& form) {
    int all = 0;
    for (size_t z = 0; z < zones.size(); ++z) {
        counts.zones[z] += zones[z];
        all += zones[z];
    }
    counts.forms[form] += all;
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
    scanner.Scan(text, [&](int id, bool pairs) { tokens.push_back({scanner.Form(id), pairs}); });
    return tokens;
}

QString TermStem(const QString& form) {
    return StemWord(LanguageOf(form) == TLang::Russian ? TLang::Russian : TLang::English, form);
}

TPageTerms PageTermsOf(const TPageTexts& texts) {
    TTermScanner scanner;
    TPageScan scan;
    CountZone(scanner, texts.title, TTermZone::Title, scan);
    CountZone(scanner, texts.description, TTermZone::Description, scan);
    for (const QString& heading : texts.headings)
        CountZone(scanner, heading, TTermZone::Headings, scan);
    CountZone(scanner, texts.text, TTermZone::Text, scan);
    // The strings of terms and pairs are made once per distinct form and pair.
    TPageTerms terms;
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
