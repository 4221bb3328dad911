#pragma once

#include "advice/QueryTables.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// "Queries": what kind of query each phrase of the run on screen is, one row per phrase, engine
// and region (the rows of the --queries file), sortable by any column and filtered by intent.
// Recomputed whenever the owner calls Recompute (a run has finished, a stored run is shown,
// the Options dialog saved). GUI thread; the callback outlives the window.
class TQueriesForm final : public QDialog {
    Q_OBJECT
public:
    explicit TQueriesForm(std::function<QList<TQueryRow>()> rows, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TQueriesForm)

    void Recompute();

    QTableView* Table() const { return table; }
    QComboBox* IntentFilter() const { return intentCombo; }
    QLabel* Status() const { return status; }

private:
    void ApplyFilter();

    std::function<QList<TQueryRow>()> rows;
    QStandardItemModel* model = nullptr;
    QSortFilterProxyModel* proxy = nullptr;
    QTableView* table = nullptr;
    QComboBox* intentCombo = nullptr;
    QLabel* status = nullptr;
};
