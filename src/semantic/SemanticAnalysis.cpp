#include "semantic/SemanticAnalysis.h"

#include "semantic/SemanticStemmer.h"
#include "semantic/SemanticTagger.h"
#include "semantic/SemanticTokenizer.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct TForm {
    QString form;
    TWordClass word;
    int group = -1;
    int uses = 0;
};

struct TGroup {
    int uses = 0;
    int order = 0; // index of first appearance among the groups
    bool stop = false;
    int bestForm = -1;
};

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\u2028' || u == u'\u2029';
}

void countCharacters(const QString& text, TSemanticAnalysis& result) {
    for (const QChar c : text) {
        if (isLineBreak(c))
            continue;
        ++result.charsWithSpaces;
        if (!c.isSpace())
            ++result.charsWithoutSpaces;
    }
}

// The words of the text, gathered into forms and groups.
class TWordCollector final {
public:
    explicit TWordCollector(bool groupForms) : groupForms(groupForms) {}

    void Add(const TToken& token) {
        auto it = formIndex.constFind(token.form);
        int f;
        if (it == formIndex.constEnd()) {
            f = NewForm(token.form);
        } else {
            f = it.value();
        }
        ++forms[size_t(f)].uses;
        ++groups[size_t(forms[size_t(f)].group)].uses;
        tokenForms.push_back(f);
    }

    // Picks each group's most used form (the first one met on a tie).
    void ChooseGroupForms() {
        for (size_t f = 0; f < forms.size(); ++f) {
            TGroup& g = groups[size_t(forms[f].group)];
            if (g.bestForm < 0 || forms[f].uses > forms[size_t(g.bestForm)].uses)
                g.bestForm = int(f);
        }
    }

    std::vector<TForm> forms;
    std::vector<TGroup> groups;
    std::vector<int> tokenForms;

private:
    int NewForm(const QString& form) {
        TForm entry;
        entry.form = form;
        entry.word = ClassifyWord(form);
        // Stop words are a closed list of exact forms; grouping them by stem would only
        // merge unrelated pronouns ("он", "она").
        const QString groupKey = entry.word.stop ? QStringLiteral("\u0001") + entry.word.key
                                 : groupForms    ? StemWord(entry.word.lang, entry.word.key)
                                                 : entry.word.key;
        auto g = groupIndex.constFind(groupKey);
        if (g == groupIndex.constEnd()) {
            TGroup group;
            group.order = int(groups.size());
            group.stop = entry.word.stop;
            groups.push_back(group);
            g = groupIndex.insert(groupKey, group.order);
        }
        entry.group = g.value();
        const int index = int(forms.size());
        forms.push_back(std::move(entry));
        formIndex.insert(form, index);
        return index;
    }

    bool groupForms;
    QHash<QString, int> formIndex;
    QHash<QString, int> groupIndex;
};

void countPartsOfSpeech(const std::vector<TToken>& tokens, const TWordCollector& words,
                        TSemanticAnalysis& result) {
    std::vector<TWordUse> uses(tokens.size());
    for (size_t t = 0; t < tokens.size(); ++t) {
        uses[t].word = &words.forms[size_t(words.tokenForms[t])].word;
        uses[t].capitalized = tokens[t].capitalized;
        uses[t].allCaps = tokens[t].allCaps;
        uses[t].sentenceStart = tokens[t].sentenceStart;
    }
    std::array<int, size_t(TPosGroup::Count)> counts{};
    TPos prevTag = TPos::None;
    for (size_t t = 0; t < uses.size(); ++t) {
        // A sentence boundary cuts the context.
        const TWordUse* prev = t > 0 && !uses[t].sentenceStart ? &uses[t - 1] : nullptr;
        const TWordUse* next = t + 1 < uses.size() && !uses[t + 1].sentenceStart ? &uses[t + 1] : nullptr;
        const TPos tag = TagWord(uses[t], prev, prev ? prevTag : TPos::None, next);
        ++counts[size_t(PosGroup(tag))];
        prevTag = tag;
    }
    for (size_t g = 0; g < counts.size(); ++g) {
        if (counts[g] > 0)
            result.speech.emplace_back(TPosGroup(g), counts[g]);
    }
}

std::vector<TSemanticWordRow> tableOf(const TWordCollector& words, bool withStop, int topUses) {
    std::vector<const TGroup*> chosen;
    for (const TGroup& g : words.groups) {
        if (withStop || !g.stop)
            chosen.push_back(&g);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const TGroup* a, const TGroup* b) { return a->uses > b->uses; });
    std::vector<TSemanticWordRow> rows;
    rows.reserve(chosen.size());
    for (const TGroup* g : chosen) {
        TSemanticWordRow row;
        row.word = words.forms[size_t(g->bestForm)].form;
        row.uses = g->uses;
        row.stop = g->stop;
        row.relevance = g->stop || topUses == 0 ? 0.0 : double(g->uses) / topUses;
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList dictionaryOf(const TWordCollector& words) {
    std::vector<const TForm*> significant;
    for (const TForm& f : words.forms) {
        if (!f.word.stop)
            significant.push_back(&f);
    }
    // Alphabetical with "ё" among the "е" words; the form itself breaks ties.
    std::sort(significant.begin(), significant.end(), [](const TForm* a, const TForm* b) {
        const int byKey = QString::compare(a->word.key, b->word.key);
        return byKey != 0 ? byKey < 0 : a->form < b->form;
    });
    QStringList dictionary;
    dictionary.reserve(qsizetype(significant.size()));
    for (const TForm* f : significant)
        dictionary.append(f->form);
    return dictionary;
}

} // namespace

TSemanticAnalysis AnalyseText(const QString& text, bool groupForms) {
    TSemanticAnalysis result;
    countCharacters(text, result);

    const std::vector<TToken> tokens = Tokenize(text);
    TWordCollector words(groupForms);
    for (const TToken& token : tokens) {
        words.Add(token);
    }
    words.ChooseGroupForms();

    result.words = int(tokens.size());
    result.uniqueWords = int(words.groups.size());
    for (const TGroup& g : words.groups) {
        if (g.stop)
            result.stopWords += g.uses;
    }
    result.significantWords = result.words - result.stopWords;
    result.water = result.words ? 100.0 * result.stopWords / result.words : 0.0;

    int topUses = 0;
    for (const TGroup& g : words.groups) {
        if (!g.stop)
            topUses = qMax(topUses, g.uses);
    }
    result.significant = tableOf(words, false, topUses);
    result.all = tableOf(words, true, topUses);
    result.classicNausea = std::sqrt(double(topUses));

    int coreUses = 0;
    for (const TSemanticWordRow& row : result.significant) {
        if (result.core.size() >= kSemanticCoreSize || row.uses < kSemanticCoreMinUses)
            break;
        result.core.append(row.word);
        coreUses += row.uses;
    }
    result.academicNausea = result.words ? 100.0 * coreUses / result.words : 0.0;

    countPartsOfSpeech(tokens, words, result);
    result.dictionary = dictionaryOf(words);
    return result;
}
