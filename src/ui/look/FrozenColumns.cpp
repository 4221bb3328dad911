#include "ui/look/FrozenColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

TFrozenColumns::TFrozenColumns(QTableView* t, int count)
    : QObject(t), table(t), frozen(new QTableView(t)), columns(count) {
    frozen->setObjectName(table->objectName() + QStringLiteral("Frozen"));
    frozen->setModel(table->model());
    frozen->setSelectionModel(table->selectionModel());
    frozen->setFocusPolicy(Qt::NoFocus);
    frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen->verticalHeader()->hide();
    frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollMode(table->verticalScrollMode());
    frozen->setFrameShape(QFrame::NoFrame);
    // A line on its right edge tells the frozen columns from the ones scrolling under them.
    frozen->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
    table->viewport()->stackUnder(frozen);

    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < columns) {
            frozen->setColumnWidth(column, size);
            Place();
        }
    });
    connect(table->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { frozen->setRowHeight(row, size); });
    connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged, table->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    const auto hideOthers = [this] {
        if (!TableAlive())
            return;
        for (int c = 0; c < frozen->model()->columnCount(); ++c)
            frozen->setColumnHidden(c, c >= columns);
        for (int c = 0; c < columns; ++c)
            frozen->setColumnWidth(c, table->columnWidth(c));
        Place();
    };
    connect(table->model(), &QAbstractItemModel::columnsInserted, this, hideOthers);
    connect(table->model(), &QAbstractItemModel::modelReset, this, hideOthers);
    table->installEventFilter(this);
    hideOthers();
    frozen->show();
}

void TFrozenColumns::SyncSpans() {
    frozen->clearSpans();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        frozen->setRowHeight(row, table->rowHeight(row));
        const int span = table->columnSpan(row, 0);
        if (span > 1)
            frozen->setSpan(row, 0, 1, qMin(span, columns));
    }
    Place();
}

bool TFrozenColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Place();
    return QObject::eventFilter(watched, event);
}

bool TFrozenColumns::TableAlive() const {
    // A QTableWidget deletes its model among its children, which resets it: by then only the
    // QWidget part of the table is left, and a virtual call sees just that.
    return qobject_cast<const QTableView*>(static_cast<const QObject*>(table)) != nullptr;
}

void TFrozenColumns::Place() {
    if (!TableAlive())
        return;
    int width = 0;
    for (int c = 0; c < columns; ++c)
        width += table->columnWidth(c);
    const int left =
        table->frameWidth() + (table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0);
    frozen->horizontalHeader()->setFixedHeight(table->horizontalHeader()->height());
    frozen->setGeometry(left, table->frameWidth(), width + 1,
                        table->viewport()->height() + table->horizontalHeader()->height());
}
