#include "ui/main/MainPanels.h"

#include "platform/tables/TableModel.h"
#include "ui/log/LogGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(MainPanels)
};

} // namespace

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

QWidget* DetailPanel(TMemTableModel* tagModel) {
    tagModel->SetCaption(tagModel->ColumnOf(QStringLiteral("name")), TText::tr("name"));
    tagModel->SetCaption(tagModel->ColumnOf(QStringLiteral("Value")), TText::tr("Value"));
    auto* tagView = new QTableView;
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

    QWidget* detailPanel =
        CaptionedPanel(QStringLiteral("pnlDetail"), TText::tr("Extras. Information"), tagView);
    detailPanel->setMinimumWidth(100);
    return detailPanel;
}

QWidget* LogPanel(TLogGrid* logView) {
    auto* logPanel = new QWidget;
    logPanel->setObjectName(QStringLiteral("pnlLog"));
    auto* layout = new QVBoxLayout(logPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logView);
    return logPanel;
}
