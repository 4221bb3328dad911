#include "ui/results/ResultsColumns.h"

#include <QCoreApplication>

#include <array>

namespace {

struct TColumnText {
    TResultField field;
    const char* caption; // a source text of the catalogues
    int width;
};

// Captions and widths as the users of the original grid know them; the first four columns are
// captioned by their field names.
constexpr std::array<TColumnText, kResultsColumnCount> kColumns = {{
    {TResultField::Engine, QT_TRANSLATE_NOOP("ResultsColumns", "engine"), 60},
    {TResultField::Region, QT_TRANSLATE_NOOP("ResultsColumns", "Region"), 60},
    {TResultField::Keyword, QT_TRANSLATE_NOOP("ResultsColumns", "keyword"), 144},
    {TResultField::Num, QT_TRANSLATE_NOOP("ResultsColumns", "num"), 43},
    {TResultField::RespCode, QT_TRANSLATE_NOOP("ResultsColumns", "respcode"), 0},
    {TResultField::Url, QT_TRANSLATE_NOOP("ResultsColumns", "URL"), 250},
    {TResultField::Title, QT_TRANSLATE_NOOP("ResultsColumns", "Snippet title"), 250},
    {TResultField::Description, QT_TRANSLATE_NOOP("ResultsColumns", "Snippet Description"), 300},
    {TResultField::TitleChars, QT_TRANSLATE_NOOP("ResultsColumns", "title chars"), 0},
    {TResultField::TitleWords, QT_TRANSLATE_NOOP("ResultsColumns", "title words"), 0},
    {TResultField::DescriptionChars, QT_TRANSLATE_NOOP("ResultsColumns", "description chars"), 0},
    {TResultField::DescriptionWords, QT_TRANSLATE_NOOP("ResultsColumns", "description words"), 0},
    {TResultField::SiteTitle, QT_TRANSLATE_NOOP("ResultsColumns", "Site Title"), 250},
    {TResultField::SiteTitleChars, QT_TRANSLATE_NOOP("ResultsColumns", "Site Title Chars"), 64},
    {TResultField::SiteTitleWords, QT_TRANSLATE_NOOP("ResultsColumns", "Site Title Words"), 0},
    {TResultField::MetaKeyword, QT_TRANSLATE_NOOP("ResultsColumns", "META Keywords"), 250},
    {TResultField::MetaKeywordChars, QT_TRANSLATE_NOOP("ResultsColumns", "META Keywords Chars"), 0},
    {TResultField::MetaKeywordWords, QT_TRANSLATE_NOOP("ResultsColumns", "META Keywords Words"), 0},
    {TResultField::MetaDescr, QT_TRANSLATE_NOOP("ResultsColumns", "META Description"), 250},
    {TResultField::MetaDescrChars, QT_TRANSLATE_NOOP("ResultsColumns", "META Description Chars"), 0},
    {TResultField::MetaDescrWords, QT_TRANSLATE_NOOP("ResultsColumns", "META Description Words"), 0},
    {TResultField::Content, QT_TRANSLATE_NOOP("ResultsColumns", "Content"), 250},
    {TResultField::ContentChars, QT_TRANSLATE_NOOP("ResultsColumns", "Content Chars"), 0},
    {TResultField::ContentWords, QT_TRANSLATE_NOOP("ResultsColumns", "Content Words"), 0},
    {TResultField::SiteTitlePhrase, QT_TRANSLATE_NOOP("ResultsColumns", "Phrase in Site Title"), 0},
    {TResultField::MetaDescrPhrase, QT_TRANSLATE_NOOP("ResultsColumns", "Phrase in META Description"), 0},
    {TResultField::H1Phrase, QT_TRANSLATE_NOOP("ResultsColumns", "Phrase in H1"), 0},
    {TResultField::ContentPhrase, QT_TRANSLATE_NOOP("ResultsColumns", "Phrase in Content"), 0},
    {TResultField::ContentForms, QT_TRANSLATE_NOOP("ResultsColumns", "Phrase Word Forms in Content"), 0},
    {TResultField::SiteTitleAllWords, QT_TRANSLATE_NOOP("ResultsColumns", "All Phrase Words in Site Title"),
     0},
    {TResultField::SchemaTypes, QT_TRANSLATE_NOOP("ResultsColumns", "Schema Types"), 160},
    {TResultField::PriceCount, QT_TRANSLATE_NOOP("ResultsColumns", "Prices"), 0},
    {TResultField::Cart, QT_TRANSLATE_NOOP("ResultsColumns", "Cart"), 0},
    {TResultField::DateModified, QT_TRANSLATE_NOOP("ResultsColumns", "Date Modified"), 90},
    {TResultField::HtmlBytes, QT_TRANSLATE_NOOP("ResultsColumns", "HTML Bytes"), 0},
    {TResultField::ResponseMs, QT_TRANSLATE_NOOP("ResultsColumns", "Response ms"), 0},
}};

std::array<TResultsColumnDef, kResultsColumnCount> BuildDefs() {
    std::array<TResultsColumnDef, kResultsColumnCount> defs;
    for (size_t c = 0; c < kColumns.size(); ++c) {
        const TColumnText& t = kColumns[c];
        TResultsColumnDef& d = defs[c];
        d.field = t.field;
        d.captionSource = t.caption;
        d.width = t.width;
        // The summaries follow the one list of averaged fields, so view and export agree.
        d.averaged = AveragedIndexOf(t.field);
    }
    return defs;
}

} // namespace

QString TResultsColumnDef::Caption() const {
    return QCoreApplication::translate("ResultsColumns", captionSource);
}

const TResultsColumnDef& ResultsColumn(int column) {
    static const std::array<TResultsColumnDef, kResultsColumnCount> defs = BuildDefs();
    return defs.at(static_cast<size_t>(column));
}
