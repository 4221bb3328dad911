#include "ui/results/GroupByBox.h"

#include "ui/results/ResultsColumns.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>

TGroupByBox::TGroupByBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("tvWordGroupBox"));
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    hint = new QLabel(tr("Drag the \"Content\" column header here to group by page text"), this);
    hint->setEnabled(false);
    chip = new QToolButton(this);
    chip->setObjectName(QStringLiteral("btnUngroupContent"));
    chip->setText(ResultsColumn(ColumnIndex(TResultsColumn::Content)).Caption() + QStringLiteral("  ✕"));
    chip->setToolTip(tr("Stop grouping by page text"));
    chip->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(chip);
    layout->addWidget(hint, 1);
    connect(chip, &QToolButton::clicked, this, &TGroupByBox::ungroupRequested);
}

bool TGroupByBox::CanGroupBy(int column) {
    return column == ColumnIndex(TResultsColumn::Content);
}

void TGroupByBox::SetGrouped(bool grouped) {
    chip->setVisible(grouped);
    hint->setVisible(!grouped);
}

int TGroupByBox::DraggedColumn(const QMimeData* data) {
    const QString type = QString::fromLatin1(kMimeType);
    if (!data || !data->hasFormat(type))
        return -1;
    bool ok = false;
    const int column = QString::fromLatin1(data->data(type)).toInt(&ok);
    return ok ? column : -1;
}

void TGroupByBox::dragEnterEvent(QDragEnterEvent* event) {
    if (CanGroupBy(DraggedColumn(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGroupByBox::dropEvent(QDropEvent* event) {
    const int column = DraggedColumn(event->mimeData());
    if (!CanGroupBy(column)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit groupByRequested(column);
}
