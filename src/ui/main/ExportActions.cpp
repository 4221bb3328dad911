#include "ui/main/ExportActions.h"

#include "app/outputs/RunOutputs.h"
#include "collect/Parser.h"
#include "control/RunController.h"
#include "platform/log/LogData.h"
#include "ui/advice/ClustersWindow.h"
#include "ui/main/ResultsPanel.h"
#include "ui/main/RunStatus.h"
#include "ui/results/ResultsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(ExportActions)
};

QString CsvFilter() {
    return TText::tr("CSV Files (*.csv)");
}

QString WorkbookFilter() {
    return TText::tr("Excel workbook (*.xlsx)");
}

// The run on screen as the table of a run's outputs (app/outputs/RunOutputs.h) reads it: the run
// controller's tables, pages of one's own, rows left out and term counts, the phrase tabs with the
// active one, and the frequencies of the shown run's phrases.
TOutputRun ShownRun(TRunController& controller, const TResultsPanel& results, const TClusterRunView& shown) {
    TOutputRun run{controller.MainTable(), controller.TagTable(),        results.TabPhrases(),
                   shown.frequencies,      controller.YParser()->Name(), controller.MyPages()};
    run.leftOut = controller.LeftOut();
    run.termCounts = &controller.TermCounts();
    run.features = &controller.Features().All();
    run.tab = results.ActivePhrase();
    return run;
}

// A problem of the outputs (a bad [Clusters] value) is an error row of the event log; a file that
// fails is shown over the window.
TOutputMessages WindowMessages(TRunController& controller) {
    return {[&controller](const QString& problem) { controller.AddLogRow(lmtError, problem); }, {}, {}};
}

} // namespace

TExportActions::TExportActions(QWidget* window, const std::unique_ptr<TRunController>& controller,
                               TResultsModel* model, const TResultsPanel& results,
                               const TClusterRunView& shownRun, TRunStatusBar* statusBar)
    : QObject(window), window(window), controller(controller), resultsModel(model), results(results),
      shownRun(shownRun), statusBar(statusBar) {
    // The export proposes the program's own folder until the user picks another.
    exportDialog = new QFileDialog(window, TText::tr("Export"));
    exportDialog->setObjectName(QStringLiteral("dlgSaveExport"));
    exportDialog->setAcceptMode(QFileDialog::AcceptSave);
    exportDialog->setFileMode(QFileDialog::AnyFile);
    exportDialog->setNameFilters({CsvFilter(), WorkbookFilter()});
    exportDialog->setDefaultSuffix(QStringLiteral("csv"));
    // A name typed without extension gets the one of the chosen file type.
    connect(exportDialog, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        exportDialog->setDefaultSuffix(filter == WorkbookFilter() ? QStringLiteral("xlsx")
                                                                  : QStringLiteral("csv"));
    });
    exportDialog->setSizeGripEnabled(true);
}

QString TExportActions::Folder() const {
    return exportDialog->directory().absolutePath();
}

void TExportActions::SetFolder(const QString& folder) {
    exportDialog->setDirectory(folder);
}

void TExportActions::actExportExecute() {
    exportDialog->selectFile(exportDialog->selectedNameFilter() == WorkbookFilter()
                                 ? QStringLiteral("pkd_export.xlsx")
                                 : QStringLiteral("pkd_export.csv"));
    if (exportDialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = exportDialog->selectedFiles();
    if (chosen.isEmpty())
        return;
    const QString written = ExportTo(chosen.first());
    // Where it went, in the status bar; the dialog opens there next time.
    if (!written.isEmpty()) {
        exportDialog->setDirectory(QFileInfo(written).absolutePath());
        ShowWritten(written);
    }
}

void TExportActions::ShowWritten(const QString& fileName) {
    const QFileInfo file(fileName);
    statusBar->ShowNotice(TText::tr("Written to %1").arg(QDir::toNativeSeparators(file.absoluteFilePath())),
                          file.absolutePath());
}

QString TExportActions::ExportTo(const QString& chosenFileName) {
    if (!controller)
        return QString();
    // The rows waiting for the view join it first, so the file's averages are the ones shown.
    resultsModel->Flush();
    TOutputRun run = ShownRun(*controller, results, shownRun);
    run.byContent = resultsModel->GroupByContent();
    run.shownAverages = &resultsModel->Averages();
    TOutputJob job(WindowMessages(*controller));
    const TOutputWritten written = WriteRunOutput(TOption::Export, chosenFileName, run, job);
    if (!written.error.isEmpty())
        QMessageBox::critical(window, window->windowTitle(), written.error);
    return written.fileName;
}

void TExportActions::actSaveReportExecute() {
    const QString name = QFileDialog::getSaveFileName(window, TText::tr("Save report"), QString(),
                                                      TText::tr("HTML report (*.html)"));
    if (!name.isEmpty())
        SaveReportTo(name);
}

bool TExportActions::SaveReportTo(const QString& fileName) {
    if (!controller)
        return false;
    TOutputRun run = ShownRun(*controller, results, shownRun);
    run.heading = TReportHeading{runIdShown ? runIdShown() : std::nullopt, controller->Started()};
    TOutputJob job(WindowMessages(*controller));
    const TOutputWritten written = WriteRunOutput(TOption::Report, fileName, run, job);
    if (!written.error.isEmpty()) {
        QMessageBox::critical(window, window->windowTitle(), written.error);
        return false;
    }
    ShowWritten(fileName);
    return true;
}
