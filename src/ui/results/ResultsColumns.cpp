#include "ui/results/ResultsColumns.h"

#include <array>

namespace {

struct TColumnText {
    TResultField field;
    const char16_t* caption; // null: the header shows the field name
    int width;
};

// Captions and widths as the users of the original grid know them.
constexpr std::array<TColumnText, kResultsColumnCount> kColumns = {{
    {TResultField::Engine, nullptr, 60},
    {TResultField::Keyword, nullptr, 144},
    {TResultField::Num, nullptr, 43},
    {TResultField::RespCode, nullptr, 0},
    {TResultField::Url, u"URL", 250},
    {TResultField::Title, u"Snippet title", 250},
    {TResultField::Description, u"Snippet Description", 300},
    {TResultField::TitleChars, u"title chars", 0},
    {TResultField::TitleWords, u"title words", 0},
    {TResultField::DescriptionChars, u"description chars", 0},
    {TResultField::DescriptionWords, u"description words", 0},
    {TResultField::SiteTitle, u"Site Title", 250},
    {TResultField::SiteTitleChars, u"Site Title Chars", 64},
    {TResultField::SiteTitleWords, u"Site Title Words", 0},
    {TResultField::MetaKeyword, u"META Keywords", 250},
    {TResultField::MetaKeywordChars, u"META Keywords Chars", 0},
    {TResultField::MetaKeywordWords, u"META Keywords Words", 0},
    {TResultField::MetaDescr, u"META Description", 250},
    {TResultField::MetaDescrChars, u"META Description Chars", 0},
    {TResultField::MetaDescrWords, u"META Description Words", 0},
    {TResultField::Content, u"Content", 250},
    {TResultField::ContentChars, u"Content Chars", 0},
    {TResultField::ContentWords, u"Content Words", 0},
    {TResultField::SiteTitlePhrase, u"Phrase in Site Title", 0},
    {TResultField::MetaDescrPhrase, u"Phrase in META Description", 0},
    {TResultField::H1Phrase, u"Phrase in H1", 0},
    {TResultField::ContentPhrase, u"Phrase in Content", 0},
    {TResultField::ContentForms, u"Phrase Word Forms in Content", 0},
    {TResultField::SiteTitleAllWords, u"All Phrase Words in Site Title", 0},
}};

std::array<TResultsColumnDef, kResultsColumnCount> BuildDefs() {
    std::array<TResultsColumnDef, kResultsColumnCount> defs;
    for (size_t c = 0; c < kColumns.size(); ++c) {
        const TColumnText& t = kColumns[c];
        TResultsColumnDef& d = defs[c];
        d.field = t.field;
        d.caption = t.caption ? QString::fromUtf16(t.caption) : ResultFieldName(t.field);
        d.width = t.width;
        // The summaries follow the one list of averaged fields, so view and export agree.
        d.averaged = AveragedIndexOf(t.field);
    }
    return defs;
}

} // namespace

const TResultsColumnDef& ResultsColumn(int column) {
    static const std::array<TResultsColumnDef, kResultsColumnCount> defs = BuildDefs();
    return defs.at(static_cast<size_t>(column));
}
