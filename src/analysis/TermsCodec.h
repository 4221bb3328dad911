#pragma once

#include "analysis/Terms.h"

#include <QString>
#include <QStringView>

#include <optional>

class TTermCounter;

// A page's terms packed into a short text, so that a store of texts can keep them in place of
// the page's texts, and unpacked again to equal terms (forms in the same order). The text holds
// no NUL and no code unit that the terms' own strings do not hold, so a store that keeps UTF-16
// as it is keeps it too. Numbers take one code unit up to 16,383; a form repeats only what it
// does not share with its stem; a pair names its two terms and their forms by their places
// among the single terms. Any thread may call either.
QString PackPageTerms(const TPageTerms& terms);

// The terms a counter counted, packed as PackPageTerms packs counter.Terms(), without making
// them: what a run keeps of each page at intake.
QString PackCountedTerms(const TTermCounter& counter);

// The terms packed in `packed`; nothing when it is no packed terms (empty, another layout, cut
// short or with trailing units).
std::optional<TPageTerms> UnpackPageTerms(QStringView packed);
