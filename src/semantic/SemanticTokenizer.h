#pragma once

#include <QString>

#include <vector>

// One word of a text. A word is a run of letters in which digits are allowed, and a hyphen
// or an apostrophe between two of its letters or digits. The stored form is lower case, with
// every hyphen written "-", every apostrophe written "’" and stress marks and soft hyphens
// left out.
struct TToken {
    QString form;
    bool capitalized = false;
    bool allCaps = false;
    // No word before it since the text began, a line break or a sentence's end mark.
    bool sentenceStart = false;
};

std::vector<TToken> Tokenize(const QString& text);
