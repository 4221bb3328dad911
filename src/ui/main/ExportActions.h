#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;
class TResultsModel;
class TResultsPanel;
class TRunController;
class TRunStatusBar;
struct TClusterRunView;

// The files the main window writes: "Export" (the active tab as CSV, or every tab as a workbook
// that opens on the active one, through the save dialog "dlgSaveExport") and "Save report…"
// (the HTML report of every phrase). A failure is shown in a message box over the window.
//
// GUI thread. `controller` is the window's own pointer, null once the window has closed;
// `shownRun` is the window's run on screen, read when a workbook is written.
class TExportActions final : public QObject {
    Q_OBJECT
public:
    TExportActions(QWidget* window, const std::unique_ptr<TRunController>& controller, TResultsModel* model,
                   const TResultsPanel& results, const TClusterRunView& shownRun, TRunStatusBar* statusBar);
    Q_DISABLE_COPY_MOVE(TExportActions)

    // actExportExecute: the file from the export dialog, written; where it went stays in the
    // status bar (a link to its folder), and the dialog opens there next time.
    void actExportExecute();
    // The export into `chosenFileName` (see TMainForm::ExportTo); the file written, or empty
    // after a failure.
    QString ExportTo(const QString& chosenFileName);
    // "Save report…": the file from a save dialog, then SaveReportTo.
    void actSaveReportExecute();
    bool SaveReportTo(const QString& fileName);

    // Which stored run is on screen (its id in the history), for the report's heading.
    void SetRunIdShown(std::function<std::optional<qint64>()> runId) { runIdShown = std::move(runId); }

    // The folder the export dialog opens in, kept between sessions.
    QString Folder() const;
    void SetFolder(const QString& folder);

private:
    QWidget* window;
    const std::unique_ptr<TRunController>& controller;
    TResultsModel* resultsModel;
    const TResultsPanel& results;
    const TClusterRunView& shownRun;
    TRunStatusBar* statusBar;
    std::function<std::optional<qint64>()> runIdShown;
    // "Written to FILE" in the status bar, clickable to open its folder.
    void ShowWritten(const QString& fileName);
    QFileDialog* exportDialog;
};
