#include "ui/main/MainToolbar.h"

#include "ui/look/DataModule.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(MainToolbar)
};

} // namespace

TMainActions MakeMainActions(QWidget* window) {
    TMainActions actions;
    const auto large = [](TImageIndex image) { return DMMain ? DMMain->LargeIcon(image) : QIcon(); };
    actions.start = new QAction(large(TImageIndex::Start), TText::tr("Start"), window);
    actions.start->setObjectName(QStringLiteral("actStart"));
    actions.stop = new QAction(large(TImageIndex::Stop), TText::tr("Stop"), window);
    actions.stop->setObjectName(QStringLiteral("actStop"));
    actions.stop->setShortcut(QKeySequence(Qt::Key_Escape));
    actions.stop->setShortcutContext(Qt::WindowShortcut);
    actions.stop->setEnabled(false);
    actions.options = new QAction(large(TImageIndex::Options), TText::tr("Options"), window);
    actions.options->setObjectName(QStringLiteral("actOptions"));
    actions.exportFile = new QAction(large(TImageIndex::Export), TText::tr("Export"), window);
    actions.exportFile->setObjectName(QStringLiteral("actExport"));
    actions.about = new QAction(large(TImageIndex::About), TText::tr("About"), window);
    actions.about->setObjectName(QStringLiteral("actAbout"));
    actions.history = new QAction(large(TImageIndex::History), TText::tr("History"), window);
    actions.history->setObjectName(QStringLiteral("actHistory"));
    actions.clusters = new QAction(large(TImageIndex::Clusters), TText::tr("Clusters"), window);
    actions.clusters->setObjectName(QStringLiteral("actClusters"));
    actions.queries = new QAction(large(TImageIndex::ContentAnalyze), TText::tr("Queries"), window);
    actions.queries->setObjectName(QStringLiteral("actQueries"));
    actions.report = new QAction(TText::tr("Save report…"), window);
    actions.report->setObjectName(QStringLiteral("actSaveReport"));
    return actions;
}

QCheckBox* AddMainToolbar(QMainWindow* window, const TMainActions& actions) {
    auto* bar = window->addToolBar(TText::tr("Main"));
    bar->setObjectName(QStringLiteral("dxbrMain"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Neither closable nor customisable: no context menu offers to hide it.
    window->setContextMenuPolicy(Qt::NoContextMenu);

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
    button(actions.start, QStringLiteral("dxBarLargeButton1"));
    button(actions.stop, QStringLiteral("dxbrlrgbtnStop"));
    button(actions.options, QStringLiteral("dxbrlrgbtnOptions"));
    // The Export button has always shown the blue "i" rather than the action's own picture.
    QToolButton* exportButton = button(actions.exportFile, QStringLiteral("dxbrlrgbtnExport"));
    if (DMMain) {
        const QIcon info = DMMain->LargeIcon(TImageIndex::Info);
        exportButton->setIcon(info);
        QObject::connect(actions.exportFile, &QAction::changed, exportButton,
                         [exportButton, info] { exportButton->setIcon(info); });
    }
    button(actions.history, QStringLiteral("dxbrlrgbtnHistory"));
    button(actions.clusters, QStringLiteral("dxbrlrgbtnClusters"));
    button(actions.queries, QStringLiteral("dxbrlrgbtnQueries"));
    button(actions.about, QStringLiteral("dxbrlrgbtnAbout"));
    // Unchecked: the next runs ask the search APIs anew (their answers are stored all the same).
    auto* cacheCheck = new QCheckBox(TText::tr("Reuse cached answers"), bar);
    cacheCheck->setObjectName(QStringLiteral("chkCache"));
    cacheCheck->setChecked(true);
    bar->addWidget(cacheCheck);
    return cacheCheck;
}
