#pragma once

#include "pages/PhraseOccurrences.h"

// The phrase measures' word forms from the content analysis: Snowball stems (Russian for
// Cyrillic words, English for Latin ones) and the stop words of its closed-class lists.
class TSemanticWordForms final : public IWordForms {
public:
    static const TSemanticWordForms& Instance();

    QString Stem(const QString& word) const override;
    bool IsStopWord(const QString& word) const override;

private:
    TSemanticWordForms() = default;
};

// Registers the instance above for every page measure (SetWordForms); idempotent.
void UseSemanticWordForms();
