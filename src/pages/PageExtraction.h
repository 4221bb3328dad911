#pragma once

#include "settings/SettingsKeys.h"

#include <QString>

class TSiteInfo;
class THtmlDocument;

// Fills the page fields of `record` from a loaded document: title, visible text, meta
// keywords and description, their counts, and the tag pairs (title, metas, then H1..H6
// grouped by level). Fields already filled stay as they are until overwritten, so a failure
// part-way leaves what was gathered so far.
// Each text and tag value keeps at most `maxTextChars` UTF-16 code units (a character is never
// cut in two; below 1 the default holds), while its counts are made on the whole text, so a
// huge page costs the views and the analysis no more than the cap.
void ExtractPageFields(TSiteInfo& record, const THtmlDocument& document,
                       qsizetype maxTextChars = SettingsKeys::MaxTextChars.defaultValue);

// Parses `html` as the page analysis does (TMarkupLimits::PageAnalysis) and extracts as above.
void ExtractPageFields(TSiteInfo& record, const QString& html,
                       qsizetype maxTextChars = SettingsKeys::MaxTextChars.defaultValue);
