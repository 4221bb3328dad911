#pragma once

#include "platform/tables/MemTable.h"

#include "platform/threads/FlushBatcher.h"
#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

// Shows a TMemTable's visible rows to a view: column 0 is the "RecId" (views hide it), then
// one column per field. The table takes every row at once, but new rows reach the view in
// batches (one beginInsertRows per flush) so that a run's thousands of rows do not repaint
// one by one; a close or a filter change resets the model.
class TMemTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Display and this role give the raw value: qint32, QString or QDateTime; null if empty.
    static constexpr int RawValueRole = Qt::UserRole;
    static constexpr int RecIdColumn = 0;
    static constexpr int DefaultFlushMsecs = TFlushBatcher::DefaultMsecs;

    explicit TMemTableModel(TMemTable* table, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TMemTableModel)

    TMemTable* Table() const { return table; }

    // The column of a field (or of "RecId"), -1 if none.
    int ColumnOf(const QString& fieldName) const;
    // Header text; the field name until set.
    void SetCaption(int column, const QString& caption);

    qint32 RecIdAt(int row) const;
    // The row showing this RecId, or -1 (also when the row has not reached the view yet).
    int RowOfRecId(qint32 recId) const;

    // Hands rows still waiting to the view now.
    void Flush();
    void SetFlushInterval(int msecs) { flushBatcher.SetInterval(msecs); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void OnRowPosted(qint32 recId, bool visible);
    void OnControlsEnabled();

    QPointer<TMemTable> table;
    // Rows the view knows about: always the first `shownRows` visible rows of the table.
    int shownRows = 0;
    std::vector<QString> captions;
    TFlushBatcher flushBatcher{[this] { Flush(); }};
};
