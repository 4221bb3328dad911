#pragma once

#include <QString>

// Parts of speech the text analysis tells apart. Several of them share one name on the
// service's page (a proper noun is shown as a noun, an auxiliary as a verb, a determiner as
// a pronoun); they are kept apart so that the tagging can be measured against UPOS tags.
enum class TPos : quint8 {
    None, // not tagged yet (the tag before the first word)
    Noun,
    ProperNoun,
    Adjective,
    Verb,
    Auxiliary,
    Participle,
    Gerund,
    Adverb,
    Numeral,
    Pronoun,
    Determiner,
    Article,
    Preposition,
    CoordConj,
    SubordConj,
    Particle,
    Interjection,
};

// The Russian names of the page's parts of speech, in the order the page lists them.
enum class TPosGroup : quint8 {
    Noun,
    Adjective,
    Verb,
    Participle,
    Gerund,
    Adverb,
    Numeral,
    Pronoun,
    Article,
    Preposition,
    Conjunction,
    Particle,
    Interjection,
    Count
};

TPosGroup PosGroup(TPos pos);
QString PosGroupName(TPosGroup group);

// The Universal Dependencies tag (UPOS) that a part of speech stands for.
QString UposOf(TPos pos);

// Reads a tag name of the data files ("noun", "cconj", ...); None if unknown.
TPos PosFromName(const QString& name);
