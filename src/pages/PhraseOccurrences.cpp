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
    const qsizetype k = words.size();
    fallback.assign(size_t(k), 0);
    for (qsizetype i = 1, matched = 0; i < k; ++i) {
        while (matched > 0 && words[i] != words[matched])
            matched = fallback[size_t(matched - 1)];
        if (words[i] == words[matched])
            ++matched;
        fallback[size_t(i)] = matched;
    }

    QStringList significant;
    for (const QString& word : words) {
        if (!forms || !forms->IsStopWord(word))
            significant.append(word);
    }
    if (significant.isEmpty())
        significant = words;
    for (const QString& word : significant) {
        const QString stem = forms ? forms->Stem(word) : word;
        if (stem.isEmpty() || stemAt.contains(stem))
            continue;
        stemAt.insert(stem, stems.size());
        stems.append(stem);
        stemStarts.insert(stem.left(2));
    }
}

int TPhraseMatcher::Count(QStringView text) const {
    const qsizetype k = words.size();
    if (k == 0)
        return 0;
    // How many of the phrase's first words the text's last words match; a whole match starts
    // over from none, so that occurrences do not overlap.
    qsizetype matched = 0;
    int count = 0;
    ForEachWord(text, [&](QStringView word) {
        while (matched > 0 && !FoldsTo(word, words[matched]))
            matched = fallback[size_t(matched - 1)];
        if (FoldsTo(word, words[matched]))
            ++matched;
        if (matched == k) {
            ++count;
            matched = 0;
        }
    });
    return count;
}

template <typename Visit> void TPhraseMatcher::ForEachForm(QStringView text, Visit visit) const {
    if (stems.isEmpty())
        return;
    // A page repeats its words, so each distinct candidate is stemmed once.
    QHash<QString, QString> stemOf;
    QString start;
    ForEachWord(text, [&](QStringView word) {
        // A one-character stem is matched by its own first character, a longer one by its first two.
        start = FoldedWord(word.first(1));
        bool candidate = stemStarts.contains(start);
        if (!candidate && word.size() > 1) {
            start += Folded(word[1]);
            candidate = stemStarts.contains(start);
        }
        if (!candidate)
            return;
        const QString folded = FoldedWord(word);
        auto it = stemOf.constFind(folded);
        if (it == stemOf.constEnd())
            it = stemOf.insert(folded, forms ? forms->Stem(folded) : folded);
        if (const auto at = stemAt.constFind(*it); at != stemAt.constEnd())
            visit(size_t(*at));
    });
}

int TPhraseMatcher::FormsCount(QStringView text) const {
    int count = 0;
    ForEachForm(text, [&count](size_t) { ++count; });
    return count;
}

bool TPhraseMatcher::AllWords(QStringView text) const {
    if (stems.isEmpty())
        return false;
    std::vector<bool> seen(size_t(stems.size()), false);
    ForEachForm(text, [&seen](size_t i) { seen[i] = true; });
    for (const bool s : seen) {
        if (!s)
            return false;
    }
    return true;
}
