#include "semantic/SemanticWordForms.h"

#include "semantic/SemanticLexicon.h"
#include "semantic/SemanticStemmer.h"

const TSemanticWordForms& TSemanticWordForms::Instance() {
    static const TSemanticWordForms instance{};
    return instance;
}

QString TSemanticWordForms::Stem(const QString& word) const {
    const TLang lang = LanguageOf(word);
    return lang == TLang::Other ? word : StemWord(lang, word);
}

bool TSemanticWordForms::IsStopWord(const QString& word) const {
    const TSemanticLexicon::TClosedWord* closed =
        TSemanticLexicon::Instance().Closed(LanguageOf(word), LookupKey(word));
    return closed && closed->stop;
}

void UseSemanticWordForms() {
    SetWordForms(&TSemanticWordForms::Instance());
}
