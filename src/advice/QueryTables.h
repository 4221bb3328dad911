#pragma once

#include "analysis/QueryKinds.h"
#include "collect/features/SerpFeatures.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class TMemTable;

// The query kinds of a run: one row per phrase, engine and region.
struct TQueryRow {
    QString keyword;
    QString engine;
    QString region;
    TQueryFigures figures;
    // Of the engine's regions together (on each of its rows): none with one region.
    std::optional<double> overlap;
    QString geo;
};

// The rules of config.ini: the commercial words (the list file), [Query] Marketplaces and
// GeoOverlap.
TQueryRules QueryRulesFromConfig();

// The rows of a run: phrases in the order of `phrases` (any other as its first row comes),
// engines in the view's order ("Яндекс" before "Google"), regions in the order their rows came.
// The competitor set is the brief's (`brief`, rows of `leftOut` left out); the H1 texts come
// from the tag table's "H1" pairs; the results page's signals from `features`.
QList<TQueryRow> RunQueryRows(const TMemTable& mainTable, const TMemTable& tagTable,
                              const QStringList& phrases, const QList<TSerpFeature>& features,
                              const QSet<qint32>& leftOut, const TBriefSettings& brief,
                              const TQueryRules& rules);

// A figure's word ("commercial", "transactional", "dependent", ...) as the user reads it in the
// language in force; any other text comes back as it is.
QString QueryWordCaption(const QString& word);
// One row as a line of the report and the window: "commercial pages 3 of 4 (75 %), commercial;
// ads 4; intent: transactional; overlap of the regions 0.50, depends on the region".
QString QuerySummary(const TQueryRow& row);

// The files' header: keyword;engine;region;pages;commercial_pages;commercial_share;commerciality;
// ads;intent;overlap;geo. Data, never translated.
QStringList QueryColumnNames();
// One row's cells, texts as they are; figures as numbers, an empty cell where there is none.
QStringList QueryRowCells(const TQueryRow& row);
// The header and every row.
QList<QStringList> QueryRows(const QList<TQueryRow>& rows);
