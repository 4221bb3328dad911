#pragma once

#include "run/ResultFields.h"

#include <QString>

// The visible columns of the results view, in display order. The engine group column and
// "RecId" are not columns here: grouping is the model's structure, and the RecId travels in
// TResultsModel::RecIdRole.
enum class TResultsColumn : int {
    Engine,
    Region,
    Keyword,
    Num,
    Response,
    Url,
    Title,
    Description,
    TitleChars,
    TitleWords,
    DescriptionChars,
    DescriptionWords,
    SiteTitle,
    SiteTitleChars,
    SiteTitleWords,
    MetaKeyword,
    MetaKeywordChars,
    MetaKeywordWords,
    MetaDescr,
    MetaDescrChars,
    MetaDescrWords,
    Content,
    ContentChars,
    ContentWords,
    SiteTitlePhrase,
    MetaDescrPhrase,
    H1Phrase,
    ContentPhrase,
    ContentForms,
    SiteTitleAllWords,
    SchemaTypes,
    PriceCount,
    Cart,
    DateModified,
    HtmlBytes,
    ResponseMs,
    Count
};

// The view's column number of `column`.
constexpr int ColumnIndex(TResultsColumn column) {
    return static_cast<int>(column);
}
inline constexpr int kResultsColumnCount = ColumnIndex(TResultsColumn::Count);

struct TResultsColumnDef {
    TResultField field;        // the result table's field
    const char* captionSource; // the header text as written in the code
    int width;                 // pixels; 0 = the grid's default column width
    int averaged;              // index into kAveragedFields, -1 for a column without summary

    // The header text in the language in force.
    QString Caption() const;
};

// The definition of one column; `column` must be a TResultsColumn below kResultsColumnCount.
const TResultsColumnDef& ResultsColumn(int column);
