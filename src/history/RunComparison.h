#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TMemTable;

// How a URL's position moved from the older run (A) to the newer one (B).
enum class TPositionChange : quint8 { New, Lost, Up, Down, Same };

// One URL of one phrase and engine in two runs. Positions are the engines' "num"; a measure is
// empty where the URL is missing from that run (or the run stored no value).
struct TComparisonRow {
    QString phrase;
    QString engine;
    QString url;
    std::optional<int> positionA;
    std::optional<int> positionB;
    TPositionChange change = TPositionChange::Same;
    int shift = 0; // places gained (Up) or lost (Down); 0 otherwise
    // The page's title words ("SiteTitle_words"), text words ("plaintext_words") and response code.
    std::optional<int> titleWordsA, titleWordsB;
    std::optional<int> textWordsA, textWordsB;
    std::optional<int> respCodeA, respCodeB;
};

// "new", "lost", "up 3", "down 1", "same".
QString ChangeText(const TComparisonRow& row);

// Compares every row of two result tables (physical rows; the filters do not matter), per
// phrase and engine. A URL that appears several times within one phrase and engine is matched
// occurrence by occurrence in position order: its second place in A with its second in B.
// Order: phrases as A lists them, then those only B has; within a phrase the engines
// descending ("Яндекс" before "Google"); within an engine the URLs of B by position, then
// the lost ones by their position in A.
QList<TComparisonRow> CompareRuns(const TMemTable& a, const TMemTable& b);

// The comparison as CSV lines (header first), in the export's field style: with `formulaGuard`
// (the setting "CsvFormulaGuard", CsvFormulaGuardSetting()) the phrase, engine and URL pass the
// formula guard as every exported text does.
QStringList ComparisonCsvLines(const QList<TComparisonRow>& rows, bool formulaGuard);
