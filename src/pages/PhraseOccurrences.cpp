#include "pages/PhraseOccurrences.h"

#include <QHash>

#include <atomic>

namespace {

std::atomic<const IWordForms*> registeredForms{nullptr};

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

bool IsApostrophe(QChar c) {
    return c == u'\'' || c == u'’';
}

// One lower-case character of a word, "ё" read as "е".
QChar Folded(QChar c) {
    const QChar lower = c.toLower();
    return lower == u'ё' ? QChar(u'е') : lower;
}

// Walks the words of `text`, calling `visit(QStringView word)` with each word as it stands
// in the text (not yet folded).
template <typename Visit> void ForEachWord(QStringView text, Visit visit) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && !IsWordChar(text[i]))
            ++i;
        if (i == n)
            break;
        const qsizetype begin = i;
        while (i < n) {
            if (IsWordChar(text[i])) {
                ++i;
            } else if (IsApostrophe(text[i]) && i + 1 < n && text[i + 1].isLetter() &&
                       text[i - 1].isLetter()) {
                i += 2;
            } else {
                break;
            }
        }
        visit(text.mid(begin, i - begin));
    }
}

QString FoldedWord(QStringView word) {
    QString out(word.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < word.size(); ++i)
        out[i] = Folded(word[i]);
    return out;
}

// Whether the word as it stands in the text folds to `folded`.
bool FoldsTo(QStringView word, const QString& folded) {
    if (word.size() != folded.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (Folded(word[i]) != folded[i])
            return false;
    }
    return true;
}

bool StartsFolded(QStringView word, const QString& prefix) {
    if (word.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (Folded(word[i]) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

void SetWordForms(const IWordForms* forms) {
    registeredForms.store(forms);
}

const IWordForms* WordForms() {
    return registeredForms.load();
}

QStringList PhraseWords(QStringView text) {
    QStringList words;
    ForEachWord(text, [&words](QStringView word) { words.append(FoldedWord(word)); });
    return words;
}

TPhraseMatcher::TPhraseMatcher(const QString& phrase, const IWordForms* wordForms)
    : forms(wordForms ? wordForms : WordForms()), words(PhraseWords(phrase)) {
    QStringList significant;
    for (const QString& word : words) {
        if (!forms || !forms->IsStopWord(word))
            significant.append(word);
    }
    if (significant.isEmpty())
        significant = words;
    for (const QString& word : significant) {
        const QString stem = forms ? forms->Stem(word) : word;
        bool known = false;
        for (const TStem& s : stems)
            known = known || s.stem == stem;
        if (known || stem.isEmpty())
            continue;
        // Snowball changes endings only, so a form of the word starts with the stem's first
        // two characters; the rest of the text's words need no stemming.
        stems.push_back({stem, stem.left(2)});
    }
}

int TPhraseMatcher::Count(QStringView text) const {
    const qsizetype k = words.size();
    if (k == 0)
        return 0;
    // The last k words of the text seen so far, as views; a match clears it so that
    // occurrences do not overlap.
    std::vector<QStringView> window;
    window.reserve(size_t(k));
    int count = 0;
    ForEachWord(text, [&](QStringView word) {
        if (qsizetype(window.size()) == k)
            window.erase(window.begin());
        window.push_back(word);
        if (qsizetype(window.size()) < k)
            return;
        for (qsizetype i = 0; i < k; ++i) {
            if (!FoldsTo(window[size_t(i)], words[i]))
                return;
        }
        ++count;
        window.clear();
    });
    return count;
}

template <typename Visit> void TPhraseMatcher::ForEachForm(QStringView text, Visit visit) const {
    if (stems.empty())
        return;
    // A page repeats its words, so each distinct candidate is stemmed once.
    QHash<QString, QString> stemOf;
    ForEachWord(text, [&](QStringView word) {
        bool candidate = false;
        for (const TStem& s : stems)
            candidate = candidate || StartsFolded(word, s.prefix);
        if (!candidate)
            return;
        const QString folded = FoldedWord(word);
        auto it = stemOf.constFind(folded);
        if (it == stemOf.constEnd())
            it = stemOf.insert(folded, forms ? forms->Stem(folded) : folded);
        for (size_t i = 0; i < stems.size(); ++i) {
            if (stems[i].stem == *it)
                visit(i);
        }
    });
}

int TPhraseMatcher::FormsCount(QStringView text) const {
    int count = 0;
    ForEachForm(text, [&count](size_t) { ++count; });
    return count;
}

bool TPhraseMatcher::AllWords(QStringView text) const {
    if (stems.empty())
        return false;
    std::vector<bool> seen(stems.size(), false);
    ForEachForm(text, [&seen](size_t i) { seen[i] = true; });
    for (const bool s : seen) {
        if (!s)
            return false;
    }
    return true;
}
