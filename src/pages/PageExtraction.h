#pragma once

#include <QString>

class TSiteInfo;
class THtmlDocument;

// Fills the page fields of `record` from a loaded document: title, visible text, meta
// keywords and description, their counts, and the tag pairs (title, metas, then H1..H6
// grouped by level). Fields already filled stay as they are until overwritten, so a failure
// part-way leaves what was gathered so far.
void ExtractPageFields(TSiteInfo& record, const THtmlDocument& document);

// Parses `html` as the page analysis does (TMarkupLimits::PageAnalysis) and extracts as above.
void ExtractPageFields(TSiteInfo& record, const QString& html);
