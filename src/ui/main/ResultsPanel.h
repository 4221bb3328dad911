#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QModelIndex;
class QSplitter;
class QToolButton;
class TBriefPanel;
class TFeaturesStrip;
class TGroupByBox;
class TPhraseTabBar;
class TResultsChartView;
class TResultsModel;
class TResultsView;
class TRunController;
class TStoredRunBar;
class TTermsPanel;

// The results side of the main window ("pnlMain"): the bar over a stored run, the phrase tabs
// ("cxgrdMain") with the chart and report buttons, the results grid with its group-by box and
// footer, the brief and terms of the active phrase under it and the chart beside it. The tabs
// filter the controller's result table; the grid's context menu ("pmMain") sends a cell to the
// content analysis or leaves its row out of the brief.
//
// GUI thread. `controller` is the window's own pointer, null once the window has closed; the
// results model is the window's, which outlives the panel.
class TResultsPanel final : public QWidget {
    Q_OBJECT
public:
    TResultsPanel(const std::unique_ptr<TRunController>& controller, TResultsModel* model,
                  QAction* reportAction, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsPanel)

    TStoredRunBar* StoredRunBar() const { return storedRunBar; }
    TResultsView* View() const { return resultsView; }
    TResultsChartView* ChartView() const { return chartView; }
    TBriefPanel* BriefPanel() const { return briefPanel; }
    TTermsPanel* TermsPanel() const { return termsPanel; }
    TFeaturesStrip* FeaturesStrip() const { return featuresStrip; }
    // The splitters between the grid and the chart, the grid and the brief, the brief and the
    // terms, whose places the session keeps.
    QSplitter* ChartSplitter() const { return chartSplitter; }
    QSplitter* BriefSplitter() const { return briefSplitter; }
    QSplitter* TermsSplitter() const { return termsSplitter; }
    // The chart's width: the one the user gave it last, else none (0) and the chart opens at
    // a width that shows its positions.
    int ChartWidth() const { return chartWidth; }
    void SetChartWidth(int width) { chartWidth = qMax(0, width); }
    // The width the chart opens at in a panel `total` pixels wide without a width of the user's.
    static int OpeningChartWidth(int total);

    // One tab per phrase after "All"; the previous tabs go, "All" becomes active.
    void SetPhraseTabs(const QStringList& phrases);
    // The phrases of the tabs after "All", in tab order.
    QStringList TabPhrases() const;
    // The phrase of the active tab ("All" for the first).
    QString ActivePhrase() const;
    // The active tab shown again (cxgrdMainActiveTabChanged), after the table's rows were replaced.
    void ShowActiveTab();
    // Groups the engine groups by page text, or stops (see TMainForm::SetGroupByContent).
    void SetGroupByContent(bool on);
    // Focuses and selects the result row with `recId` in the grid (a click on the chart).
    void SelectResultRow(qint32 recId);
    // "Leave out of the brief" on the row with `recId`, or taking it back in.
    void ToggleLeftOut(qint32 recId);
    // What the "All" tab's engine group row shows of the engine's features: each block with the
    // number of pages that show it. Empty on a phrase tab (its strip says more).
    QString GroupFeatures(const QString& engine);
    // The text of the cell chosen last for the content analysis.
    QString SemText() const { return semText; }

signals:
    // "Content analyze" on a cell, from the context menu or a double-click: SemText() holds it.
    void analyzeRequested();

private:
    // Shows or hides the chart beside the grid, at the width it last had.
    void ShowChart(bool on);
    // The tab change of "cxgrdMain": filters the result table to the tab's phrase, opens every
    // group and gives the chart, the brief and the terms the phrase.
    void cxgrdMainActiveTabChanged(int index);
    // The context menu of a data cell; headers and footers offer none.
    void ShowResultsMenu(const QPoint& pos);
    void AnalyzeCell(const QModelIndex& index);

    const std::unique_ptr<TRunController>& controller;
    TResultsModel* resultsModel;
    TPhraseTabBar* phraseTabs = nullptr;
    TStoredRunBar* storedRunBar = nullptr;
    TResultsView* resultsView = nullptr;
    TFeaturesStrip* featuresStrip = nullptr;
    QHash<QString, QString> groupFeatures; // GroupFeatures by engine until the features change
    QSplitter* chartSplitter = nullptr;
    QSplitter* briefSplitter = nullptr;
    QSplitter* termsSplitter = nullptr;
    int chartWidth = 0;
    TResultsChartView* chartView = nullptr;
    QToolButton* chartButton = nullptr;
    TGroupByBox* groupByBox = nullptr;
    TBriefPanel* briefPanel = nullptr;
    TTermsPanel* termsPanel = nullptr;
    QMenu* resultsMenu = nullptr;
    QAction* analyzeAction = nullptr;
    QAction* leaveOutAction = nullptr;
    qint32 menuRecId = 0; // the row the context menu was opened on
    QString semText;
};
