#include "ui/main/MainWindow.h"

#include "advice/BriefTables.h"
#include "advice/ClusterRun.h"
#include "advice/TermsTables.h"
#include "app/ResumedRun.h"
#include "collect/GoogleParser.h"
#include "collect/Keywords.h"
#include "collect/YandexParser.h"
#include "control/HistoryRecorder.h"
#include "files/BriefReport.h"
#include "files/CsvExport.h"
#include "files/WorkbookExport.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "pages/SiteInfo.h"
#include "platform/files/IniFile.h"
#include "platform/tables/TableModel.h"
#include "run/TabFilter.h"
#include "settings/EngineSettings.h"
#include "ui/advice/BriefPanel.h"
#include "ui/advice/TermsPanel.h"
#include "ui/charts/ResultsChart.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/history/HistoryWindow.h"
#include "ui/log/LogGrid.h"
#include "ui/log/LogModel.h"
#include "ui/look/DataModule.h"
#include "ui/main/CostConfirm.h"
#include "ui/main/RunStatus.h"
#include "ui/main/SessionState.h"
#include "ui/main/StartChecks.h"
#include "ui/main/StoredRunBar.h"
#include "ui/results/GroupByBox.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsFooter.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"
#include "ui/semantic/ContentAnalysisWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// The status bar's text panel: it stays empty and takes the width the window gives it, so
// that the progress bar keeps the right 300 pixels.
class TStatusTextPanel final : public QWidget {
public:
    explicit TStatusTextPanel(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    void SetPanelWidth(int width) {
        if (width == panelWidth)
            return;
        panelWidth = qMax(0, width);
        updateGeometry();
    }
    QSize sizeHint() const override { return {panelWidth, 16}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    int panelWidth = 0;
};

namespace {

const QString kProgramName = QStringLiteral("Pellova Kwendari");
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)");
const QString kWorkbookFilter = QStringLiteral("Excel workbook (*.xlsx)");
constexpr int kProgressPanelWidth = 300;
constexpr int kLogPanelHeight = 146;
constexpr int kWrittenMessageMsecs = 15000;
// A tab shows this many characters of its phrase at most; the whole phrase is its tooltip.
constexpr int kTabCaptionChars = 40;

// The progress bar's colour: 54056 (0x00D328), green.
QColor ProgressColor() {
    return {40, 211, 0};
}

// A panel with a caption strip above its content, as the phrase and detail panels have.
QWidget* CaptionedPanel(const QString& name, const QString& caption, QWidget* content) {
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QLabel(caption, panel);
    strip->setObjectName(name + QStringLiteral("Caption"));
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Window).lighter(135));
    strip->setPalette(pal);
    QFont bold = strip->font();
    bold.setBold(true);
    strip->setFont(bold);
    strip->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(strip);
    layout->addWidget(content, 1);
    return panel;
}

std::unique_ptr<TParser> MakeGoogle(IParserHost* host) {
    return std::make_unique<TGParser>(host);
}

std::unique_ptr<TParser> MakeYandex(IParserHost* host) {
    return std::make_unique<TYParser>(host);
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : TMainForm(MakeGoogle, MakeYandex, nullptr, parent) {}

TMainForm::TMainForm(const TRunController::TParserFactory& makeGoogle,
                     const TRunController::TParserFactory& makeYandex, std::unique_ptr<IInternetZone> zone,
                     QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kProgramName);
    setFont(TDMMain::DesignFont(QStringLiteral("Tahoma"), 8));
    resize(1184, 563);
    FormCreate(makeGoogle, makeYandex, std::move(zone));
}

TMainForm::~TMainForm() {
    // Views go before the tables they show.
    delete centralWidget();
    history.reset();
    controller.reset();
}

void TMainForm::FormCreate(const TRunController::TParserFactory& makeGoogle,
                           const TRunController::TParserFactory& makeYandex,
                           std::unique_ptr<IInternetZone> zone) {
    const TLayoutParams layout = LoadLayoutParams();

    // Pool, settings, TLS library, Google then Yandex parser, the open log table and the
    // three locks: the controller builds them in that order.
    controller = std::make_unique<TRunController>(makeGoogle, makeYandex, std::move(zone));
    history = std::make_unique<THistoryRecorder>(*controller);
    // The pages of one's own go with the stored run, so that its brief can be made again.
    connect(history.get(), &THistoryRecorder::runStored, this, [this](qint64 runId) {
        if (!controller || controller->MyPages().isEmpty())
            return;
        THistoryStore store;
        if (store.Open(HistoryDatabasePath(), HistoryDatabasePassword()))
            store.StoreMyPages(runId, controller->MyPages());
    });

    BuildActions();
    BuildToolbar();

    gridSplitter = new QSplitter(Qt::Horizontal);
    gridSplitter->setObjectName(QStringLiteral("cxspltr1"));
    gridSplitter->setChildrenCollapsible(false);
    gridSplitter->addWidget(BuildKeywordsPanel());
    gridSplitter->addWidget(BuildMainPanel());
    gridSplitter->addWidget(BuildDetailPanel());
    gridSplitter->setStretchFactor(0, 0);
    gridSplitter->setStretchFactor(1, 1);
    gridSplitter->setStretchFactor(2, 0);
    gridSplitter->setSizes(
        {layout.LWidth, qMax(200, width() - layout.LWidth - layout.RWidth), layout.RWidth});

    logSplitter = new QSplitter(Qt::Vertical);
    logSplitter->setObjectName(QStringLiteral("cxspltr3"));
    logSplitter->setChildrenCollapsible(false);
    logSplitter->addWidget(gridSplitter);
    logSplitter->addWidget(BuildLogPanel());
    logSplitter->setStretchFactor(0, 1);
    logSplitter->setStretchFactor(1, 0);
    logSplitter->setSizes({qMax(100, height() - kLogPanelHeight), kLogPanelHeight});
    setCentralWidget(logSplitter);

    BuildStatusBar();
    BindController();

    // The export proposes the program's own folder until the user picks another.
    exportDialog = new QFileDialog(this, QStringLiteral("Export"));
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
    RestoreSession();
}

void TMainForm::RestoreSession() {
    const std::optional<TSessionState> state = LoadSessionState();
    // The export starts in the documents folder (the home folder while there is none; never
    // the program's, /usr/bin once installed) and then where the last export went.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    if (state && !state->exportFolder.isEmpty() && QFileInfo(state->exportFolder).isDir())
        folder = state->exportFolder;
    exportDialog->setDirectory(folder);
    if (!state)
        return;
    if (!state->geometry.isEmpty())
        restoreGeometry(state->geometry);
    if (!state->logSplitter.isEmpty())
        logSplitter->restoreState(state->logSplitter);
    if (!state->chartSplitter.isEmpty())
        chartSplitter->restoreState(state->chartSplitter);
    phraseEdit->setPlainText(state->phrases);
}

void TMainForm::SaveSession() const {
    TSessionState state;
    state.geometry = saveGeometry();
    state.logSplitter = logSplitter->saveState();
    state.chartSplitter = chartSplitter->saveState();
    // The typed list, also while a stored run's phrases are shown.
    state.phrases = memoBeforeStoredRun.value_or(phraseEdit->toPlainText());
    state.exportFolder = exportDialog->directory().absolutePath();
    SaveSessionState(state);
}

void TMainForm::BuildActions() {
    const auto large = [](TImageIndex image) { return DMMain ? DMMain->LargeIcon(image) : QIcon(); };
    startAction = new QAction(large(TImageIndex::Start), QStringLiteral("Start"), this);
    startAction->setObjectName(QStringLiteral("actStart"));
    stopAction = new QAction(large(TImageIndex::Stop), QStringLiteral("Stop"), this);
    stopAction->setObjectName(QStringLiteral("actStop"));
    stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    stopAction->setShortcutContext(Qt::WindowShortcut);
    stopAction->setEnabled(false);
    connect(stopAction, &QAction::triggered, this, &TMainForm::actStopExecute);
    optionsAction = new QAction(large(TImageIndex::Options), QStringLiteral("Options"), this);
    optionsAction->setObjectName(QStringLiteral("actOptions"));
    exportAction = new QAction(large(TImageIndex::Export), QStringLiteral("Export"), this);
    exportAction->setObjectName(QStringLiteral("actExport"));
    aboutAction = new QAction(large(TImageIndex::About), QStringLiteral("About"), this);
    aboutAction->setObjectName(QStringLiteral("actAbout"));
    historyAction = new QAction(large(TImageIndex::History), QStringLiteral("History"), this);
    historyAction->setObjectName(QStringLiteral("actHistory"));
    connect(historyAction, &QAction::triggered, this, &TMainForm::actHistoryExecute);
    clustersAction = new QAction(large(TImageIndex::Clusters), QStringLiteral("Clusters"), this);
    clustersAction->setObjectName(QStringLiteral("actClusters"));
    connect(clustersAction, &QAction::triggered, this, &TMainForm::actClustersExecute);
    connect(startAction, &QAction::triggered, this, &TMainForm::actStartExecute);
    connect(optionsAction, &QAction::triggered, this, &TMainForm::actOptionsExecute);
    connect(exportAction, &QAction::triggered, this, &TMainForm::actExportExecute);
    connect(aboutAction, &QAction::triggered, this, &TMainForm::actAboutExecute);

    resultsMenu = new QMenu(this);
    resultsMenu->setObjectName(QStringLiteral("pmMain"));
    analyzeAction = resultsMenu->addAction(DMMain ? DMMain->SmallIcon(TImageIndex::ContentAnalyze) : QIcon(),
                                           QStringLiteral("Content analyze"));
    analyzeAction->setObjectName(QStringLiteral("mniAnalize1"));
    connect(analyzeAction, &QAction::triggered, this, &TMainForm::OpenContentAnalysis);
    reportAction = new QAction(QStringLiteral("Save report…"), this);
    reportAction->setObjectName(QStringLiteral("actSaveReport"));
    connect(reportAction, &QAction::triggered, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save report"), QString(),
                                                          QStringLiteral("HTML report (*.html)"));
        if (!name.isEmpty())
            SaveReportTo(name);
    });
    leaveOutAction = resultsMenu->addAction(QStringLiteral("Leave out of the brief"));
    leaveOutAction->setObjectName(QStringLiteral("mniLeaveOut"));
    leaveOutAction->setCheckable(true);
    connect(leaveOutAction, &QAction::triggered, this, [this] { ToggleLeftOut(menuRecId); });
}

void TMainForm::BuildToolbar() {
    auto* bar = addToolBar(QStringLiteral("Main"));
    bar->setObjectName(QStringLiteral("dxbrMain"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Neither closable nor customisable: no context menu offers to hide it.
    setContextMenuPolicy(Qt::NoContextMenu);

    const auto button = [bar](QAction* action, const QString& name) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        b->setMinimumWidth(64);
        bar->addWidget(b);
        return b;
    };
    button(startAction, QStringLiteral("dxBarLargeButton1"));
    button(stopAction, QStringLiteral("dxbrlrgbtnStop"));
    button(optionsAction, QStringLiteral("dxbrlrgbtnOptions"));
    // The Export button has always shown the blue "i" rather than the action's own picture.
    QToolButton* exportButton = button(exportAction, QStringLiteral("dxbrlrgbtnExport"));
    if (DMMain) {
        const QIcon info = DMMain->LargeIcon(TImageIndex::Info);
        exportButton->setIcon(info);
        connect(exportAction, &QAction::changed, exportButton,
                [exportButton, info] { exportButton->setIcon(info); });
    }
    button(historyAction, QStringLiteral("dxbrlrgbtnHistory"));
    button(clustersAction, QStringLiteral("dxbrlrgbtnClusters"));
    button(aboutAction, QStringLiteral("dxbrlrgbtnAbout"));
    // Unchecked: the next runs ask the search APIs anew (their answers are stored all the same).
    cacheCheck = new QCheckBox(QStringLiteral("Reuse cached answers"), bar);
    cacheCheck->setObjectName(QStringLiteral("chkCache"));
    cacheCheck->setChecked(true);
    bar->addWidget(cacheCheck);
}

QWidget* TMainForm::BuildKeywordsPanel() {
    phraseEdit = new QPlainTextEdit;
    phraseEdit->setObjectName(QStringLiteral("memKeywords"));
    phraseEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    phrasePanel = CaptionedPanel(QStringLiteral("pnlKeywords"), QStringLiteral("Requests"), phraseEdit);
    return phrasePanel;
}

QWidget* TMainForm::BuildMainPanel() {
    phraseTabs = new TPhraseTabBar;
    phraseTabs->setObjectName(QStringLiteral("cxgrdMain"));
    phraseTabs->addTab(QStringLiteral("All")); // lvlMain
    phraseTabs->setTabData(0, kAllTabCaption.toString());

    resultsModel = new TResultsModel(&controller->MainTable(), this);
    resultsView = new TResultsView;
    resultsView->SetResultsModel(resultsModel);
    resultsView->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* footer = new TResultsFooterBar(resultsView, resultsModel);

    auto* grid = new QWidget;
    auto* gridLayout = new QVBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    // The group-by box: only "Content" can be dragged there.
    groupByBox = new TGroupByBox;
    connect(groupByBox, &TGroupByBox::groupByRequested, this, [this] { SetGroupByContent(true); });
    connect(groupByBox, &TGroupByBox::ungroupRequested, this, [this] { SetGroupByContent(false); });
    gridLayout->addWidget(groupByBox);
    briefPanel = new TBriefPanel(controller.get());
    gridLayout->addWidget(briefPanel->MyPageRow());
    briefPanel->FollowColumns(resultsView->header());
    gridLayout->addWidget(resultsView, 1);
    gridLayout->addWidget(footer);
    resultsModel->SetGreyedRows(
        [this](qint32 recId) { return controller && controller->LeftOut().contains(recId); });
    connect(controller.get(), &TRunController::leftOutChanged, resultsModel, &TResultsModel::RowLookChanged);

    // The chart of the active tab beside the grid, shown on demand.
    chartView = new TResultsChartView(&controller->MainTable(), resultsModel);
    chartView->SetTabCaption(kAllTabCaption.toString());
    chartView->hide();
    chartSplitter = new QSplitter(Qt::Horizontal);
    chartSplitter->setObjectName(QStringLiteral("spltChart"));
    chartSplitter->setChildrenCollapsible(false);
    // The brief of the active phrase under its grid.
    auto* briefSplitter = new QSplitter(Qt::Vertical);
    briefSplitter->setObjectName(QStringLiteral("spltBrief"));
    briefSplitter->setChildrenCollapsible(false);
    briefSplitter->addWidget(grid);
    // The terms of the same phrase beside its brief.
    termsPanel = new TTermsPanel(controller.get());
    auto* termsSplitter = new QSplitter(Qt::Horizontal);
    termsSplitter->setObjectName(QStringLiteral("spltTerms"));
    termsSplitter->setChildrenCollapsible(false);
    termsSplitter->addWidget(briefPanel);
    termsSplitter->addWidget(termsPanel);
    briefSplitter->addWidget(termsSplitter);
    briefSplitter->setStretchFactor(0, 3);
    briefSplitter->setStretchFactor(1, 2);
    chartSplitter->addWidget(briefSplitter);
    chartSplitter->addWidget(chartView);
    chartSplitter->setStretchFactor(0, 3);
    chartSplitter->setStretchFactor(1, 2);
    chartButton = new QToolButton;
    chartButton->setObjectName(QStringLiteral("btnChart"));
    chartButton->setText(QStringLiteral("Chart"));
    chartButton->setCheckable(true);
    chartButton->setAutoRaise(true);
    connect(chartButton, &QToolButton::toggled, this, [this](bool on) {
        chartView->setVisible(on);
        if (on)
            chartView->Refresh();
    });
    connect(chartView, &TResultsChartView::rowClicked, this, &TMainForm::SelectResultRow);
    // The chart of a phrase tab marks the value of the page of one's own.
    chartView->SetMyValue([this](TResultField field) -> std::optional<double> {
        if (!controller || !briefPanel)
            return std::nullopt;
        const TMyPage mine = controller->MyPages().value(briefPanel->Phrase());
        const int measure = BriefMeasureOf(ResultFieldName(field));
        if (mine.failed || measure < 0)
            return std::nullopt;
        return mine.values[size_t(measure)];
    });
    connect(controller.get(), &TRunController::myPageChanged, chartView, [this] {
        if (chartView->isVisible())
            chartView->Refresh();
    });

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->addWidget(phraseTabs, 1);
    tabRow->addWidget(chartButton);
    auto* reportButton = new QToolButton;
    reportButton->setObjectName(QStringLiteral("btnSaveReport"));
    reportButton->setDefaultAction(reportAction);
    reportButton->setAutoRaise(true);
    tabRow->addWidget(reportButton);

    resultsPanel = new QWidget;
    resultsPanel->setObjectName(QStringLiteral("pnlMain"));
    auto* layout = new QVBoxLayout(resultsPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    storedRunBar = new TStoredRunBar;
    connect(storedRunBar, &TStoredRunBar::backRequested, this, &TMainForm::BackToCurrentRun);
    layout->addWidget(storedRunBar);
    layout->addLayout(tabRow);
    layout->addWidget(chartSplitter, 1);

    connect(phraseTabs, &TPhraseTabBar::currentChanged, this, &TMainForm::cxgrdMainActiveTabChanged);
    connect(resultsView, &TResultsView::focusedRecIdChanged, this, &TMainForm::OnFocusedResultChanged);
    connect(resultsView, &TResultsView::dataCellDoubleClicked, this, &TMainForm::AnalyzeCell);
    connect(resultsView, &QWidget::customContextMenuRequested, this, &TMainForm::ShowResultsMenu);
    return resultsPanel;
}

QWidget* TMainForm::BuildDetailPanel() {
    tagModel = new TMemTableModel(&controller->TagTable(), this);
    tagModel->SetCaption(tagModel->ColumnOf(QStringLiteral("name")), QStringLiteral("name"));
    tagModel->SetCaption(tagModel->ColumnOf(QStringLiteral("Value")), QStringLiteral("Value"));
    tagView = new QTableView;
    tagView->setObjectName(QStringLiteral("tvTag"));
    tagView->setModel(tagModel);
    tagView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tagView->setWordWrap(true);
    tagView->setTextElideMode(Qt::ElideRight);
    tagView->setAlternatingRowColors(true);
    tagView->verticalHeader()->hide();
    // Only the focused result's few pairs are ever shown, so rows may size to their texts.
    tagView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tagView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    tagView->horizontalHeader()->setStretchLastSection(true);
    tagView->setColumnHidden(TMemTableModel::RecIdColumn, true);
    tagView->setColumnHidden(tagModel->ColumnOf(QStringLiteral("parentid")), true);
    tagView->setColumnWidth(tagModel->ColumnOf(QStringLiteral("name")), 100);
    tagView->setColumnWidth(tagModel->ColumnOf(QStringLiteral("Value")), 300);

    detailPanel = CaptionedPanel(QStringLiteral("pnlDetail"), QStringLiteral("Extras. Information"), tagView);
    detailPanel->setMinimumWidth(100);
    return detailPanel;
}

QWidget* TMainForm::BuildLogPanel() {
    logModel = new TLogModel(&controller->LogTable(), this);
    logView = new TLogGrid;
    logView->SetLogModel(logModel);
    logPanel = new QWidget;
    logPanel->setObjectName(QStringLiteral("pnlLog"));
    auto* layout = new QVBoxLayout(logPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logView);
    return logPanel;
}

void TMainForm::BuildStatusBar() {
    mainStatusBar = new QStatusBar;
    mainStatusBar->setObjectName(QStringLiteral("sbMain"));
    mainStatusBar->setSizeGripEnabled(false);
    statusText = new TStatusTextPanel(mainStatusBar);
    statusText->setObjectName(QStringLiteral("sbMainText"));
    progressBar = new QProgressBar(mainStatusBar);
    progressBar->setObjectName(QStringLiteral("cxprgrsbrMain"));
    progressBar->setTextVisible(false);
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette pal = progressBar->palette();
    pal.setColor(QPalette::Highlight, ProgressColor());
    progressBar->setPalette(pal);
    // The run's summary fills the text panel.
    runSummary = new TRunSummaryLabel(statusText);
    auto* summaryLayout = new QHBoxLayout(statusText);
    summaryLayout->setContentsMargins(4, 0, 4, 0);
    summaryLayout->addWidget(runSummary);
    connect(runSummary, &TRunSummaryLabel::errorsOnlyRequested, this, [this](bool on) {
        logView->SetErrorsOnly(on);
        runSummary->SetErrorsOnly(on);
    });
    mainStatusBar->addWidget(statusText);
    mainStatusBar->addPermanentWidget(progressBar, 1);
    setStatusBar(mainStatusBar);
    mainStatusBar->installEventFilter(this);
}

void TMainForm::BindController() {
    TMemTable& tags = controller->TagTable();
    const int parentField = tags.FieldByName(QStringLiteral("parentid"));
    const int nameField = tags.FieldByName(QStringLiteral("name"));
    // dxmdtTagFilterRecord: only the focused result's page pairs; none while nothing is focused.
    // The snippet highlights share the table but are no pair of the page.
    tags.SetOnFilterRecord([this, parentField, nameField](const TMemTable& table, int row) {
        return focusedRecId != 0 && table.IntValue(row, parentField) == focusedRecId &&
               table.TextValue(row, nameField) != kHighlightTagName;
    });
    connect(controller.get(), &TRunController::runningChanged, this, &TMainForm::OnRunningChanged);
    statusBatcher.SetInterval(kStatusMsecs);
    connect(controller.get(), &TRunController::countsChanged, this, [this] { statusBatcher.Request(); });
}

void TMainForm::actClustersExecute() {
    if (!controller || closing)
        return;
    if (!clustersForm) {
        TRunController* run = controller.get();
        clustersForm = new TClustersForm(
            run->MainTable(), [this] { return shownRun; },
            [run](const QString& error) { run->AddLogRow(lmtError, error); }, this);
        clustersForm->setAttribute(Qt::WA_DeleteOnClose);
        // The cluster's brief reads the run as the brief panel does; the head's page of one's
        // own stands for the cluster.
        clustersForm->SetBriefMaker([run](const QStringList& phrases) {
            return ClusterBriefs(run->MainTable(), run->TagTable(), phrases, run->MyPages(), run->LeftOut(),
                                 BriefSettingsFromConfig(nullptr));
        });
    }
    clustersForm->show();
    clustersForm->raise();
    clustersForm->activateWindow();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainStatusBar && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormResize() {
    statusText->SetPanelWidth(mainStatusBar->width() - kProgressPanelWidth);
}

void TMainForm::actStartExecute() {
    if (!controller || closing || controller->Running())
        return;
    // The memo's lines by the batch mode's rule: a line break at the very end starts no
    // further line, empty lines inside are phrases too.
    QStringList lines;
    SplitPhraseText(phraseEdit->toPlainText().toUtf8(), lines);
    // The tabs name the phrases as the run will query them; the run strips the same control
    // characters again and logs that it did.
    // A frequency after a tab is no part of the phrase.
    QStringList phrases = lines;
    StripControlCharacters(phrases);
    phrases = SplitPhraseFrequencies(phrases);
    // Refused before anything changes: an empty list, or a source without its key or login.
    const QString refusal = StartRefusal(phrases, controller->GParser(), controller->YParser());
    if (!refusal.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, kProgramName, refusal, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("msgStartRefused"));
        box.exec();
        return;
    }
    controller->SetReuseAnswers(cacheCheck->isChecked());
    if (!ConfirmRunCost(this, kProgramName, *controller, history.get(), lines))
        return;

    SetPhraseTabs(phrases);
    // The new run is the current one.
    storedRunBar->hide();
    memoBeforeStoredRun.reset();
    // Tables emptied, Internet-zone value saved and set to 0, Start disabled, both
    // collection runs and the watcher started: the same run control as the batch mode.
    controller->Start(lines);
    shownRun = {controller->Phrases(), controller->Frequencies(), controller->YParser()->Name()};
    if (clustersForm)
        clustersForm->Recompute();
}

void TMainForm::SetPhraseTabs(const QStringList& phrases) {
    // One tab per memo line after "All"; the previous run's tabs go. "All" becomes active
    // first, so that removing the others changes no active tab.
    phraseTabs->setCurrentIndex(0);
    while (phraseTabs->count() > 1)
        phraseTabs->removeTab(phraseTabs->count() - 1);
    for (const QString& line : phrases) {
        // The caption is shown as typed: an ampersand is no shortcut marker here.
        // A long phrase (thousands of characters) would push every other tab out of sight.
        QString shown = line;
        if (line.size() > kTabCaptionChars) {
            // Never between the two halves of a surrogate pair.
            const qsizetype cut =
                line.at(kTabCaptionChars - 2).isHighSurrogate() ? kTabCaptionChars - 2 : kTabCaptionChars - 1;
            shown = line.left(cut) + u'…';
        }
        shown.replace(u'&', QStringLiteral("&&"));
        const int tab = phraseTabs->addTab(shown);
        phraseTabs->setTabData(tab, line);
        phraseTabs->setTabToolTip(tab, line);
    }
}

THistoryStore* TMainForm::OpenHistory() {
    const QString path = HistoryDatabasePath();
    if (path.isEmpty()) {
        QMessageBox::information(this, kProgramName,
                                 QStringLiteral("The history is switched off ([History] Enabled=0)."));
        return nullptr;
    }
    if (!historyStore)
        historyStore = std::make_unique<THistoryStore>();
    if (historyStore->IsOpenAt(path))
        return historyStore.get();
    if (!historyStore->Open(path, HistoryDatabasePassword())) {
        QMessageBox::critical(this, kProgramName, historyStore->LastError());
        return nullptr;
    }
    return historyStore.get();
}

void TMainForm::actHistoryExecute() {
    if (!controller || closing)
        return;
    THistoryStore* store = OpenHistory();
    if (!store)
        return;
    THistoryForm form(*store, this);
    qint64 chosen = 0;
    qint64 resumed = 0;
    connect(&form, &THistoryForm::runOpenRequested, this, [&chosen](qint64 id) { chosen = id; });
    connect(&form, &THistoryForm::runResumeRequested, this, [&resumed](qint64 id) { resumed = id; });
    form.exec();
    if (chosen != 0)
        ShowStoredRun(chosen);
    else if (resumed != 0)
        ResumeStoredRun(resumed);
}

bool TMainForm::ResumeStoredRun(qint64 runId) {
    if (!controller || closing)
        return false;
    const auto refuse = [this](const QString& text) {
        QMessageBox box(QMessageBox::Information, kProgramName, text, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("msgResumeRefused"));
        box.exec();
        return false;
    };
    if (!history)
        return refuse(QStringLiteral("No history is kept, so no run can be resumed."));
    THistoryStore* store = OpenHistory();
    if (!store)
        return false;
    const auto run = store->Run(runId);
    if (!run)
        return refuse(store->LastError());
    const TResumeOutcome outcome = StartResumedRun(*controller, *history, runId);
    if (outcome.failure != TResumeFailure::None)
        return refuse(outcome.message);
    // The resumed run is the current one; its phrases are what "Start" would repeat.
    storedRunBar->hide();
    memoBeforeStoredRun.reset();
    phraseEdit->setPlainText(run->phrases.join(u'\n'));
    SetPhraseTabs(run->phrases);
    focusedRecId = 0;
    cxgrdMainActiveTabChanged(phraseTabs->currentIndex());
    shownRun = {controller->Phrases(), controller->Frequencies(), controller->YParser()->Name()};
    if (clustersForm)
        clustersForm->Recompute();
    return true;
}

bool TMainForm::ShowStoredRun(qint64 runId) {
    if (!controller || closing)
        return false;
    if (controller->Running()) {
        QMessageBox::information(
            this, kProgramName,
            QStringLiteral("A stored run can be opened once the current run has finished."));
        return false;
    }
    THistoryStore* store = OpenHistory();
    if (!store)
        return false;
    const auto run = store->Run(runId);
    if (!run) {
        QMessageBox::critical(this, kProgramName, store->LastError());
        return false;
    }
    SetPhraseTabs(run->phrases);
    focusedRecId = 0;
    if (!controller->ShowStoredRun(*store, runId)) {
        QMessageBox::critical(this, kProgramName, store->LastError());
        return false;
    }
    cxgrdMainActiveTabChanged(phraseTabs->currentIndex());
    shownRun = {run->phrases, run->frequencies, run->yandexName};
    if (clustersForm)
        clustersForm->Recompute();
    // The window's own latest run is what "Back" returns to; it is shown like any stored run.
    const std::optional<qint64> current = history ? history->RunId() : std::nullopt;
    if (current && *current == runId) {
        BackToCurrentRun();
        return true;
    }
    // What the user had typed comes back with "Back"; meanwhile "Requests" holds the shown
    // run's phrases, so that "Start" repeats it.
    if (!memoBeforeStoredRun)
        memoBeforeStoredRun = phraseEdit->toPlainText();
    phraseEdit->setPlainText(run->phrases.join(u'\n'));
    storedRunBar->ShowRun(runId, run->started);
    return true;
}

void TMainForm::BackToCurrentRun() {
    if (!controller || closing || controller->Running())
        return;
    storedRunBar->hide();
    if (memoBeforeStoredRun)
        phraseEdit->setPlainText(*std::exchange(memoBeforeStoredRun, std::nullopt));
    focusedRecId = 0;
    const std::optional<qint64> current = history ? history->RunId() : std::nullopt;
    THistoryStore* store = current ? OpenHistory() : nullptr;
    if (store) {
        if (const auto run = store->Run(*current)) {
            SetPhraseTabs(run->phrases);
            if (controller->ShowStoredRun(*store, *current)) {
                cxgrdMainActiveTabChanged(phraseTabs->currentIndex());
                return;
            }
        }
    }
    // No run of this window to return to: an empty grid, as before the first run.
    SetPhraseTabs({});
    controller->ClearShownRun();
    cxgrdMainActiveTabChanged(phraseTabs->currentIndex());
}

void TMainForm::OnRunningChanged(bool running) {
    // A resumed run's stored settings end with it; the next run takes today's.
    if (!running && controller)
        EndResumedRun(*controller);
    startAction->setEnabled(!running);
    stopAction->setEnabled(running);
    UpdateRunStatus();
    // The clusters follow the run once its tops are all in.
    if (!running && clustersForm)
        clustersForm->Recompute();
}

void TMainForm::actStopExecute() {
    if (!controller || closing)
        return;
    controller->Stop();
}

void TMainForm::UpdateRunStatus() {
    statusBatcher.Cancel();
    if (!controller)
        return;
    const TRunCounts counts = controller->Counts();
    ShowRunProgress(*progressBar, counts, controller->Running(), controller->LastEnd());
    runSummary->ShowCounts(counts, controller->LastEnd());
}

void TMainForm::cxgrdMainActiveTabChanged(int index) {
    if (!controller || index < 0)
        return;
    ApplyTabFilter(controller->MainTable(), phraseTabs->tabData(index).toString());
    resultsView->expandAll();
    chartView->SetTabCaption(phraseTabs->tabData(index).toString());
    briefPanel->SetPhrase(phraseTabs->tabData(index).toString());
    termsPanel->SetPhrase(phraseTabs->tabData(index).toString());
}

void TMainForm::SetGroupByContent(bool on) {
    resultsModel->SetGroupByContent(on);
    groupByBox->SetGrouped(on);
    resultsView->expandAll();
}

void TMainForm::ToggleLeftOut(qint32 recId) {
    if (controller && recId != 0)
        controller->SetLeftOut(recId, !controller->LeftOut().contains(recId));
}

void TMainForm::SelectResultRow(qint32 recId) {
    resultsModel->Flush();
    const QModelIndex index = resultsModel->IndexOfRecId(recId);
    if (!index.isValid())
        return;
    resultsView->expand(index.parent());
    resultsView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    resultsView->scrollTo(index);
}

void TMainForm::OnFocusedResultChanged(qint32 recId) {
    if (!controller)
        return;
    focusedRecId = recId;
    // dxmdtMainAfterScroll: the table's current row follows the focus, and the tag rows with it.
    if (recId != 0)
        controller->MainTable().Locate(recId);
    controller->TagTable().Refilter();
}

void TMainForm::actOptionsExecute() {
    if (!controller || closing)
        return;
    auto* yandex = dynamic_cast<TYParser*>(controller->YParser());
    if (!yandex || !controller->GParser()) {
        QMessageBox::information(this, kProgramName, QStringLiteral("These engines have no options."));
        return;
    }
    TOptionsForm form(this, controller->Options(), *controller->GParser(), *yandex, controller->Pool());
    form.exec();
    if (clustersForm)
        clustersForm->Reload();
}

void TMainForm::actAboutExecute() {
    if (closing)
        return;
    TAboutForm form(this);
    form.exec();
}

void TMainForm::actExportExecute() {
    if (!controller || closing)
        return;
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
        mainStatusBar->showMessage(QStringLiteral("Written to %1")
                                       .arg(QDir::toNativeSeparators(QFileInfo(written).absoluteFilePath())),
                                   kWrittenMessageMsecs);
    }
}

QString TMainForm::ExportTo(const QString& chosenFileName) {
    if (!controller)
        return QString();
    // The rows waiting for the view join it first, so the file's averages are the ones shown.
    resultsModel->Flush();
    try {
        if (IsWorkbookFileName(chosenFileName)) {
            QStringList phrases;
            for (int tab = 1; tab < phraseTabs->count(); ++tab)
                phrases.append(phraseTabs->tabData(tab).toString());
            // The sheet "Clusters" only on valid settings; a bad key is named in the log.
            QStringList errors;
            const std::optional<TClusterSettings> settings = ReadClusterSettings(errors);
            for (const QString& error : errors)
                controller->AddLogRow(lmtError, error);
            QList<TClusterRow> clusters;
            if (settings)
                clusters = ClusterRowsOfRun(controller->MainTable(), shownRun.phrases, shownRun.frequencies,
                                            shownRun.yandexName, *settings);
            ExportWorkbook(controller->MainTable(), phrases,
                           phraseTabs->tabData(phraseTabs->currentIndex()).toString(),
                           controller->YParser()->Name(), chosenFileName, resultsModel->GroupByContent(),
                           RunWorkbookExtras(controller->MainTable(), controller->TagTable(), phrases,
                                             controller->MyPages(), controller->LeftOut(),
                                             &controller->TermCounts(), settings ? &clusters : nullptr));
            return chosenFileName;
        }
        return ExportCsv(controller->MainTable(), resultsModel->Averages(), controller->YParser()->Name(),
                         chosenFileName);
    } catch (const ECsvExportError& e) {
        QMessageBox::critical(this, kProgramName, e.Message());
    } catch (const EWorkbookExportError& e) {
        QMessageBox::critical(this, kProgramName, e.Message());
    }
    return QString();
}

bool TMainForm::SaveReportTo(const QString& fileName) {
    if (!controller)
        return false;
    QStringList phrases;
    for (int tab = 1; tab < phraseTabs->count(); ++tab)
        phrases.append(phraseTabs->tabData(tab).toString());
    try {
        WriteReportHtml(BuildReportHtml(controller->MainTable(), controller->TagTable(), phrases,
                                        controller->MyPages(), controller->LeftOut(),
                                        BriefSettingsFromConfig(nullptr), TermsSettingsFromConfig(nullptr),
                                        &controller->TermCounts()),
                        fileName);
    } catch (const EReportError& e) {
        QMessageBox::critical(this, kProgramName, e.Message());
        return false;
    }
    return true;
}

void TMainForm::ShowResultsMenu(const QPoint& pos) {
    // Only a data cell offers the menu; headers and footers do not.
    const QModelIndex index = resultsView->indexAt(pos);
    if (!index.isValid() || resultsModel->RowKind(index) != TResultsRowKind::Data)
        return;
    semText = index.data(Qt::DisplayRole).toString();
    menuRecId = resultsModel->RecIdOf(index);
    leaveOutAction->setChecked(controller && controller->LeftOut().contains(menuRecId));
    resultsMenu->popup(resultsView->viewport()->mapToGlobal(pos));
}

void TMainForm::AnalyzeCell(const QModelIndex& index) {
    semText = index.data(Qt::DisplayRole).toString();
    OpenContentAnalysis();
}

void TMainForm::OpenContentAnalysis() {
    if (closing)
        return;
    // Modal, one analysis per window; the window goes when it closes.
    TSemanticForm form(this, semText);
    form.exec();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!controller) {
        event->accept();
        return;
    }
    if (closing) {
        event->ignore(); // already closing: the tasks are draining
        return;
    }
    if (controller->InHandOver()) {
        // A hand-over further up the stack still holds its lock; close once it has returned.
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (controller->Running()) {
        // Asked once; a second close while the question is open waits for its answer.
        if (askingToQuit) {
            event->ignore();
            return;
        }
        askingToQuit = true;
        QMessageBox question(QMessageBox::Question, kProgramName,
                             QStringLiteral("A run is going on. Stop it and quit?"),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setObjectName(QStringLiteral("msgStopAndQuit"));
        question.setDefaultButton(QMessageBox::No);
        const bool quit = question.exec() == QMessageBox::Yes;
        askingToQuit = false;
        if (!quit || !controller) {
            event->ignore();
            return;
        }
    }
    // FormClose: the layout first; if it cannot be written the window stays as it is.
    try {
        SaveLayoutParams(TLayoutParams{phrasePanel->width(), detailPanel->width()});
    } catch (const EIniWriteError& e) {
        // A file refused for its encoding stays refused: the start's warning row said so, and
        // the widths are not worth a window that cannot close.
        if (!e.Refused()) {
            QMessageBox box(QMessageBox::Critical, kProgramName, e.Message(), QMessageBox::Ok, this);
            box.setInformativeText(e.Reason());
            box.exec();
            event->ignore();
            return;
        }
    }
    SaveSession();
    closing = true;
    // The Clusters window reads the controller's table: it goes first.
    delete clustersForm;
    // Stops every task while still serving their hand-overs, and puts the Internet-zone value
    // back if a run was going; only then go the settings, the parsers, the tables and locks.
    controller->Shutdown();
    history.reset();
    controller.reset();
    event->accept();
}
