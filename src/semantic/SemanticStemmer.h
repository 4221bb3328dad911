#pragma once

#include "semantic/SemanticLexicon.h"

#include <QString>

// The Snowball stem of a lower-case word of the given language; a word of another script
// is its own stem. Each thread keeps its own stemmers, so any thread may call it.
QString StemWord(TLang lang, const QString& form);
