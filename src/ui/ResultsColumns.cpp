/*
 * Builds the definitions of the results view's columns once, from a constant table of field names,
 * captions and widths, and hands them out by column number. ResultsColumn fills a function-local
 * static array through BuildDefs on its first call, and later calls reuse it. A column without a
 * caption shows its field name. Each column is matched against AveragedFields to record which
 * averaged value, if any, its summary cells show.
 */
#include "ui/ResultsColumns.h"

#include "results/Averages.h"

#include <array>

namespace {

struct TColumnText {
    const char16_t* field;
    const char16_t* caption; // null: the header shows the field name
    int width;
};

// Captions and widths as the users of the original grid know them.
constexpr std::array<TColumnText, colResultsCount> kColumns = {{
    {u"engine", nullptr, 60},
    {u"keyword", nullptr, 144},
    {u"num", nullptr, 43},
    {u"respcode", nullptr, 0},
    {u"url", u"URL", 250},
    {u"title", u"Snippet title", 250},
    {u"description", u"Snippet Description", 300},
    {u"title_chars", u"title chars", 0},
    {u"title_words", u"title words", 0},
    {u"description_chars", u"description chars", 0},
    {u"description_words", u"description words", 0},
    {u"SiteTitle", u"Site Title", 250},
    {u"SiteTitle_chars", u"Site Title Chars", 64},
    {u"SiteTitle_words", u"Site Title Words", 0},
    {u"sitemeta_keyword", u"META Keywords", 250},
    {u"sitemeta_keyword_chars", u"META Keywords Chars", 0},
    {u"sitemeta_keyword_words", u"META Keywords Words", 0},
    {u"sitemeta_descr", u"META Description", 250},
    {u"sitemeta_descr_chars", u"META Description Chars", 0},
    {u"sitemeta_descr_words", u"META Description Words", 0},
    {u"plaintext", u"Content", 250},
    {u"plaintext_chars", u"Content Chars", 0},
    {u"plaintext_words", u"Content Words", 0},
}};

std::array<TResultsColumnDef, colResultsCount> BuildDefs() {
    std::array<TResultsColumnDef, colResultsCount> defs;
    for (size_t c = 0; c < kColumns.size(); ++c) {
        const TColumnText& t = kColumns[c];
        TResultsColumnDef& d = defs[c];
        d.field = QString::fromUtf16(t.field);
        d.caption = t.caption ? QString::fromUtf16(t.caption) : d.field;
        d.width = t.width;
        // The summaries follow the one list of averaged fields, so view and export agree.
        d.averaged = -1;
        // Scans every averaged field; with no match the column keeps -1, and if a name appeared
        // twice the later index would win.
        for (int a = 0; a < kAveragedFieldCount; ++a) {
            if (AveragedFields()[static_cast<size_t>(a)] == d.field)
                d.averaged = a;
        }
    }
    return defs;
}

} // namespace

const TResultsColumnDef& ResultsColumn(int column) {
    static const std::array<TResultsColumnDef, colResultsCount> defs = BuildDefs();
    // at() throws std::out_of_range for a column outside 0 to colResultsCount - 1 instead of
    // reading past the array.
    return defs.at(static_cast<size_t>(column));
}
