#pragma once

#include "analysis/Brief.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TMemTable;
class TSiteInfo;

// The engine value of a page of one's own; it never names a search engine.
inline constexpr QStringView kMyPageEngine = u"My page";

// A page of one's own measured for a phrase, as the run keeps it: the record's URL and measures
// or the reason it failed.
struct TMyPageResult {
    QString keyword;
    TMyPage page;
};

// The brief measures of a measured record: its counts, the numbers of its H1..H6 tag pairs and
// its phrase measures. A record whose fetch failed holds no values.
TBriefValues BriefValuesOf(const TSiteInfo& record);

// [Brief] of the current config.ini; every bad entry is named in `problems`.
TBriefSettings BriefSettingsFromConfig(QStringList* problems);

// The briefs of a run: one per phrase and engine, phrases in the order of `phrases` (each
// phrase's first row decides otherwise), engines in the view's order ("Яндекс" before
// "Google"). `leftOut` holds the RecIds of rows left out by the user; `myPages` maps a phrase to
// its page of one's own. The tag table gives the heading counts (pairs "H1".."H6" whose parentid
// is the row's RecId); its filter is not touched. With `onlyListedPhrases` the rows of any other
// phrase are passed over (the window's panel, which shows one phrase while rows arrive).
QList<TBrief> RunBriefs(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                        const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                        const TBriefSettings& settings, bool onlyListedPhrases = false);

// Takes the brief of one phrase and engine.
using TBriefSink = std::function<void(TBrief&&)>;

// The same briefs in the same order, each handed to `sink` as soon as it is made.
void ForEachRunBrief(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                     const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                     const TBriefSettings& settings, bool onlyListedPhrases, const TBriefSink& sink);

// The brief of a group of phrases (a cluster, head first): per engine, one brief over the union
// of the phrases' tops (UnionOfTops: each URL once, at its best position), then the competitor
// set's rules as for one phrase (depth, failed pages, excluded domains, rows left out). The
// briefs carry the head's name and the head's page of one's own, if it has one. Engines in the
// view's order; none for an engine without rows.
QList<TBrief> ClusterBriefs(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                            const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                            const TBriefSettings& settings);

// The phrases with at least one row but no brief that stands on 3 pages, for the log:
// "PHRASE (ENGINE): N pages".
QStringList ThinBriefs(const QList<TBrief>& briefs);

// The brief's header and rows as cells, texts as they are: the CSV file and the workbook's sheet
// "Brief" both take them from here. Cells 3 to 10 hold figures (or nothing).
QList<QStringList> BriefRows(const QList<TBrief>& briefs);
// The header of those rows, and the rows of one brief (a line per measure, then its score).
QStringList BriefColumnNames();
QList<QStringList> BriefRowsOf(const TBrief& brief);
