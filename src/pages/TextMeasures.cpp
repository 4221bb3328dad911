#include "pages/TextMeasures.h"

namespace {

bool isSeparator(char16_t c) {
    switch (c) {
    case u' ':
    case u'!':
    case u',':
    case u'.':
    case u':':
    case u';':
    case u'?':
        return true;
    default:
        return false;
    }
}

} // namespace

TCharsWords CalcCharsWords(const QString& text) {
    TCharsWords result;
    result.chars = qint32(text.size());

    // Walk the text as if every " - " had been replaced by "-" (left to right, no
    // overlap) without building the replaced copy: the middle hyphen of a match is a word
    // character, and the two spaces around it are simply skipped.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    bool inWord = false;
    qsizetype i = 0;
    while (i < n) {
        if (p[i] == u' ' && i + 2 < n && p[i + 1] == u'-' && p[i + 2] == u' ') {
            if (!inWord) {
                ++result.words;
                inWord = true;
            }
            i += 3;
            continue;
        }
        if (isSeparator(p[i])) {
            inWord = false;
        } else if (!inWord) {
            ++result.words;
            inWord = true;
        }
        ++i;
    }
    return result;
}

void CalcCharsWords(const QString& text, qint32& chars, qint32& words) {
    const TCharsWords r = CalcCharsWords(text);
    chars = r.chars;
    words = r.words;
}
