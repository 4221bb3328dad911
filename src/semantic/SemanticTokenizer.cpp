#include "semantic/SemanticTokenizer.h"

namespace {

bool isHyphen(char16_t c) {
    return c == u'-' || c == u'\u2010' || c == u'\u2011';
}

bool isApostrophe(char16_t c) {
    return c == u'\'' || c == u'\u2019' || c == u'\u02BC';
}

// Combining stress marks (as dictionaries and Wikipedia write Russian) are not part of the
// word, nor are soft hyphens.
bool isDropped(char16_t c) {
    return c == u'\u0300' || c == u'\u0301' || c == u'\u00AD';
}

bool endsSentence(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026' || c == u'\n' || c == u'\r' ||
           c == u'\u2029';
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

std::vector<TToken> Tokenize(const QString& text) {
    std::vector<TToken> tokens;
    tokens.reserve(size_t(text.size() / 7));
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    bool boundary = true;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = p[i];
        if (!c.isLetterOrNumber()) {
            if (endsSentence(c.unicode()))
                boundary = true;
            ++i;
            continue;
        }
        TToken token;
        token.form.reserve(16);
        int letters = 0;
        int upper = 0;
        bool firstLetterSeen = false;
        while (i < n) {
            const char16_t u = p[i].unicode();
            if (isDropped(u)) {
                ++i;
                continue;
            }
            if (isWordChar(p[i])) {
                if (p[i].isLetter()) {
                    ++letters;
                    if (p[i].isUpper())
                        ++upper;
                    if (!firstLetterSeen) {
                        token.capitalized = p[i].isUpper();
                        firstLetterSeen = true;
                    }
                }
                token.form.append(p[i].toLower());
                ++i;
                continue;
            }
            // A hyphen or apostrophe joins only when a letter or digit follows at once.
            const bool joins = (isHyphen(u) || isApostrophe(u)) && i + 1 < n && p[i + 1].isLetterOrNumber();
            if (!joins)
                break;
            token.form.append(isHyphen(u) ? QChar(u'-') : QChar(u'\u2019'));
            ++i;
        }
        if (letters == 0) {
            boundary = false; // a number does not start a sentence after itself
            continue;
        }
        token.allCaps = letters >= 2 && upper == letters;
        token.sentenceStart = boundary;
        boundary = false;
        tokens.push_back(std::move(token));
    }
    return tokens;
}
