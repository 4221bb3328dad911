#include "semantic/SemanticTagger.h"

namespace {

bool isOneOf(const QString& key, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words) {
        if (key == QStringView(w))
            return true;
    }
    return false;
}

// English words after which an open-class word is a verb: the infinitive "to", modal verbs
// and the auxiliary "do".
bool takesVerbAfter(const QString& key, TPos tag) {
    if (key == u"to")
        return tag == TPos::Particle;
    return isOneOf(key, {u"will",   u"would",    u"shall",     u"should", u"can",      u"could",
                         u"may",    u"might",    u"must",      u"do",     u"does",     u"did",
                         u"don’t",  u"doesn’t",  u"didn’t",    u"won’t",  u"wouldn’t", u"can’t",
                         u"cannot", u"couldn’t", u"shouldn’t", u"’ll",    u"’d"});
}

bool isSubjectPronoun(const QString& key) {
    return isOneOf(key, {u"i", u"we", u"they", u"he", u"she", u"who"});
}

bool isBeForm(const QString& key) {
    return isOneOf(key, {u"be", u"am", u"is", u"are", u"was", u"were", u"been", u"being", u"’m", u"’re",
                         u"isn’t", u"aren’t", u"wasn’t", u"weren’t"});
}

bool opensNounPhrase(TPos tag, const QString& key) {
    return tag == TPos::Article || tag == TPos::Determiner ||
           isOneOf(key, {u"my", u"your", u"his", u"her", u"its", u"our", u"their"});
}

// "to" is a preposition before a noun phrase and the infinitive particle before a verb.
TPos tagTo(const TWordUse* next) {
    if (!next)
        return TPos::Preposition;
    const TWordClass& w = *next->word;
    const bool nounPhrase = w.closed == TPos::Article || w.closed == TPos::Determiner ||
                            w.closed == TPos::Pronoun || w.closed == TPos::Numeral || w.leadingDigit ||
                            (next->capitalized && w.key != u"i") || w.ending == TPos::Noun;
    return nounPhrase ? TPos::Preposition : TPos::Particle;
}

TPos tagEnglish(const TWordUse& self, const TWordUse* prev, TPos prevTag, TPos tag) {
    if (!prev || tag == TPos::Adverb || tag == TPos::Adjective)
        return tag;
    const QString& before = prev->word->key;
    if (takesVerbAfter(before, prevTag))
        return TPos::Verb;
    if (opensNounPhrase(prevTag, before))
        return tag == TPos::Verb ? (self.word->key.endsWith(u"ed") ? TPos::Adjective : TPos::Noun) : tag;
    if (isSubjectPronoun(before) && (tag == TPos::None || tag == TPos::Verb))
        return TPos::Verb;
    if (isBeForm(before) && tag == TPos::None)
        return TPos::Adjective;
    return tag;
}

TPos tagRussian(const TWordUse* prev, TPos tag) {
    // "не" stands before verbs far more often than before nouns.
    if (prev && prev->word->key == u"не" && tag == TPos::None)
        return TPos::Verb;
    return tag;
}

} // namespace

TWordClass ClassifyWord(const QString& lowerForm) {
    TWordClass w;
    w.key = LookupKey(lowerForm);
    w.lang = LanguageOf(lowerForm);
    w.leadingDigit = !lowerForm.isEmpty() && lowerForm.front().isDigit();
    const TSemanticLexicon& lexicon = TSemanticLexicon::Instance();
    if (const TSemanticLexicon::TClosedWord* closed = lexicon.Closed(w.lang, w.key)) {
        w.closed = closed->pos;
        w.stop = closed->stop;
    }
    w.ending = lexicon.Ending(w.lang, w.key);
    return w;
}

TPos TagWord(const TWordUse& self, const TWordUse* prev, TPos prevTag, const TWordUse* next) {
    const TWordClass& w = *self.word;
    if (w.closed != TPos::None) {
        if (w.lang == TLang::English && w.key == u"to")
            return tagTo(next);
        return w.closed;
    }
    if (self.allCaps || (self.capitalized && !self.sentenceStart))
        return TPos::ProperNoun;
    if (w.leadingDigit)
        return TPos::Numeral;
    TPos tag = w.ending;
    if (w.lang == TLang::English)
        tag = tagEnglish(self, prev, prevTag, tag);
    else if (w.lang == TLang::Russian)
        tag = tagRussian(prev, tag);
    return tag == TPos::None ? TPos::Noun : tag;
}
