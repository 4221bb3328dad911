/*
 * A table view for the event log. The constructor keeps it scrolled to the newest row while
 * `followNewest` holds. SetLogModel sets up the columns and connects the model's insert and reset
 * signals so that new rows are filtered and the first row gets the focus. SetErrorsOnly and
 * SetErrorsFrom change the filter and run FilterRows again over every row; it hides each row by
 * the raw value of its Type column.
 */
#include "ui/log/LogGrid.h"

#include "ui/log/LogModel.h"
#include "ui/look/GridLook.h"

#include "platform/log/LogData.h"

#include <QHeaderView>
#include <QScrollBar>

TLogGrid::TLogGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("cxgrdLog"));
    // One line per message; the full texts are in the tooltips.
    SetUpListGrid(*this);
    setShowGrid(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The range grows after the rows have arrived; the value still tells where the user was.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { followNewest = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        // Jumps to the new end only when the user was at the end before the range grew.
        if (followNewest)
            bar->setValue(maximum);
    });
}

void TLogGrid::SetLogModel(TLogModel* model) {
    setModel(model);
    setColumnHidden(TLogModel::ColumnIndex(TLogModel::TLogColumn::RecId), true);
    QHeaderView* h = horizontalHeader();
    h->setSectionResizeMode(TLogModel::ColumnIndex(TLogModel::TLogColumn::Time), QHeaderView::Interactive);
    h->setSectionResizeMode(TLogModel::ColumnIndex(TLogModel::TLogColumn::Type), QHeaderView::Interactive);
    // The Time column is at least 97 px wide, or the width of a sample timestamp plus 16 px when
    // that is larger.
    h->resizeSection(TLogModel::ColumnIndex(TLogModel::TLogColumn::Time),
                     qMax(97, fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16));
    h->resizeSection(TLogModel::ColumnIndex(TLogModel::TLogColumn::Type), 81);
    h->setSectionResizeMode(TLogModel::ColumnIndex(TLogModel::TLogColumn::Message), QHeaderView::Stretch);
    h->setSectionResizeMode(TLogModel::ColumnIndex(TLogModel::TLogColumn::Exception), QHeaderView::Stretch);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TLogGrid::FocusFirstRowIfNone);
    connect(model, &QAbstractItemModel::modelReset, this, &TLogGrid::FocusFirstRowIfNone);
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { FilterRows(first, last); });
    // After a reset every row is filtered again, since all row indexes are new.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (this->model()->rowCount() > 0)
            FilterRows(0, this->model()->rowCount() - 1);
    });
    FocusFirstRowIfNone();
}

void TLogGrid::SetErrorsOnly(bool on) {
    // Does nothing when the state is unchanged or when no model is set; in that case the flag
    // stays as it was.
    if (on == errorsOnly || !model())
        return;
    errorsOnly = on;
    const int rows = model()->rowCount();
    if (rows > 0)
        FilterRows(0, rows - 1);
    // The view scrolls to the bottom after each toggle, so the newest rows stay in sight.
    scrollToBottom();
}

void TLogGrid::SetErrorsFrom(int row) {
    if (row == errorsFrom)
        return;
    errorsFrom = row;
    if (errorsOnly && model() && model()->rowCount() > 0)
        FilterRows(0, model()->rowCount() - 1);
}

void TLogGrid::FilterRows(int first, int last) {
    for (int row = first; row <= last; ++row) {
        // A row counts as an error only at or after `errorsFrom`. For example, with errorsFrom =
        // 40, an error at row 12 is hidden while only errors are shown.
        const bool error =
            row >= errorsFrom && model()->index(row, TLogModel::ColumnIndex(TLogModel::TLogColumn::Type))
                                         .data(TLogModel::RawValueRole)
                                         .toInt() == lmtError;
        // With errorsOnly off every row in the range is shown again.
        setRowHidden(row, errorsOnly && !error);
    }
}

void TLogGrid::FocusFirstRowIfNone() {
    // Acts only when there is no current row yet and the model has rows, so a row the user chose
    // is kept.
    if (!model() || currentIndex().isValid() || model()->rowCount() == 0)
        return;
    selectionModel()->setCurrentIndex(model()->index(0, TLogModel::ColumnIndex(TLogModel::TLogColumn::Time)),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
