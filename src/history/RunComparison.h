#pragma once

#include "collect/features/SerpFeatures.h"
#include "history/HistoryBatch.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TMemTable;
class THistoryStore;
struct THistoryRunInfo;

// How a URL's position moved from the older run (A) to the newer one (B). NotCollected: one of
// the runs never collected the URL's phrase of that engine (a stopped run that did not reach it,
// a phrase it did not list), so nothing can be said of the URL's move.
enum class TPositionChange : quint8 { New, Lost, Up, Down, Same, NotCollected };

// One run as a comparison reads it: its result rows, the results its engines found whose page
// was never measured (a fetch that Stop cancelled: the URL was there all the same, without
// measures), and which phrases it collected of each engine.
struct TComparedRun {
    const TMemTable* results = nullptr;
    std::vector<THistoryFound> unmeasured;
    // The keys (CollectedKey) of the phrase and engine pairs the run collected in every region it
    // asked, and of the phrase, engine and region triples it collected in one region; none:
    // everything counts as collected.
    std::optional<QSet<QString>> collected;
};

// The key of TComparedRun::collected: a phrase of an engine in all its regions, or, with
// `region`, in that region alone.
QString CollectedKey(const QString& engine, const QString& phrase);
QString CollectedKey(const QString& engine, const QString& phrase, const QString& region);

// Run `run` of `store` with its result rows `results` (loaded already) as a comparison reads it:
// a run that ran out (completed or failed) collected every phrase it listed of each of its
// engines; a stopped or incomplete one the phrases its engines were done with or brought results
// for. False (reason in the store's LastError()) when the store cannot be read.
bool ReadComparedRun(THistoryStore& store, const THistoryRunInfo& run, const TMemTable& results,
                     TComparedRun& compared);

// One URL of one phrase, engine and region in two runs. Positions are the engines' "num"; a measure is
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
    QString region = {}; // the region the engine was asked in; empty for none
};

// "new", "lost", "up 3", "down 1", "same", "not collected".
QString ChangeText(const TComparisonRow& row);

// Compares every row of two result tables (physical rows; the filters do not matter), per
// phrase, engine and region: a URL of one region is never matched with the same URL of another.
// Rows without a region (a run stored before regions were kept) count as those of the one
// region the other run asked that engine in, if it asked one.
// A URL that appears several times within one phrase, engine and region is matched occurrence
// by occurrence in position order: its second place in A with its second in B.
// Order: phrases as A lists them, then those only B has; within a phrase the engines
// descending ("Яндекс" before "Google"), an engine's regions ascending; within a region the
// URLs of B by position, then the lost ones by their position in A. Both tables count as whole runs that
// collected every phrase.
QList<TComparisonRow> CompareRuns(const TMemTable& a, const TMemTable& b);
// The same of two runs as ReadComparedRun gives them: a found URL whose page was not measured is
// present, and every URL of a phrase and engine that one run did not collect is NotCollected.
QList<TComparisonRow> CompareRuns(const TComparedRun& a, const TComparedRun& b);

// A block of a results page that one of two runs shows and the other does not, for a phrase
// and engine whose page both runs read.
struct TFeatureChange {
    QString phrase;
    QString engine;
    TSerpFeatureKind feature = TSerpFeatureKind::Unavailable;
    bool came = false; // shown by B only; otherwise by A only (it went)
    int count = 0;     // its count in the run that shows it (sitelinks: the results that have them)
    QString region = {};
};

// The blocks that came or went from run A to run B, per phrase, engine and region: only where
// both runs read the phrase's page on that engine in that region (their features or their
// results say so) and both sources could see the blocks. Order: pages as `rows` (CompareRuns)
// lists them, then by kind.
QList<TFeatureChange> CompareFeatures(const QList<TSerpFeature>& a, const QList<TSerpFeature>& b,
                                      const QList<TComparisonRow>& rows);

// The comparison as CSV lines (header first), in the export's field style: with `formulaGuard`
// (the setting "CsvFormulaGuard", CsvFormulaGuardSetting()) the phrase, engine, URL and region
// pass the formula guard as every exported text does. The region is the last column, so that
// no column of files written before it moved.
QStringList ComparisonCsvLines(const QList<TComparisonRow>& rows, bool formulaGuard);
