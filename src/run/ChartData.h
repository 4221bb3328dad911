#pragma once

#include "run/ResultFields.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TMemTable;

// The measures a chart can show: the twelve averaged counts, by their field names.
QStringList ChartMeasureNames();
bool IsChartMeasureName(const QString& name);
// The field of a measure name; plaintext_words for an unknown name.
TResultField ChartMeasureField(const QString& name);
inline constexpr TResultField kDefaultChartMeasure = TResultField::ContentWords;

// One bar: a position of one engine. On a phrase tab it is that result's value; on "All" (or
// wherever several rows share engine and position) the average over them. Failed pages count
// in no bar, so a position whose every page failed has no value: a gap.
struct TChartBar {
    int position = 0; // "num", 1..
    std::optional<double> value;
    QList<qint32> recIds; // the counted rows, in table order
    QString url;          // the page's address when one row makes the bar
};

struct TChartSeries {
    QString engine;                // the rows' "engine" value
    std::vector<TChartBar> bars;   // positions 1..maxPosition, one bar each
    std::optional<double> average; // the engine group's average of the measure (the footer's)
};

struct TChartData {
    TResultField measure = kDefaultChartMeasure;
    int maxPosition = 0;
    QList<TChartSeries> series; // engines in the view's group order ("Яндекс" before "Google")
};

// The chart of the rows of one tab (`rows` are physical rows, e.g. TabRows or VisibleRows).
// Rows without a position of at least 1 stay out of the bars but count in the average.
TChartData ComputeChartData(const TMemTable& mainTable, const std::vector<int>& rows, TResultField measure);
