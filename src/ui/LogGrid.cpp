#include "ui/LogGrid.h"

#include "ui/GridLook.h"
#include "ui/LogModel.h"

#include <QHeaderView>

TLogGrid::TLogGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("cxgrdLog"));
    // One line per message; the full texts are in the tooltips.
    SetUpListGrid(*this);
    setShowGrid(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TLogGrid::SetLogModel(TLogModel* model) {
    setModel(model);
    setColumnHidden(TLogModel::colLogRecId, true);
    QHeaderView* h = horizontalHeader();
    h->setSectionResizeMode(TLogModel::colLogTime, QHeaderView::Interactive);
    h->setSectionResizeMode(TLogModel::colLogType, QHeaderView::Interactive);
    h->resizeSection(TLogModel::colLogTime,
                     qMax(97, fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16));
    h->resizeSection(TLogModel::colLogType, 81);
    h->setSectionResizeMode(TLogModel::colLogMessage, QHeaderView::Stretch);
    h->setSectionResizeMode(TLogModel::colLogException, QHeaderView::Stretch);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TLogGrid::FocusFirstRowIfNone);
    connect(model, &QAbstractItemModel::modelReset, this, &TLogGrid::FocusFirstRowIfNone);
    FocusFirstRowIfNone();
}

void TLogGrid::FocusFirstRowIfNone() {
    if (!model() || currentIndex().isValid() || model()->rowCount() == 0)
        return;
    selectionModel()->setCurrentIndex(model()->index(0, TLogModel::colLogTime),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
