#pragma once

#include "collect/features/SerpFeatures.h"

#include <QString>

#include <optional>

// The feature a block's heading names ("Top stories", "Главные новости", "À la une", "Images for
// …", "Searches related to …"), in the languages the engines' pages are read in most: English,
// Russian, and the French, Spanish, German and Italian of the saved pages. Letter case and
// white space do not matter; headings that go on with the phrase ("Images for cats") match by
// their start. None for any other text.
std::optional<TSerpFeatureKind> FeatureOfHeading(const QString& heading);
