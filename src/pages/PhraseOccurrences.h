#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// How words are reduced to their forms: the Snowball stem and the stop-word lists live with the
// content analysis, above this layer, which registers its implementation at start-up
// (SetWordForms). Implementations are immutable and callable from any thread.
class IWordForms {
public:
    virtual ~IWordForms() = default;
    // The stem of a lower-case word ("ё" already read as "е").
    virtual QString Stem(const QString& word) const = 0;
    // Whether a lower-case word is a function word, left out of the significant words.
    virtual bool IsStopWord(const QString& word) const = 0;
};

// The registered word forms; without one every word is its own stem and none is a stop word.
// Set once before any page is measured; the object must outlive every measure.
void SetWordForms(const IWordForms* forms);
const IWordForms* WordForms();

// The words of a text as the phrase measures see them: maximal runs of letters, digits and
// combining marks (an apostrophe between two letters stays inside the word), lower case, "ё"
// read as "е". Everything else separates words, so any run of blanks, punctuation or line
// breaks stands for any other.
QStringList PhraseWords(QStringView text);

// The occurrences of one phrase in the texts of a page.
class TPhraseMatcher final {
public:
    // `forms` null: WordForms() at the time of construction.
    explicit TPhraseMatcher(const QString& phrase, const IWordForms* forms = nullptr);

    // Non-overlapping occurrences of the whole phrase, starting and ending at word boundaries;
    // 0 for a phrase without words.
    int Count(QStringView text) const;
    // Occurrences of the phrase's significant words in any form, each distinct stem counted
    // on its own and the counts summed.
    int FormsCount(QStringView text) const;
    // Whether every significant word of the phrase stands in `text` in some form; false for a
    // phrase without words.
    bool AllWords(QStringView text) const;

    // The three above in one reading of `text`.
    struct TCounts {
        int phrase = 0;
        int forms = 0;
        bool allWords = false;
    };
    TCounts Measure(QStringView text) const;

    const QStringList& Words() const { return words; }

private:
    // The whole phrase's occurrences when kPhrase, the forms of its words when kForms.
    template <bool kPhrase, bool kForms> TCounts Walk(QStringView text) const;

    const IWordForms* forms;
    QStringList words;
    // For each prefix of the phrase's words, the length of its longest proper prefix that is
    // also its suffix: where a partial match goes on after a word that does not fit (the
    // Knuth-Morris-Pratt table), so that Count reads each word of a text a bounded number of times
    // however long the phrase is.
    std::vector<qsizetype> fallback;
    QStringList stems;                // distinct stems of the significant words (all words when none is)
    QHash<QString, qsizetype> stemAt; // each stem's index in `stems`
    // The first one and two characters of every stem: Snowball changes endings only, so a form of
    // a phrase word starts with them, and the rest of a text's words need no stemming.
    // Kept as numbers (one character: its code unit; two: 1 << 32 | first << 16 | second), with
    // the first characters marked in a bitmap, so that a word is checked without a string.
    QSet<quint64> stemStarts;
    std::vector<bool> stemFirst; // by code unit
};
