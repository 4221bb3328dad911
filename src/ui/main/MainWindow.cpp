#include "ui/main/MainWindow.h"

#include "advice/BriefTables.h"
#include "advice/QueryTables.h"
#include "app/ResumedRun.h"
#include "collect/EngineParser.h"
#include "collect/GoogleParser.h"
#include "collect/Keywords.h"
#include "collect/YandexParser.h"
#include "control/HistoryRecorder.h"
#include "pages/SiteInfo.h"
#include "platform/files/IniFile.h"
#include "platform/tables/TableModel.h"
#include "settings/EngineSettings.h"
#include "ui/charts/ResultsChart.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/log/LogGrid.h"
#include "ui/log/LogModel.h"
#include "ui/look/DataModule.h"
#include "ui/main/CostConfirm.h"
#include "ui/main/HistoryActions.h"
#include "ui/main/MainPanels.h"
#include "ui/main/RunStatus.h"
#include "ui/main/SessionState.h"
#include "ui/main/StartChecks.h"
#include "ui/main/StoredRunBar.h"
#include "ui/main/TrackingControls.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"
#include "ui/semantic/ContentAnalysisWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kProgramName = QStringLiteral("Pellova Kwendari");
constexpr int kLogPanelHeight = 146;

std::unique_ptr<TParser> MakeGoogle(IParserHost* host) {
    return std::make_unique<TGParser>(host);
}

std::unique_ptr<TParser> MakeYandex(IParserHost* host) {
    return std::make_unique<TYParser>(host);
}

// What kind of query each of `phrases` is in the run, by today's [Brief] and [Query] settings.
QList<TQueryRow> QueryRowsOf(TRunController& run, const QStringList& phrases) {
    return RunQueryRows(run.MainTable(), run.TagTable(), phrases, run.Features().All(), run.LeftOut(),
                        BriefSettingsFromConfig(nullptr), QueryRulesFromConfig());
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

    BuildActions();
    cacheCheck = AddMainToolbar(this, actions);

    gridSplitter = new QSplitter(Qt::Horizontal);
    gridSplitter->setObjectName(QStringLiteral("cxspltr1"));
    gridSplitter->setChildrenCollapsible(false);
    gridSplitter->addWidget(BuildKeywordsPanel());
    AddTrackingControls(this, controller->Options(), phraseEdit);
    gridSplitter->addWidget(BuildResultsPanel());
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

    exports = new TExportActions(this, controller, resultsModel, *resultsPanel, shownRun, mainStatusBar);
    connect(actions.report, &QAction::triggered, exports, &TExportActions::actSaveReportExecute);
    storedRuns = new THistoryActions(this, controller, history, phraseEdit, *resultsPanel);
    connect(storedRuns, &THistoryActions::focusCleared, this, [this] { focusedRecId = 0; });
    connect(storedRuns, &THistoryActions::runShown, this, &TMainForm::OnRunShown);
    exports->SetRunIdShown([this] { return storedRuns->RunIdShown(); });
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
    exports->SetFolder(folder);
    if (!state)
        return;
    if (!state->geometry.isEmpty())
        restoreGeometry(state->geometry);
    if (!state->logSplitter.isEmpty())
        logSplitter->restoreState(state->logSplitter);
    if (!state->chartSplitter.isEmpty())
        resultsPanel->ChartSplitter()->restoreState(state->chartSplitter);
    if (!state->briefSplitter.isEmpty())
        resultsPanel->BriefSplitter()->restoreState(state->briefSplitter);
    if (!state->termsSplitter.isEmpty())
        resultsPanel->TermsSplitter()->restoreState(state->termsSplitter);
    resultsPanel->SetChartWidth(state->chartWidth);
    phraseEdit->setPlainText(state->phrases);
}

void TMainForm::SaveSession() const {
    TSessionState state;
    state.geometry = saveGeometry();
    state.logSplitter = logSplitter->saveState();
    state.chartSplitter = resultsPanel->ChartSplitter()->saveState();
    state.briefSplitter = resultsPanel->BriefSplitter()->saveState();
    state.termsSplitter = resultsPanel->TermsSplitter()->saveState();
    // The chart's width as the user left it (its splitter's state holds none while it is shut).
    if (resultsPanel->ChartView()->isVisible())
        resultsPanel->SetChartWidth(resultsPanel->ChartSplitter()->sizes().value(1));
    state.chartWidth = resultsPanel->ChartWidth();
    // The typed list, also while a stored run's phrases are shown.
    state.phrases = storedRuns->TypedPhrases();
    state.exportFolder = exports->Folder();
    SaveSessionState(state);
}

void TMainForm::BuildActions() {
    actions = MakeMainActions(this);
    connect(actions.start, &QAction::triggered, this, &TMainForm::actStartExecute);
    connect(actions.stop, &QAction::triggered, this, &TMainForm::actStopExecute);
    connect(actions.options, &QAction::triggered, this, &TMainForm::actOptionsExecute);
    connect(actions.exportFile, &QAction::triggered, this, &TMainForm::actExportExecute);
    connect(actions.about, &QAction::triggered, this, &TMainForm::actAboutExecute);
    connect(actions.history, &QAction::triggered, this, &TMainForm::actHistoryExecute);
    connect(actions.clusters, &QAction::triggered, this, &TMainForm::actClustersExecute);
    connect(actions.queries, &QAction::triggered, this, &TMainForm::actQueriesExecute);
}

QWidget* TMainForm::BuildKeywordsPanel() {
    phraseEdit = new QPlainTextEdit;
    phraseEdit->setObjectName(QStringLiteral("memKeywords"));
    phraseEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // What to write, while nothing is written.
    phraseEdit->setPlaceholderText(
        tr("One search phrase per line, for example:\nbuy an elephant\nrent a bike\n\nThen press Start."));
    sourceHint = new QLabel;
    sourceHint->setObjectName(QStringLiteral("lblSourceHint"));
    sourceHint->setWordWrap(true);
    sourceHint->setContentsMargins(4, 4, 4, 4);
    sourceHint->setText(tr("The engines' own result pages are read: live engines often block automated "
                           "requests. A search API can be chosen in Options, \"Result source\"."));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(phraseEdit, 1);
    column->addWidget(sourceHint);
    phrasePanel = CaptionedPanel(QStringLiteral("pnlKeywords"), tr("Requests"), content);
    UpdateSourceHint();
    return phrasePanel;
}

void TMainForm::UpdateSourceHint() {
    bool ownPages = false;
    if (controller) {
        for (const TParser* parser : {controller->GParser(), controller->YParser()}) {
            const auto* engine = dynamic_cast<const TEngineParser*>(parser);
            ownPages = ownPages || (engine && engine->SourceParams().Source == TSourceKind::Html);
        }
    }
    sourceHint->setVisible(ownPages);
}

QWidget* TMainForm::BuildResultsPanel() {
    resultsModel = new TResultsModel(&controller->MainTable(), this);
    resultsPanel = new TResultsPanel(controller, resultsModel, actions.report);
    connect(resultsPanel->StoredRunBar(), &TStoredRunBar::backRequested, this, &TMainForm::BackToCurrentRun);
    connect(resultsPanel->View(), &TResultsView::focusedRecIdChanged, this,
            &TMainForm::OnFocusedResultChanged);
    connect(resultsPanel, &TResultsPanel::analyzeRequested, this, &TMainForm::OpenContentAnalysis);
    return resultsPanel;
}

QWidget* TMainForm::BuildDetailPanel() {
    detailPanel = DetailPanel(new TMemTableModel(&controller->TagTable(), this));
    return detailPanel;
}

QWidget* TMainForm::BuildLogPanel() {
    auto* logModel = new TLogModel(&controller->LogTable(), this);
    logView = new TLogGrid;
    logView->SetLogModel(logModel);
    return LogPanel(logView);
}

void TMainForm::BuildStatusBar() {
    mainStatusBar = new TRunStatusBar;
    connect(mainStatusBar, &TRunStatusBar::errorsOnlyRequested, this, [this](bool on) {
        if (controller)
            logView->SetErrorsFrom(controller->LogRunStart());
        logView->SetErrorsOnly(on);
        mainStatusBar->SetErrorsOnly(on);
    });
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
        clustersForm->SetQueryKinds([this, run] { return QueryRowsOf(*run, shownRun.phrases); });
        clustersForm->Recompute();
    }
    clustersForm->show();
    clustersForm->raise();
    clustersForm->activateWindow();
}

void TMainForm::actQueriesExecute() {
    if (!controller || closing)
        return;
    if (!queriesForm) {
        TRunController* run = controller.get();
        queriesForm = new TQueriesForm([this, run] { return QueryRowsOf(*run, shownRun.phrases); }, this);
        queriesForm->setAttribute(Qt::WA_DeleteOnClose);
    }
    queriesForm->show();
    queriesForm->raise();
    queriesForm->activateWindow();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainStatusBar && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormResize() {
    mainStatusBar->FitPanels();
}

void TMainForm::actStartExecute() {
    // Every way out before the run starts says why, so that Start never does nothing unseen.
    if (!controller || closing) {
        RefuseStart(tr("the window is closing"));
        return;
    }
    if (const QString blocker = controller->StartBlocker(); !blocker.isEmpty()) {
        RefuseStart(blocker);
        return;
    }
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
        RefuseStart(refusal);
        QMessageBox box(QMessageBox::Warning, kProgramName, refusal, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("msgStartRefused"));
        box.exec();
        return;
    }
    controller->SetReuseAnswers(cacheCheck->isChecked());
    if (!ConfirmRunCost(this, kProgramName, *controller, history.get(), lines)) {
        RefuseStart(tr("the run's estimated price was not confirmed"));
        return;
    }
    // The question was modal: the window may have begun to close meanwhile.
    if (!controller || closing) {
        RefuseStart(tr("the window is closing"));
        return;
    }
    if (const QString blocker = controller->StartBlocker(); !blocker.isEmpty()) {
        RefuseStart(blocker);
        return;
    }

    resultsPanel->SetPhraseTabs(phrases);
    // The new run is the current one.
    storedRuns->LeaveStoredRun();
    // Tables emptied, Internet-zone value saved and set to 0, Start disabled, both
    // collection runs and the watcher started: the same run control as the batch mode.
    if (!controller->Start(lines)) {
        const QString blocker = controller ? controller->StartBlocker() : QString();
        RefuseStart(blocker.isEmpty() ? tr("the run could not be started") : blocker);
        return;
    }
    mainStatusBar->ShowNotice(QString());
    OnRunShown({controller->Phrases(), controller->Frequencies(), controller->YParser()->Name()});
}

void TMainForm::RefuseStart(const QString& reason) {
    const QString text = tr("Start did nothing: %1").arg(reason);
    if (mainStatusBar)
        mainStatusBar->ShowNotice(text);
    if (controller)
        controller->AddLogRow(lmtWarning, text);
}

void TMainForm::OnRunningChanged(bool running) {
    // A resumed run's stored settings end with it; the next run takes today's.
    if (!running && controller)
        EndResumedRun(*controller);
    actions.start->setEnabled(!running);
    actions.stop->setEnabled(running);
    UpdateRunStatus();
    // The clusters follow the run once its tops are all in.
    if (!running && clustersForm)
        clustersForm->Recompute();
    if (!running && queriesForm)
        queriesForm->Recompute();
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
    mainStatusBar->ShowCounts(controller->Counts(), controller->Running(), controller->LastEnd());
    // The errors listed are the run's whose errors are counted.
    logView->SetErrorsFrom(controller->LogRunStart());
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
        QMessageBox::information(this, kProgramName, tr("These engines have no options."));
        return;
    }
    TOptionsForm form(this, controller->Options(), *controller->GParser(), *yandex, controller->Pool());
    form.exec();
    if (clustersForm)
        clustersForm->Reload();
    if (queriesForm)
        queriesForm->Recompute();
    UpdateSourceHint();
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
    exports->actExportExecute();
}

void TMainForm::actHistoryExecute() {
    if (!controller || closing)
        return;
    storedRuns->actHistoryExecute();
}

bool TMainForm::ShowStoredRun(qint64 runId) {
    if (!controller || closing)
        return false;
    return storedRuns->ShowStoredRun(runId);
}

bool TMainForm::ResumeStoredRun(qint64 runId) {
    if (!controller || closing)
        return false;
    return storedRuns->ResumeStoredRun(runId);
}

void TMainForm::BackToCurrentRun() {
    if (!controller || closing || controller->Running())
        return;
    storedRuns->BackToCurrentRun();
}

void TMainForm::OnRunShown(const TClusterRunView& run) {
    shownRun = run;
    if (clustersForm)
        clustersForm->Recompute();
    if (queriesForm)
        queriesForm->Recompute();
}

void TMainForm::OpenContentAnalysis() {
    if (closing)
        return;
    // Modal, one analysis per window; the window goes when it closes.
    TSemanticForm form(this, resultsPanel->SemText());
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
        QMessageBox question(QMessageBox::Question, kProgramName, tr("A run is going on. Stop it and quit?"),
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
    delete queriesForm;
    // Stops every task while still serving their hand-overs, and puts the Internet-zone value
    // back if a run was going; only then go the settings, the parsers, the tables and locks.
    controller->Shutdown();
    history.reset();
    controller.reset();
    event->accept();
}
