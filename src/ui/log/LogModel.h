#pragma once

#include <QIdentityProxyModel>

class TMemTable;
class TMemTableModel;

// The event log grid's model over the log table: the table's generic model (which hands new
// rows over in batches) dressed for display: the time in the language's format (the system's
// without one), the type as "Info" or "Error" with its picture, and the grid's captions.
class TLogModel final : public QIdentityProxyModel {
    Q_OBJECT
public:
    // Columns as the log table has them; "RecId" stays hidden in the grid.
    enum class TLogColumn : int { RecId, Time, Type, Message, Exception, Count };
    static constexpr int ColumnIndex(TLogColumn column) { return static_cast<int>(column); }
    static constexpr int RawValueRole = Qt::UserRole;

    explicit TLogModel(TMemTable* logTable, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TLogModel)

    TMemTableModel* TableModel() const { return tableModel; }
    // Hands rows still waiting to the view now.
    void Flush();

    static QString TimeText(const QDateTime& dt);
    // "Info" or "Error" in the language in force; nothing for a warning.
    static QString TypeText(int type);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TMemTableModel* tableModel;
};
