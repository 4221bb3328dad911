/*
 * Shows the log model in a table view. SetLogModel hides the record id column, sizes the time and
 * type columns, stretches the message and exception columns, and hooks row insertion and model
 * resets. FocusFirstRowIfNone gives the focus to the first row only when no row is current, so
 * arriving messages never move it.
 */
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
    setColumnHidden(TLogModel::ColumnIndex(TLogModel::TLogColumn::RecId), true);
    QHeaderView* h = horizontalHeader();
    h->setSectionResizeMode(TLogModel::ColumnIndex(TLogModel::TLogColumn::Time), QHeaderView::Interactive);
    h->setSectionResizeMode(TLogModel::ColumnIndex(TLogModel::TLogColumn::Type), QHeaderView::Interactive);
    h->resizeSection(TLogModel::ColumnIndex(TLogModel::TLogColumn::Time),
                     qMax(97, fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16));
    h->resizeSection(TLogModel::ColumnIndex(TLogModel::TLogColumn::Type), 81);
    h->setSectionResizeMode(TLogModel::ColumnIndex(TLogModel::TLogColumn::Message), QHeaderView::Stretch);
    h->setSectionResizeMode(TLogModel::ColumnIndex(TLogModel::TLogColumn::Exception), QHeaderView::Stretch);
    // A reset clears the current index, so both inserts and resets need the check.
    connect(model, &QAbstractItemModel::rowsInserted, this, &TLogGrid::FocusFirstRowIfNone);
    connect(model, &QAbstractItemModel::modelReset, this, &TLogGrid::FocusFirstRowIfNone);
    // Covers a model that already holds rows when it is attached.
    FocusFirstRowIfNone();
}

void TLogGrid::FocusFirstRowIfNone() {
    // Does nothing when there is no model, when a row is already current, or when the model is
    // empty.
    if (!model() || currentIndex().isValid() || model()->rowCount() == 0)
        return;
    // Selects the whole first row, anchored on the time column because the record id column is
    // hidden.
    selectionModel()->setCurrentIndex(model()->index(0, TLogModel::ColumnIndex(TLogModel::TLogColumn::Time)),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
