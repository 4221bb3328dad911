#include "ui/uMain.h"

#include "app/BatchMode.h"
#include "app/uDMMain.h"
#include "collect/TGParser.h"
#include "collect/TYParser.h"
#include "platform/IniFile.h"
#include "platform/TableModel.h"
#include "results/CsvExport.h"
#include "results/TabFilter.h"
#include "settings/EngineSettings.h"
#include "ui/LogGrid.h"
#include "ui/LogModel.h"
#include "ui/ResultsFooter.h"
#include "ui/ResultsModel.h"
#include "ui/ResultsView.h"
#include "ui/about.h"
#include "ui/fmOptions.h"
#include "ui/fmSemanticData.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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
constexpr int kProgressPanelWidth = 300;
constexpr int kLogPanelHeight = 146;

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
    controller.reset();
}

void TMainForm::FormCreate(const TRunController::TParserFactory& makeGoogle,
                           const TRunController::TParserFactory& makeYandex,
                           std::unique_ptr<IInternetZone> zone) {
    const TLayoutParams layout = LoadLayoutParams();

    // Pool, settings, TLS library, Google then Yandex parser, the open log table and the
    // three locks: the controller builds them in that order.
    controller = std::make_unique<TRunController>(makeGoogle, makeYandex, std::move(zone));

    BuildActions();
    BuildToolbar();

    cxspltrH = new QSplitter(Qt::Horizontal);
    cxspltrH->setObjectName(QStringLiteral("cxspltr1"));
    cxspltrH->setChildrenCollapsible(false);
    cxspltrH->addWidget(BuildKeywordsPanel());
    cxspltrH->addWidget(BuildMainPanel());
    cxspltrH->addWidget(BuildDetailPanel());
    cxspltrH->setStretchFactor(0, 0);
    cxspltrH->setStretchFactor(1, 1);
    cxspltrH->setStretchFactor(2, 0);
    cxspltrH->setSizes({layout.LWidth, qMax(200, width() - layout.LWidth - layout.RWidth), layout.RWidth});

    cxspltr3 = new QSplitter(Qt::Vertical);
    cxspltr3->setObjectName(QStringLiteral("cxspltr3"));
    cxspltr3->setChildrenCollapsible(false);
    cxspltr3->addWidget(cxspltrH);
    cxspltr3->addWidget(BuildLogPanel());
    cxspltr3->setStretchFactor(0, 1);
    cxspltr3->setStretchFactor(1, 0);
    cxspltr3->setSizes({qMax(100, height() - kLogPanelHeight), kLogPanelHeight});
    setCentralWidget(cxspltr3);

    BuildStatusBar();
    BindController();

    // The export proposes the program's own folder until the user picks another.
    dlgSaveExport = new QFileDialog(this, QStringLiteral("Export"));
    dlgSaveExport->setObjectName(QStringLiteral("dlgSaveExport"));
    dlgSaveExport->setAcceptMode(QFileDialog::AcceptSave);
    dlgSaveExport->setFileMode(QFileDialog::AnyFile);
    dlgSaveExport->setNameFilter(QStringLiteral("CSV Files (*.csv)"));
    dlgSaveExport->setDefaultSuffix(QStringLiteral("csv"));
    dlgSaveExport->setDirectory(QCoreApplication::applicationDirPath());
    dlgSaveExport->setSizeGripEnabled(true);
}

void TMainForm::BuildActions() {
    const auto large = [](int image) { return DMMain ? DMMain->LargeIcon(image) : QIcon(); };
    actStart = new QAction(large(imgStart), QStringLiteral("Start"), this);
    actStart->setObjectName(QStringLiteral("actStart"));
    actOptions = new QAction(large(imgOptions), QStringLiteral("Options"), this);
    actOptions->setObjectName(QStringLiteral("actOptions"));
    actExport = new QAction(large(imgExport), QStringLiteral("Export"), this);
    actExport->setObjectName(QStringLiteral("actExport"));
    actAbout = new QAction(large(imgAbout), QStringLiteral("About"), this);
    actAbout->setObjectName(QStringLiteral("actAbout"));
    connect(actStart, &QAction::triggered, this, &TMainForm::actStartExecute);
    connect(actOptions, &QAction::triggered, this, &TMainForm::actOptionsExecute);
    connect(actExport, &QAction::triggered, this, &TMainForm::actExportExecute);
    connect(actAbout, &QAction::triggered, this, &TMainForm::actAboutExecute);

    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    mniAnalize1 = pmMain->addAction(DMMain ? DMMain->SmallIcon(imgContentAnalyze) : QIcon(),
                                    QStringLiteral("Content analyze"));
    mniAnalize1->setObjectName(QStringLiteral("mniAnalize1"));
    connect(mniAnalize1, &QAction::triggered, this, &TMainForm::mniAnalize1Click);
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
    button(actStart, QStringLiteral("dxBarLargeButton1"));
    button(actOptions, QStringLiteral("dxbrlrgbtnOptions"));
    // The Export button has always shown the blue "i" rather than the action's own picture.
    QToolButton* exportButton = button(actExport, QStringLiteral("dxbrlrgbtnExport"));
    if (DMMain) {
        const QIcon info = DMMain->LargeIcon(imgInfo);
        exportButton->setIcon(info);
        connect(actExport, &QAction::changed, exportButton,
                [exportButton, info] { exportButton->setIcon(info); });
    }
    button(actAbout, QStringLiteral("dxbrlrgbtnAbout"));
}

QWidget* TMainForm::BuildKeywordsPanel() {
    memKeywords = new QPlainTextEdit;
    memKeywords->setObjectName(QStringLiteral("memKeywords"));
    memKeywords->setLineWrapMode(QPlainTextEdit::NoWrap);
    pnlKeywords = CaptionedPanel(QStringLiteral("pnlKeywords"), QStringLiteral("Requests"), memKeywords);
    return pnlKeywords;
}

QWidget* TMainForm::BuildMainPanel() {
    cxgrdMain = new QTabBar;
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setExpanding(false);
    cxgrdMain->setDocumentMode(true);
    cxgrdMain->setUsesScrollButtons(true);
    cxgrdMain->addTab(QStringLiteral("All")); // lvlMain
    cxgrdMain->setTabData(0, kAllTabCaption.toString());

    resultsModel = new TResultsModel(&controller->dxmdtMain(), this);
    tvWord = new TResultsView;
    tvWord->SetResultsModel(resultsModel);
    tvWord->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* footer = new TResultsFooterBar(tvWord, resultsModel);

    pnlMain = new QWidget;
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxgrdMain);
    layout->addWidget(tvWord, 1);
    layout->addWidget(footer);

    connect(cxgrdMain, &QTabBar::currentChanged, this, &TMainForm::cxgrdMainActiveTabChanged);
    connect(tvWord, &TResultsView::focusedRecIdChanged, this, &TMainForm::OnFocusedResultChanged);
    connect(tvWord, &TResultsView::dataCellDoubleClicked, this, &TMainForm::tvWordCellDblClick);
    connect(tvWord, &QWidget::customContextMenuRequested, this, &TMainForm::cxgrdpmnMainPopup);
    return pnlMain;
}

QWidget* TMainForm::BuildDetailPanel() {
    tagModel = new TMemTableModel(&controller->dxmdtTag(), this);
    tagModel->SetCaption(tagModel->ColumnOf(QStringLiteral("name")), QStringLiteral("name"));
    tagModel->SetCaption(tagModel->ColumnOf(QStringLiteral("Value")), QStringLiteral("Value"));
    tvTag = new QTableView;
    tvTag->setObjectName(QStringLiteral("tvTag"));
    tvTag->setModel(tagModel);
    tvTag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTag->setWordWrap(true);
    tvTag->setTextElideMode(Qt::ElideRight);
    tvTag->setAlternatingRowColors(true);
    tvTag->verticalHeader()->hide();
    // Only the focused result's few pairs are ever shown, so rows may size to their texts.
    tvTag->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvTag->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    tvTag->horizontalHeader()->setStretchLastSection(true);
    tvTag->setColumnHidden(TMemTableModel::RecIdColumn, true);
    tvTag->setColumnHidden(tagModel->ColumnOf(QStringLiteral("parentid")), true);
    tvTag->setColumnWidth(tagModel->ColumnOf(QStringLiteral("name")), 100);
    tvTag->setColumnWidth(tagModel->ColumnOf(QStringLiteral("Value")), 300);

    pnlDetail = CaptionedPanel(QStringLiteral("pnlDetail"), QStringLiteral("Extras. Information"), tvTag);
    pnlDetail->setMinimumWidth(100);
    return pnlDetail;
}

QWidget* TMainForm::BuildLogPanel() {
    logModel = new TLogModel(&controller->dxmdtLog(), this);
    tvLog = new TLogGrid;
    tvLog->SetLogModel(logModel);
    pnlLog = new QWidget;
    pnlLog->setObjectName(QStringLiteral("pnlLog"));
    auto* layout = new QVBoxLayout(pnlLog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvLog);
    return pnlLog;
}

void TMainForm::BuildStatusBar() {
    sbMain = new QStatusBar;
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(false);
    sbText = new TStatusTextPanel(sbMain);
    sbText->setObjectName(QStringLiteral("sbMainText"));
    cxprgrsbrMain = new QProgressBar(sbMain);
    cxprgrsbrMain->setObjectName(QStringLiteral("cxprgrsbrMain"));
    cxprgrsbrMain->setTextVisible(false);
    cxprgrsbrMain->setRange(0, 1);
    cxprgrsbrMain->setValue(0);
    cxprgrsbrMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette pal = cxprgrsbrMain->palette();
    pal.setColor(QPalette::Highlight, ProgressColor());
    cxprgrsbrMain->setPalette(pal);
    sbMain->addWidget(sbText);
    sbMain->addPermanentWidget(cxprgrsbrMain, 1);
    setStatusBar(sbMain);
    sbMain->installEventFilter(this);
}

void TMainForm::BindController() {
    TMemTable& tags = controller->dxmdtTag();
    const int parentField = tags.FieldByName(QStringLiteral("parentid"));
    // dxmdtTagFilterRecord: only the focused result's pairs; none while nothing is focused.
    tags.SetOnFilterRecord([this, parentField](const TMemTable& table, int row) {
        return focusedRecId != 0 && table.IntValue(row, parentField) == focusedRecId;
    });
    connect(controller.get(), &TRunController::runningChanged, this, &TMainForm::OnRunningChanged);
    connect(controller.get(), &TRunController::progressChanged, this, &TMainForm::OnProgressChanged);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sbMain && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormResize() {
    sbText->SetPanelWidth(sbMain->width() - kProgressPanelWidth);
}

void TMainForm::actStartExecute() {
    if (!controller || closing || controller->Running())
        return;
    // The memo's lines by the batch mode's rule: a line break at the very end starts no
    // further line, empty lines inside are phrases too.
    QStringList lines;
    SplitPhraseText(memKeywords->toPlainText().toUtf8(), lines);

    // One tab per memo line after "All"; the previous run's tabs go. "All" becomes active
    // first, so that removing the others changes no active tab.
    cxgrdMain->setCurrentIndex(0);
    while (cxgrdMain->count() > 1)
        cxgrdMain->removeTab(cxgrdMain->count() - 1);
    for (const QString& line : lines) {
        // The caption is shown as typed: an ampersand is no shortcut marker here.
        QString shown = line;
        shown.replace(u'&', QStringLiteral("&&"));
        const int tab = cxgrdMain->addTab(shown);
        cxgrdMain->setTabData(tab, line);
    }
    // Tables emptied, Internet-zone value saved and set to 0, Start disabled, both
    // collection runs and the watcher started: the same run control as the batch mode.
    controller->Start(lines);
}

void TMainForm::OnRunningChanged(bool running) {
    actStart->setEnabled(!running);
}

void TMainForm::OnProgressChanged(int position, int maximum) {
    // A maximum of 0 would turn the bar into a busy indicator; it shows an empty bar instead.
    if (maximum <= 0) {
        cxprgrsbrMain->setRange(0, 1);
        cxprgrsbrMain->setValue(0);
        return;
    }
    cxprgrsbrMain->setRange(0, maximum);
    cxprgrsbrMain->setValue(qBound(0, position, maximum));
}

void TMainForm::cxgrdMainActiveTabChanged(int index) {
    if (!controller || index < 0)
        return;
    ApplyTabFilter(controller->dxmdtMain(), cxgrdMain->tabData(index).toString());
    tvWord->expandAll();
}

void TMainForm::OnFocusedResultChanged(qint32 recId) {
    if (!controller)
        return;
    focusedRecId = recId;
    // dxmdtMainAfterScroll: the table's current row follows the focus, and the tag rows with it.
    if (recId != 0)
        controller->dxmdtMain().Locate(recId);
    controller->dxmdtTag().Refilter();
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
    dlgSaveExport->selectFile(QStringLiteral("pkd_export.csv"));
    if (dlgSaveExport->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dlgSaveExport->selectedFiles();
    if (!chosen.isEmpty())
        ExportTo(chosen.first());
}

QString TMainForm::ExportTo(const QString& chosenFileName) {
    if (!controller)
        return QString();
    // The rows waiting for the view join it first, so the file's averages are the ones shown.
    resultsModel->Flush();
    try {
        return ExportCsv(controller->dxmdtMain(), resultsModel->Averages(), controller->YParser()->Name(),
                         chosenFileName);
    } catch (const ECsvExportError& e) {
        QMessageBox::critical(this, kProgramName, e.Message());
    }
    return QString();
}

void TMainForm::cxgrdpmnMainPopup(const QPoint& pos) {
    // Only a data cell offers the menu; headers and footers do not.
    const QModelIndex index = tvWord->indexAt(pos);
    if (!index.isValid() || resultsModel->RowKind(index) != TResultsModel::rkData)
        return;
    ASemText = index.data(Qt::DisplayRole).toString();
    pmMain->popup(tvWord->viewport()->mapToGlobal(pos));
}

void TMainForm::tvWordCellDblClick(const QModelIndex& index) {
    ASemText = index.data(Qt::DisplayRole).toString();
    mniAnalize1Click();
}

void TMainForm::mniAnalize1Click() {
    if (closing)
        return;
    // Modal, one analysis per window; the window goes when it closes.
    TSemanticForm form(this, ASemText);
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
    // FormClose: the layout first; if it cannot be written the window stays as it is.
    try {
        SaveLayoutParams(TLayoutParams{pnlKeywords->width(), pnlDetail->width()});
    } catch (const EIniWriteError& e) {
        QMessageBox::critical(this, kProgramName, e.Message());
        event->ignore();
        return;
    }
    closing = true;
    // Stops every task while still serving their hand-overs, and puts the Internet-zone value
    // back if a run was going; only then go the settings, the parsers, the tables and locks.
    controller->Shutdown();
    controller.reset();
    event->accept();
}
