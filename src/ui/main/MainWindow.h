#pragma once

#include "control/RunController.h"
#include "platform/threads/FlushBatcher.h"
#include "ui/advice/ClustersWindow.h"
#include "ui/advice/QueriesWindow.h"
#include "ui/main/ExportActions.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ResultsPanel.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class THistoryActions;
class THistoryRecorder;
class TLogGrid;
class TResultsModel;
class TRunStatusBar;

// The main window: the phrase memo, the results grid with one tab per phrase, the tag grid of
// the focused result, the event log and the run's progress. It owns the run controller (the
// pool, the settings, both engine parsers, the locks and the tables) and only binds to it, so
// a run here takes exactly the path the batch mode takes.
//
// The window composes its parts and keeps the run control (Start, Stop, the close) and the
// bindings of its views to the controller's tables. The parts are files of their own: the
// actions and the toolbar (MainToolbar), the results panel (ResultsPanel), the phrase, detail
// and log panels (MainPanels), the status bar (RunStatus), the files a run is exported to
// (ExportActions) and the stored runs (HistoryActions).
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
    TResultsView* ResultsView() const { return resultsPanel->View(); }
    TResultsChartView* ChartView() const { return resultsPanel->ChartView(); }

    // The text the next "Content analyze" sends.
    QString SemText() const { return resultsPanel->SemText(); }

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
    // "Queries": what kind of query each phrase of the run on screen is, in a window of its own
    // that follows the run as the Clusters window does.
    void actQueriesExecute();
    // Null while the Clusters or Queries window is not open.
    TClustersForm* ClustersForm() const { return clustersForm; }
    TQueriesForm* QueriesForm() const { return queriesForm; }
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
    QString ExportTo(const QString& chosenFileName) { return exports->ExportTo(chosenFileName); }
    // Groups the engine groups by page text (the "Content" column in the group-by box), or stops;
    // the footers and the exports' averages lines follow.
    void SetGroupByContent(bool on) { resultsPanel->SetGroupByContent(on); }
    // Focuses and selects the result row with `recId` in the grid (a click on the chart).
    void SelectResultRow(qint32 recId) { resultsPanel->SelectResultRow(recId); }
    TBriefPanel* BriefPanel() const { return resultsPanel->BriefPanel(); }
    TTermsPanel* TermsPanel() const { return resultsPanel->TermsPanel(); }
    // "Leave out of the brief" on the row with `recId`, or taking it back in.
    void ToggleLeftOut(qint32 recId) { resultsPanel->ToggleLeftOut(recId); }
    // "Save report…": the report of every phrase into `fileName`; false after a message box.
    bool SaveReportTo(const QString& fileName) { return exports->SaveReportTo(fileName); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const TRunController::TParserFactory& makeGoogle,
                    const TRunController::TParserFactory& makeYandex, std::unique_ptr<IInternetZone> zone);
    // The actions, connected to their handlers.
    void BuildActions();
    QWidget* BuildKeywordsPanel();
    // The line under "Requests": shown while an engine's results come from its own result pages
    // (the html source), which live engines mostly refuse to automated requests.
    void UpdateSourceHint();
    QWidget* BuildResultsPanel();
    QWidget* BuildDetailPanel();
    QWidget* BuildLogPanel();
    void BuildStatusBar();
    void BindController();
    // The window's size, splitters, phrase list and export folder of the last session.
    void RestoreSession();
    void SaveSession() const;

    // dxmdtMainAfterScroll: the tag grid follows the focused result.
    void OnFocusedResultChanged(qint32 recId);
    void OnRunningChanged(bool running);
    // The run on screen changed: the Clusters window follows it.
    void OnRunShown(const TClusterRunView& run);
    // The status bar's summary and progress from the controller's counts.
    void UpdateRunStatus();
    // Start does nothing: why, in the status bar and the log.
    void RefuseStart(const QString& reason);
    void FormResize();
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

    TMainActions actions;
    QPointer<TClustersForm> clustersForm;
    QPointer<TQueriesForm> queriesForm;
    // The phrase list of the run on screen (the latest run, or the stored run shown).
    TClusterRunView shownRun;

    QWidget* phrasePanel = nullptr;
    QPlainTextEdit* phraseEdit = nullptr;
    QLabel* sourceHint = nullptr; // "lblSourceHint": under "Requests" while an engine reads its own pages
    QSplitter* gridSplitter = nullptr; // cxspltr1 and cxspltr2: the handles left and right of the grid
    QSplitter* logSplitter = nullptr;
    TResultsModel* resultsModel = nullptr;
    TResultsPanel* resultsPanel = nullptr;
    QCheckBox* cacheCheck = nullptr; // "chkCache": whether runs reuse cached API answers
    QWidget* detailPanel = nullptr;
    TLogGrid* logView = nullptr;
    TRunStatusBar* mainStatusBar = nullptr;
    TExportActions* exports = nullptr;
    THistoryActions* storedRuns = nullptr;

    qint32 focusedRecId = 0;
    bool closing = false;
    bool askingToQuit = false; // the close question is open
};
