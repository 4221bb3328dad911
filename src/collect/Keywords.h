#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The phrase list of one run: every memo line, unchanged, duplicates and empty lines kept.
// Written only by its constructor, then read by both engines at once.
class TKeywords final {
public:
    explicit TKeywords(const QStringList& words);

    const QStringList words;
};

// The phrases of a UTF-8 text, one per line as the phrase memo takes them: CR LF, LF and CR
// all end a line, empty lines are phrases too, and the line break that ends the last line adds
// no phrase. A leading byte-order mark is dropped. Returns false for text that is not UTF-8.
bool SplitPhraseText(const QByteArray& bytes, QStringList& phrases);

// A phrase line may carry the phrase's search frequency after a tab ("PHRASE<TAB>123"): when
// what follows the last tab is a whole number from 0 up (blanks around it allowed), that is
// the frequency and the phrase is what stands before the tab; any other line is a phrase as it
// is, without a frequency (a tab inside a phrase stays). Returns the phrases, one per line;
// `frequencies`, when given, gets one entry per line.
QStringList SplitPhraseFrequencies(const QStringList& lines,
                                   QList<std::optional<qint64>>* frequencies = nullptr);

// Takes the control characters out of every phrase: C0 other than tab (NUL, escape, ...), DEL,
// C1 (NEL among them) and the line and paragraph separators U+2028 and U+2029. They would run two
// log rows together or break a line of a file, and reach the export. Returns how many phrases
// changed.
qsizetype StripControlCharacters(QStringList& phrases);
