#include "ui/main/MainToolbar.h"

#include "ui/look/DataModule.h"

#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

TMainActions MakeMainActions(QWidget* window) {
    TMainActions actions;
    const auto large = [](TImageIndex image) { return DMMain ? DMMain->LargeIcon(image) : QIcon(); };
    actions.start = new QAction(large(TImageIndex::Start), QStringLiteral("Start"), window);
    actions.start->setObjectName(QStringLiteral("actStart"));
    actions.stop = new QAction(large(TImageIndex::Stop), QStringLiteral("Stop"), window);
    actions.stop->setObjectName(QStringLiteral("actStop"));
    actions.stop->setShortcut(QKeySequence(Qt::Key_Escape));
    actions.stop->setShortcutContext(Qt::WindowShortcut);
    actions.stop->setEnabled(false);
    actions.options = new QAction(large(TImageIndex::Options), QStringLiteral("Options"), window);
    actions.options->setObjectName(QStringLiteral("actOptions"));
    actions.exportFile = new QAction(large(TImageIndex::Export), QStringLiteral("Export"), window);
    actions.exportFile->setObjectName(QStringLiteral("actExport"));
    actions.about = new QAction(large(TImageIndex::About), QStringLiteral("About"), window);
    actions.about->setObjectName(QStringLiteral("actAbout"));
    actions.history = new QAction(large(TImageIndex::History), QStringLiteral("History"), window);
    actions.history->setObjectName(QStringLiteral("actHistory"));
    actions.clusters = new QAction(large(TImageIndex::Clusters), QStringLiteral("Clusters"), window);
    actions.clusters->setObjectName(QStringLiteral("actClusters"));
    actions.report = new QAction(QStringLiteral("Save report…"), window);
    actions.report->setObjectName(QStringLiteral("actSaveReport"));
    return actions;
}

QCheckBox* AddMainToolbar(QMainWindow* window, const TMainActions& actions) {
    auto* bar = window->addToolBar(QStringLiteral("Main"));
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
    button(actions.about, QStringLiteral("dxbrlrgbtnAbout"));
    // Unchecked: the next runs ask the search APIs anew (their answers are stored all the same).
    auto* cacheCheck = new QCheckBox(QStringLiteral("Reuse cached answers"), bar);
    cacheCheck->setObjectName(QStringLiteral("chkCache"));
    cacheCheck->setChecked(true);
    bar->addWidget(cacheCheck);
    return cacheCheck;
}
