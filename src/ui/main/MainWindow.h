#pragma once

#include "control/RunController.h"
#include "platform/threads/FlushBatcher.h"
#include "ui/advice/ClustersWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QMenu;
class QModelIndex;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTableView;
class THistoryRecorder;
class THistoryStore;
class TLogGrid;
class TLogModel;
class TMemTableModel;
class QToolButton;
class QCheckBox;
class TBriefPanel;
class TPhraseTabBar;
class TTermsPanel;
class TGroupByBox;
class TResultsChartView;
class TResultsModel;
class TResultsView;
class TStatusTextPanel;
class TStoredRunBar;
class TRunSummaryLabel;

// The main window: the phrase memo, the results grid with one tab per phrase, the tag grid of
// the focused result, the event log and the run's progress. It owns the run controller (the
// pool, the settings, both engine parsers, the locks and the tables) and only binds to it, so
// a run here takes exactly the path the batch mode takes.
class TMainForm final : public QMainWindow {
    Q_OBJECT
public:
    // The program's window, with the real Google and Yandex parsers.
    explicit TMainForm(QWidget* parent = nullptr);
    // With engines and an Internet-zone setting of the caller's choosing (tests, screenshots).
    TMainForm(const TRunController::TParserFactory& makeGoogle,
              const TRunController::TParserFactory& makeYandex, std::unique_ptr<IInternetZone> zone,
              QWidget* parent = nullptr);
    ~TMainForm() override;
    Q_DISABLE_COPY_MOVE(TMainForm)

    // Null once the window has closed.
    TRunController* Controller() const { return controller.get(); }
    TResultsModel* ResultsModel() const { return resultsModel; }
    TResultsView* ResultsView() const { return resultsView; }
    TResultsChartView* ChartView() const { return chartView; }

    // The text the next "Content analyze" sends.
    QString SemText() const { return semText; }

    void actStartExecute();
    // "Stop" (Esc): ends the run going on; the rows already in stay.
    void actStopExecute();
    void actOptionsExecute();
    void actExportExecute();
    void actAboutExecute();
    // "History": the stored runs, to open, compare or delete.
    void actHistoryExecute();
    // "Clusters": the phrases of the run on screen grouped by shared results, in a window of
    // its own that follows the run, a stored run shown and the settings.
    void actClustersExecute();
    // Null while the Clusters window is not open.
    TClustersForm* ClustersForm() const { return clustersForm; }
    // Shows stored run `runId` of the settings' history as a finished run, with its phrase tabs
    // and log rows. False (after a message box) while a run is going or when it cannot be read.
    bool ShowStoredRun(qint64 runId);
    // Resumes stored run `runId` (StartResumedRun) as the window's current run; false, after a
    // message saying why, when it cannot be.
    bool ResumeStoredRun(qint64 runId);
    // Leaves a stored run shown by ShowStoredRun: the window's own latest run comes back (read
    // from the history), or an empty grid when it has none; "Requests" gets the typed text back.
    void BackToCurrentRun();
    // The history this window writes its runs to; null while history is off or after close.
    THistoryRecorder* History() const { return history.get(); }
    // The export of the active tab into `chosenFileName` (".csv" added when it has no dot), or
    // for a name ending in ".xlsx" a workbook of every tab that opens on the active one.
    // A failure is shown in the error box; returns the file written, empty after a failure.
    QString ExportTo(const QString& chosenFileName);
    // Groups the engine groups by page text (the "Content" column in the group-by box), or stops;
    // the footers and the exports' averages lines follow.
    void SetGroupByContent(bool on);
    // Focuses and selects the result row with `recId` in the grid (a click on the chart).
    void SelectResultRow(qint32 recId);
    TBriefPanel* BriefPanel() const { return briefPanel; }
    TTermsPanel* TermsPanel() const { return termsPanel; }
    // "Leave out of the brief" on the row with `recId`, or taking it back in.
    void ToggleLeftOut(qint32 recId);
    // "Save report…": the report of every phrase into `fileName`; false after a message box.
    bool SaveReportTo(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const TRunController::TParserFactory& makeGoogle,
                    const TRunController::TParserFactory& makeYandex, std::unique_ptr<IInternetZone> zone);
    void BuildActions();
    void BuildToolbar();
    QWidget* BuildKeywordsPanel();
    QWidget* BuildMainPanel();
    QWidget* BuildDetailPanel();
    QWidget* BuildLogPanel();
    void BuildStatusBar();
    void BindController();
    // The window's size, splitters, phrase list and export folder of the last session.
    void RestoreSession();
    void SaveSession() const;
    // One tab per phrase after "All"; the previous tabs go, "All" becomes active.
    void SetPhraseTabs(const QStringList& phrases);
    // The history store the window reads, opened on first use; null (after a message) if it fails.
    THistoryStore* OpenHistory();

    void cxgrdMainActiveTabChanged(int index);
    void OnFocusedResultChanged(qint32 recId);
    void OnRunningChanged(bool running);
    // The status bar's summary and progress from the controller's counts.
    void UpdateRunStatus();
    void FormResize();
    // A data cell's context menu; a double-click sends the cell's text straight to the analysis.
    void ShowResultsMenu(const QPoint& pos);
    void AnalyzeCell(const QModelIndex& index);
    // Opens "Content analyze" on the text of the cell chosen last.
    void OpenContentAnalysis();

    // The counts change with every page, found page and log row; the status bar follows them
    // at most every kStatusMsecs, as repainting its bar and relaying out its rich text for each
    // one took a large part of the GUI thread in long runs. The start and the end of a run show
    // at once (OnRunningChanged).
    static constexpr int kStatusMsecs = 100;
    TFlushBatcher statusBatcher{[this] { UpdateRunStatus(); }};
    std::unique_ptr<TRunController> controller;
    // Goes before the controller it follows.
    std::unique_ptr<THistoryRecorder> history;
    std::unique_ptr<THistoryStore> historyStore;

    QAction* startAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* optionsAction = nullptr;
    QAction* exportAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* historyAction = nullptr;
    QAction* clustersAction = nullptr;
    QPointer<TClustersForm> clustersForm;
    // The phrase list of the run on screen (the latest run, or the stored run shown).
    TClusterRunView shownRun;

    QWidget* phrasePanel = nullptr;
    QPlainTextEdit* phraseEdit = nullptr;
    QSplitter* gridSplitter = nullptr; // cxspltr1 and cxspltr2: the handles left and right of the grid
    QSplitter* logSplitter = nullptr;
    QWidget* resultsPanel = nullptr;
    TPhraseTabBar* phraseTabs = nullptr;
    TStoredRunBar* storedRunBar = nullptr;
    // The phrase memo's text from before a stored run was shown; none while the current run is.
    std::optional<QString> memoBeforeStoredRun;
    TResultsView* resultsView = nullptr;
    TResultsModel* resultsModel = nullptr;
    QSplitter* chartSplitter = nullptr;
    TResultsChartView* chartView = nullptr;
    QToolButton* chartButton = nullptr;
    QCheckBox* cacheCheck = nullptr; // "chkCache": whether runs reuse cached API answers
    TGroupByBox* groupByBox = nullptr;
    TBriefPanel* briefPanel = nullptr;
    TTermsPanel* termsPanel = nullptr;
    QAction* leaveOutAction = nullptr;
    QAction* reportAction = nullptr;
    qint32 menuRecId = 0; // the row the context menu was opened on
    QWidget* detailPanel = nullptr;
    QTableView* tagView = nullptr;
    TMemTableModel* tagModel = nullptr;
    QWidget* logPanel = nullptr;
    TLogGrid* logView = nullptr;
    TLogModel* logModel = nullptr;
    QStatusBar* mainStatusBar = nullptr;
    TStatusTextPanel* statusText = nullptr;
    QProgressBar* progressBar = nullptr;
    TRunSummaryLabel* runSummary = nullptr;
    QFileDialog* exportDialog = nullptr;
    QMenu* resultsMenu = nullptr;
    QAction* analyzeAction = nullptr;

    QString semText;
    qint32 focusedRecId = 0;
    bool closing = false;
    bool askingToQuit = false; // the close question is open
};
