#pragma once

#include <QObject>
#include <QPointer>

class QTableView;

// Keeps the first columns of a table in place while the rest scroll sideways: a view of the same
// model over the table's left edge shows only those columns, with the table's rows, widths, row
// spans and selection, and scrolls up and down with it. The table owns it; the spans a caller
// sets on the table after a fill are copied with SyncSpans.
class TFrozenColumns final : public QObject {
    Q_OBJECT
public:
    TFrozenColumns(QTableView* table, int columns);
    Q_DISABLE_COPY_MOVE(TFrozenColumns)

    // The view of the frozen columns, for the tests.
    QTableView* View() const { return frozen; }
    // Copies the table's row spans over the frozen columns, after the table was filled anew.
    void SyncSpans();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    // Whether the table is still whole: false while it is being destroyed.
    bool TableAlive() const;

    QTableView* table;
    QTableView* frozen;
    int columns;
};
