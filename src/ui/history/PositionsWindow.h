#pragma once

#include "analysis/Positions.h"
#include "settings/SitesSettings.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QList>
#include <QString>

class QChartView;
class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;

// What the "Positions" window shows, read and worked out off the GUI thread.
struct TPositionsData {
    QString error; // why the history could not be read; empty when it was
    TSitesSettings sites;
    QList<TRunResults> runs; // oldest first
    QList<TPositionRow> rows;
    // Per run (parallel to `runs`): the domains of its top.
    QList<QList<TDomainVisibility>> visibility;
};

// Reads the history at `location` and works the positions out by `sites`: on any thread (it opens
// a connection of its own).
TPositionsData ReadPositionsData(const QString& location, const QString& password,
                                 const TSitesSettings& sites);

// "Positions": where my sites and competitors ([Sites]) stand across the stored runs. A grid of
// phrases (per engine, region, device and domain) by runs with each move coloured (green up, red
// down; "not in the top" and "failed" as words of their own), a chart of the chosen line's
// positions over the runs (gaps where it was not in the top or failed), a chart of the visibility
// of my domains and the most visible others, and for the run chosen its domains of the top and
// its changes worth a look. The history is read on a worker thread; the window stays responsive.
class TPositionsForm final : public QDialog {
    Q_OBJECT
public:
    TPositionsForm(const QString& location, const QString& password, QWidget* parent = nullptr);
    ~TPositionsForm() override;

    // Whether the history has been read (and the window filled).
    bool Loaded() const { return loaded; }
    const TPositionsData& Data() const { return data; }
    QTableWidget* Grid() const { return grid; }
    QTableWidget* TopDomains() const { return topDomains; }
    QListWidget* Changes() const { return changeList; }
    QChartView* PositionChart() const { return positionChart; }
    QChartView* VisibilityChart() const { return visibilityChart; }
    // Shows run `index` (of Data().runs) in the domains of the top and the changes.
    void ShowRun(int index);
    // Draws the positions of the grid's line `line`.
    void ShowLine(int line);

signals:
    void loadedChanged();

private:
    void Fill(TPositionsData read);
    void FillGrid();
    void FillVisibilityChart();

    TPositionsData data;
    QList<QList<qsizetype>> lines; // per grid line, its rows of data.rows
    QFutureWatcher<TPositionsData> watcher;
    bool loaded = false;
    QLabel* status = nullptr;
    QTableWidget* grid = nullptr;
    QChartView* positionChart = nullptr;
    QChartView* visibilityChart = nullptr;
    QComboBox* runBox = nullptr;
    QTableWidget* topDomains = nullptr;
    QListWidget* changeList = nullptr;
};
