#pragma once

#include "semantic/SemanticLexicon.h"

#include <QString>

// What the tagger knows about one word form apart from its neighbours; the same for every
// use of the form, so the analysis works it out once per form.
struct TWordClass {
    TLang lang = TLang::Other;
    QString key;              // lookup key (lower case, "ё" as "е")
    TPos closed = TPos::None; // its tag in the closed word lists, if listed
    bool stop = false;
    TPos ending = TPos::None; // the tag its ending gives
    bool leadingDigit = false;
};

TWordClass ClassifyWord(const QString& lowerForm);

// One use of a word in its sentence.
struct TWordUse {
    const TWordClass* word = nullptr;
    bool capitalized = false; // first letter upper case
    bool allCaps = false;     // two or more letters, all upper case
    bool sentenceStart = false;
};

// Tags a word from the closed lists, capitalisation, the endings of open-class words and a
// few rules about the neighbouring words. `prev` and `next` may be null (no word there);
// `prevTag` is the tag given to `prev`.
TPos TagWord(const TWordUse& self, const TWordUse* prev, TPos prevTag, const TWordUse* next);
