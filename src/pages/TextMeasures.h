#pragma once

#include <QString>

struct TCharsWords {
    qint32 chars = 0;
    qint32 words = 0;
};

// Characters (UTF-16 code units) and words of a text. A spaced hyphen " - " joins its
// neighbours into one word; only space ! , . : ; ? separate words.
TCharsWords CalcCharsWords(const QString& text);

// Out-parameter form used where a record's two counters are filled at once.
void CalcCharsWords(const QString& text, qint32& chars, qint32& words);
