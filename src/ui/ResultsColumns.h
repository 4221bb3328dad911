#pragma once

#include "results/ResultFields.h"

#include <QString>

// The visible columns of the results view, in display order. The engine group column and
// "RecId" are not columns here: grouping is the model's structure, and the RecId travels in
// TResultsModel::RecIdRole.
enum TResultsColumn : int {
    colEngine,
    colKeyword,
    colNum,
    colResponse,
    colUrl,
    colTitle,
    colDescription,
    colTitleChars,
    colTitleWords,
    colDescriptionChars,
    colDescriptionWords,
    colSiteTitle,
    colSiteTitleChars,
    colSiteTitleWords,
    colMetaKeyword,
    colMetaKeywordChars,
    colMetaKeywordWords,
    colMetaDescr,
    colMetaDescrChars,
    colMetaDescrWords,
    colContent,
    colContentChars,
    colContentWords,
    colSiteTitlePhrase,
    colMetaDescrPhrase,
    colH1Phrase,
    colContentPhrase,
    colContentForms,
    colSiteTitleAllWords,
    colResultsCount
};

struct TResultsColumnDef {
    TResultField field; // the result table's field
    QString caption;    // header text
    int width;          // pixels; 0 = the grid's default column width
    int averaged;       // index into kAveragedFields, -1 for a column without summary
};

// The definition of one column; `column` must be a TResultsColumn below colResultsCount.
const TResultsColumnDef& ResultsColumn(int column);
