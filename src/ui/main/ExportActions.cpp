#include "ui/main/ExportActions.h"

#include "advice/BriefTables.h"
#include "advice/ClusterRun.h"
#include "advice/TermsTables.h"
#include "collect/Parser.h"
#include "control/RunController.h"
#include "files/BriefReport.h"
#include "files/CsvExport.h"
#include "files/WorkbookExport.h"
#include "ui/advice/ClustersWindow.h"
#include "ui/main/ResultsPanel.h"
#include "ui/results/ResultsModel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

namespace {

const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)");
const QString kWorkbookFilter = QStringLiteral("Excel workbook (*.xlsx)");
constexpr int kWrittenMessageMsecs = 15000;

} // namespace

TExportActions::TExportActions(QWidget* window, const std::unique_ptr<TRunController>& controller,
                               TResultsModel* model, const TResultsPanel& results,
                               const TClusterRunView& shownRun, QStatusBar* statusBar)
    : QObject(window), window(window), controller(controller), resultsModel(model), results(results),
      shownRun(shownRun), statusBar(statusBar) {
    // The export proposes the program's own folder until the user picks another.
    exportDialog = new QFileDialog(window, QStringLiteral("Export"));
    exportDialog->setObjectName(QStringLiteral("dlgSaveExport"));
    exportDialog->setAcceptMode(QFileDialog::AcceptSave);
    exportDialog->setFileMode(QFileDialog::AnyFile);
    exportDialog->setNameFilters({kCsvFilter, kWorkbookFilter});
    exportDialog->setDefaultSuffix(QStringLiteral("csv"));
    // A name typed without extension gets the one of the chosen file type.
    connect(exportDialog, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        exportDialog->setDefaultSuffix(filter == kWorkbookFilter ? QStringLiteral("xlsx")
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
    exportDialog->selectFile(exportDialog->selectedNameFilter() == kWorkbookFilter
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
        statusBar->showMessage(QStringLiteral("Written to %1")
                                   .arg(QDir::toNativeSeparators(QFileInfo(written).absoluteFilePath())),
                               kWrittenMessageMsecs);
    }
}

QString TExportActions::ExportTo(const QString& chosenFileName) {
    if (!controller)
        return QString();
    // The rows waiting for the view join it first, so the file's averages are the ones shown.
    resultsModel->Flush();
    try {
        if (IsWorkbookFileName(chosenFileName)) {
            const QStringList phrases = results.TabPhrases();
            // The sheet "Clusters" only on valid settings; a bad key is named in the log.
            QStringList errors;
            const std::optional<TClusterSettings> settings = ReadClusterSettings(errors);
            for (const QString& error : errors)
                controller->AddLogRow(lmtError, error);
            QList<TClusterRow> clusters;
            if (settings)
                clusters = ClusterRowsOfRun(controller->MainTable(), shownRun.phrases, shownRun.frequencies,
                                            shownRun.yandexName, *settings);
            ExportWorkbook(controller->MainTable(), phrases, results.ActivePhrase(),
                           controller->YParser()->Name(), chosenFileName, resultsModel->GroupByContent(),
                           RunWorkbookExtras(controller->MainTable(), controller->TagTable(), phrases,
                                             controller->MyPages(), controller->LeftOut(),
                                             &controller->TermCounts(), settings ? &clusters : nullptr));
            return chosenFileName;
        }
        return ExportCsv(controller->MainTable(), resultsModel->Averages(), controller->YParser()->Name(),
                         chosenFileName);
    } catch (const ECsvExportError& e) {
        QMessageBox::critical(window, window->windowTitle(), e.Message());
    } catch (const EWorkbookExportError& e) {
        QMessageBox::critical(window, window->windowTitle(), e.Message());
    }
    return QString();
}

void TExportActions::actSaveReportExecute() {
    const QString name = QFileDialog::getSaveFileName(window, QStringLiteral("Save report"), QString(),
                                                      QStringLiteral("HTML report (*.html)"));
    if (!name.isEmpty())
        SaveReportTo(name);
}

bool TExportActions::SaveReportTo(const QString& fileName) {
    if (!controller)
        return false;
    const QStringList phrases = results.TabPhrases();
    try {
        WriteReportHtml(BuildReportHtml(controller->MainTable(), controller->TagTable(), phrases,
                                        controller->MyPages(), controller->LeftOut(),
                                        BriefSettingsFromConfig(nullptr), TermsSettingsFromConfig(nullptr),
                                        &controller->TermCounts()),
                        fileName);
    } catch (const EReportError& e) {
        QMessageBox::critical(window, window->windowTitle(), e.Message());
        return false;
    }
    return true;
}
