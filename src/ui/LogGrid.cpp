#include "ui/LogGrid.h"

#include "ui/LogModel.h"

#include <QHeaderView>

TLogGrid::TLogGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("cxgrdLog"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setShowGrid(false);
    verticalHeader()->hide();
    // One line per message keeps a log of thousands of rows cheap to scroll; the full texts
    // are in the tooltips.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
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
