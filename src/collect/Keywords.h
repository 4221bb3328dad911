#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Takes the control characters out of every phrase: C0 other than tab (NUL, escape, ...), DEL,
// C1 (NEL among them) and the line and paragraph separators U+2028 and U+2029. They would run two
// log rows together or break a line of a file, and reach the export. Returns how many phrases
// changed.
qsizetype StripControlCharacters(QStringList& phrases);
