#include "platform/tables/TableModel.h"

TMemTableModel::TMemTableModel(TMemTable* source, QObject* parent)
    : QAbstractTableModel(parent), table(source), shownRows(source->VisibleCount()) {
    captions.reserve(static_cast<size_t>(source->FieldCount()) + 1);
    captions.push_back(QStringLiteral("RecId"));
    for (int f = 0; f < source->FieldCount(); ++f)
        captions.push_back(source->Field(f).name);

    connect(source, &TMemTable::rowPosted, this, &TMemTableModel::OnRowPosted);
    connect(source, &TMemTable::controlsEnabled, this, &TMemTableModel::OnControlsEnabled);
    connect(source, &TMemTable::aboutToReset, this, [this] {
        flushBatcher.Cancel();
        beginResetModel();
    });
    connect(source, &TMemTable::resetDone, this, [this] {
        shownRows = table->VisibleCount();
        endResetModel();
    });
    connect(source, &QObject::destroyed, this, [this] {
        beginResetModel();
        shownRows = 0;
        endResetModel();
    });
}

int TMemTableModel::ColumnOf(const QString& fieldName) const {
    if (fieldName.compare(QLatin1String("RecId"), Qt::CaseInsensitive) == 0)
        return RecIdColumn;
    const int field = table ? table->FieldIndex(fieldName) : -1;
    return field < 0 ? -1 : field + 1;
}

void TMemTableModel::SetCaption(int column, const QString& caption) {
    if (column < 0 || column >= static_cast<int>(captions.size()))
        return;
    captions[static_cast<size_t>(column)] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

qint32 TMemTableModel::RecIdAt(int row) const {
    if (!table || row < 0 || row >= shownRows)
        return 0;
    return TMemTable::RecIdOf(table->VisibleRow(row));
}

int TMemTableModel::RowOfRecId(qint32 recId) const {
    const int index = table ? table->VisibleIndexOf(recId) : -1;
    return index < shownRows ? index : -1;
}

void TMemTableModel::OnRowPosted(qint32, bool visible) {
    if (visible && !table->ControlsDisabled())
        flushBatcher.Request();
}

void TMemTableModel::OnControlsEnabled() {
    if (table && table->VisibleCount() > shownRows)
        flushBatcher.Request();
}

void TMemTableModel::Flush() {
    flushBatcher.Cancel();
    if (!table)
        return;
    const int target = table->VisibleCount();
    if (target <= shownRows)
        return;
    beginInsertRows(QModelIndex(), shownRows, target - 1);
    shownRows = target;
    endInsertRows();
}

int TMemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows;
}

int TMemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(captions.size());
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
    if (!table || !index.isValid() || index.row() >= shownRows)
        return QVariant();
    if (role != Qt::DisplayRole && role != RawValueRole)
        return QVariant();
    const int row = table->VisibleRow(index.row());
    if (index.column() == RecIdColumn)
        return TMemTable::RecIdOf(row);
    return table->Value(row, index.column() - 1);
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(captions.size()))
        return captions[static_cast<size_t>(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
