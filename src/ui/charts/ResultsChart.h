#pragma once

#include "run/ChartData.h"

#include <QPointer>

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPalette;

class QChart;
class QChartView;
class QComboBox;
class QTimer;
class TMemTable;
class TResultsModel;

// The caption of a measure as the results view's header shows it ("Content Words").
QString ChartMeasureCaption(TResultField measure);

// A chart of `data`: per engine one bar set over positions 1..N (grouped, Google and Yandex
// side by side) and the engine's average as a dashed line of its colour. Gaps (no counted
// page) are bars of height 0. The legend stands at the right, one whole label per row. With a
// `palette` the chart wears its colours (dark in a dark window), else the light look of the
// saved pictures. The caller owns the chart.
QChart* BuildResultsChart(const TChartData& data, const QString& tabCaption,
                          const QPalette* palette = nullptr);

// Draws `data` at `size` into a PNG (any name not ending in ".svg") or SVG file. Returns an
// error text naming the file, empty on success. Needs a QApplication.
QString SaveResultsChart(const TChartData& data, const QString& tabCaption, const QString& fileName,
                         const QSize& size = QSize(1000, 560));

// The batch mode's chart: the tab's rows of a finished run, `measure` a count's field name
// (empty: plaintext_words).
QString SaveTabChart(TMemTable& mainTable, const QString& tab, const QString& measure,
                     const QString& fileName);

// The "Chart" panel beside the results grid: the chart of the active tab (the rows the result
// table's filter lets through), a choice of measure and a button that saves the picture. It
// follows the results model: rows that arrive and tab changes redraw it, at most a few times a
// second, while it is shown; whoever shows it calls Refresh. GUI thread only.
class TResultsChartView final : public QWidget {
    Q_OBJECT
public:
    TResultsChartView(TMemTable* mainTable, TResultsModel* model, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsChartView)

    void SetMeasure(TResultField measure);
    TResultField Measure() const { return measure; }
    void SetTabCaption(const QString& caption);
    // Draws the chart from the table now (otherwise it waits for its timer).
    void Refresh();
    // Where the chart finds the value of the page of one's own for a measure (none: no mark);
    // the chart draws it as a line "My page" across the positions.
    void SetMyValue(std::function<std::optional<double>(TResultField measure)> source);
    const TChartData& Data() const { return data; }
    QChart* Chart() const;
    // What the pointer last rested on: the bar's engine, position, URL and value. It stays until
    // another bar is pointed at, so it can be read at leisure.
    QString HoverText() const;
    // Saves the current chart; an error text, empty on success.
    QString SaveTo(const QString& fileName) const;

signals:
    // A bar was clicked: the first row that makes it.
    void rowClicked(qint32 recId);

private:
    void ScheduleRefresh();
    void SaveClicked();
    void BarHovered(int series, bool status, int index);

    QPointer<TMemTable> table;
    TResultField measure = kDefaultChartMeasure;
    QString tabCaption;
    TChartData data;
    QComboBox* measureBox = nullptr;
    QChartView* chartView = nullptr;
    QLabel* hoverLabel = nullptr;
    QTimer* refreshTimer = nullptr;
    std::function<std::optional<double>(TResultField)> myValue;
};
