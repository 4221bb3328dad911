#include "ui/results/ResultsModel.h"

#include "collect/Engines.h"
#include "platform/system/Translations.h"
#include "platform/tables/MemTable.h"
#include "run/ExportRows.h"
#include "run/ResultColours.h"
#include "ui/look/DataModule.h"
#include "ui/results/ResultsColumns.h"

#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// The small icon of an engine; none for an unknown engine value.
QVariant EngineIcon(TEngine engine) {
    if (!DMMain)
        return QVariant();
    switch (engine) {
    case TEngine::Google:
        return DMMain->SmallIcon(TImageIndex::Google);
    case TEngine::Yandex:
        return DMMain->SmallIcon(TImageIndex::Yandex);
    case TEngine::Unknown:
        break;
    }
    return QVariant();
}

// The URL cell of a result that its page's AI overview or featured snippet cites: light blue.
constexpr QRgb kCitedCellColour = 0xCFE3FB;

// Top-level rows come in pairs: a group row, then its footer.
constexpr int kRowsPerGroup = 2;

bool IsTextColumn(int column) {
    return column == ColumnIndex(TResultsColumn::Engine) || column == ColumnIndex(TResultsColumn::Keyword) ||
           column == ColumnIndex(TResultsColumn::Url) || column == ColumnIndex(TResultsColumn::Title) ||
           column == ColumnIndex(TResultsColumn::Description) ||
           column == ColumnIndex(TResultsColumn::SiteTitle) ||
           column == ColumnIndex(TResultsColumn::MetaKeyword) ||
           column == ColumnIndex(TResultsColumn::MetaDescr) || column == ColumnIndex(TResultsColumn::Content);
}

// Long texts (a page's whole visible text) are cut for the tooltip; the cell keeps them whole.
constexpr int kToolTipChars = 1500;

} // namespace

TResultsModel::TResultsModel(TMemTable* mainTable, QObject* parent)
    : QAbstractItemModel(parent), table(mainTable), tableRows(mainTable) {
    connect(mainTable, &TMemTable::rowPosted, this, &TResultsModel::OnRowPosted);
    connect(mainTable, &TMemTable::aboutToReset, this, [this] {
        flushBatcher.Cancel();
        beginResetModel();
    });
    connect(mainTable, &TMemTable::resetDone, this, [this] {
        Rebuild();
        endResetModel();
        emit averagesChanged();
    });
    connect(mainTable, &QObject::destroyed, this, [this] {
        beginResetModel();
        layout.Clear();
        pending.clear();
        accumulator.Clear();
        averages = TAverages();
        endResetModel();
    });
    Rebuild();
}

QString TResultsModel::TTableRows::Engine(int row) const {
    return EngineGroupOf(*table, row);
}

TTextDigest TResultsModel::TTableRows::Content(int row) const {
    return table->TextDigest(row, FieldIndexOf(TResultField::Content));
}

QString TResultsModel::TTableRows::Keyword(int row) const {
    return table->TextValue(row, FieldIndexOf(TResultField::Keyword));
}

qint32 TResultsModel::TTableRows::Num(int row) const {
    return table->IntValue(row, FieldIndexOf(TResultField::Num));
}

QString TResultsModel::FormatAverage(const std::optional<double>& value) {
    if (!value)
        return QString();
    return ShownLocale().toString(qlonglong(std::llround(*value))); // llround: halves away from zero
}

QString TResultsModel::GroupFooterCaption(const QString& engine) {
    // Indented as the group's rows are.
    return QStringLiteral("  ") +
           (EngineOf(engine) == TEngine::Google ? tr("Average Values Google") : tr("Average Values Яндекс"));
}

QString TResultsModel::GridFooterCaption() {
    return QStringLiteral("  ") + tr("Average Values All SE");
}

QModelIndex TResultsModel::GroupIndex(int group) const {
    return group >= 0 && group < GroupCount() ? createIndex(group * kRowsPerGroup, 0, quintptr(0))
                                              : QModelIndex();
}

QModelIndex TResultsModel::GroupFooterIndex(int group) const {
    return group >= 0 && group < GroupCount() ? createIndex(group * kRowsPerGroup + 1, 0, quintptr(0))
                                              : QModelIndex();
}

QString TResultsModel::GridFooterText(int column) const {
    if (column < 0 || column >= kResultsColumnCount || ResultsColumn(column).averaged < 0)
        return QString();
    return FormatAverage(averages.overall.values[static_cast<size_t>(ResultsColumn(column).averaged)]);
}

int TResultsModel::GroupOf(const QModelIndex& index) const {
    return index.internalId() == 0 ? -1 : layout.GroupOfId(index.internalId());
}

TResultsModel::TRowKind TResultsModel::RowKind(const QModelIndex& index) const {
    if (index.internalId() != 0) {
        // Not grouped by page text, a group's children are all data rows. The view asks this
        // (through flags) of every row each time it lays its rows out, that is after every flush.
        if (!layout.ByContent())
            return TRowKind::Data;
        const int g = GroupOf(index);
        return g < 0 ? TRowKind::Data : layout.ChildAt(g, index.row()).kind;
    }
    return index.row() % kRowsPerGroup == 0 ? TRowKind::Group : TRowKind::GroupFooter;
}

qint32 TResultsModel::RecIdOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return 0;
    const int g = GroupOf(index);
    if (g < 0)
        return 0;
    const TResultsLayout::TChild child = layout.ChildAt(g, index.row());
    return child.kind == TRowKind::Data && child.value >= 0 ? TMemTable::RecIdOf(child.value) : 0;
}

void TResultsModel::SetGreyedRows(std::function<bool(qint32 recId)> greyed) {
    greyedRows = std::move(greyed);
}

void TResultsModel::SetFeatureMarks(std::function<bool(int row)> cited,
                                    std::function<QString(const QString&)> features) {
    citedRows = std::move(cited);
    groupFeatures = std::move(features);
}

void TResultsModel::FeaturesChanged() {
    const int groups = rowCount(QModelIndex());
    if (groups == 0)
        return;
    emit dataChanged(index(0, 0), index(groups - 1, columnCount(QModelIndex()) - 1), {FeaturesRole});
    for (int g = 0; g < groups; ++g) {
        const QModelIndex group = index(g, 0);
        const int rows = rowCount(group);
        const int url = ColumnIndex(TResultsColumn::Url);
        if (rows > 0)
            emit dataChanged(index(0, url, group), index(rows - 1, url, group),
                             {Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole});
    }
}

void TResultsModel::SetFailureReasons(std::function<QString(qint32 recId)> reason) {
    failureReasons = std::move(reason);
}

QString TResultsModel::FailedRowToolTip(qint32 respCode, const QString& reason) {
    if (!reason.isEmpty())
        return tr("Failed: %1").arg(reason);
    return respCode > 0 ? tr("Failed: HTTP status %1").arg(respCode) : tr("Failed: no answer");
}

void TResultsModel::RowLookChanged(qint32 recId) {
    const QModelIndex first = IndexOfRecId(recId, 0);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(columnCount(first.parent()) - 1), {Qt::ForegroundRole});
}

QModelIndex TResultsModel::IndexOfRecId(qint32 recId, int column) const {
    const std::optional<TResultsLayout::TPlace> place = layout.PlaceOf(recId - 1);
    return place ? createIndex(place->position, column, layout.GroupId(place->group)) : QModelIndex();
}

void TResultsModel::Rebuild() {
    pending.clear();
    const bool byContent = layout.ByContent();
    accumulator = TAveragesAccumulator(byContent);
    std::vector<int> rows;
    if (table && table->Active()) {
        const int count = table->VisibleCount();
        rows.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            rows.push_back(table->VisibleRow(i));
            accumulator.Add(*table, rows.back());
        }
    }
    layout.Reset(byContent, rows);
    averages = accumulator.Result();
}

int TResultsModel::GroupResultCount(const QModelIndex& group) const {
    if (!group.isValid() || group.internalId() != 0 || RowKind(group) != TRowKind::Group)
        return 0;
    return layout.ResultCount(group.row() / kRowsPerGroup);
}

void TResultsModel::SetGroupByContent(bool on) {
    if (on == layout.ByContent())
        return;
    flushBatcher.Cancel();
    beginResetModel();
    layout.Reset(on, {});
    Rebuild();
    endResetModel();
    emit averagesChanged();
}

void TResultsModel::OnRowPosted(qint32 recId, bool visible) {
    if (!visible)
        return;
    pending.push_back(recId - 1);
    flushBatcher.Request();
}

void TResultsModel::Flush() {
    flushBatcher.Cancel();
    if (!table || pending.empty())
        return;
    std::vector<int> rows;
    rows.swap(pending);
    emit aboutToFlush();
    TResultsLayout::TInsertHooks hooks;
    hooks.before = [this](const TResultsInsertion& insertion) {
        if (insertion.group < 0)
            beginInsertRows(QModelIndex(), insertion.first * kRowsPerGroup,
                            insertion.first * kRowsPerGroup + 1);
        else
            beginInsertRows(GroupIndex(insertion.group), insertion.first,
                            insertion.first + insertion.count - 1);
    };
    hooks.after = [this] { endInsertRows(); };
    layout.Insert(rows, hooks);
    // Posted rows are appended in table order, so the sums grow as ComputeAverages would add.
    for (int row : rows)
        accumulator.Add(*table, row);
    RefreshAverages();
    emit flushed();
}

void TResultsModel::RefreshAverages() {
    averages = accumulator.Result();
    for (int g = 0; g < GroupCount(); ++g) {
        emit dataChanged(GroupIndex(g), GroupIndex(g).siblingAtColumn(kResultsColumnCount - 1));
        emit dataChanged(GroupFooterIndex(g), GroupFooterIndex(g).siblingAtColumn(kResultsColumnCount - 1));
        // The sub-groups' footers (their rows between them are unchanged but cheap to repaint).
        const int children = layout.ChildCount(g);
        if (layout.ByContent() && children > 0)
            emit dataChanged(index(0, 0, GroupIndex(g)),
                             index(children - 1, kResultsColumnCount - 1, GroupIndex(g)));
    }
    emit averagesChanged();
}

QModelIndex TResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= kResultsColumnCount)
        return QModelIndex();
    if (!parent.isValid())
        return row < GroupCount() * kRowsPerGroup ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() % kRowsPerGroup != 0)
        return QModelIndex();
    const int g = parent.row() / kRowsPerGroup;
    return row < layout.ChildCount(g) ? createIndex(row, column, layout.GroupId(g)) : QModelIndex();
}

QModelIndex TResultsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    const int g = GroupOf(child);
    return g < 0 ? QModelIndex() : createIndex(g * kRowsPerGroup, 0, quintptr(0));
}

int TResultsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return GroupCount() * kRowsPerGroup;
    if (parent.column() != 0 || parent.internalId() != 0 || parent.row() % kRowsPerGroup != 0)
        return 0;
    const int g = parent.row() / kRowsPerGroup;
    return layout.ChildCount(g);
}

int TResultsModel::columnCount(const QModelIndex&) const {
    return kResultsColumnCount;
}

QVariant TResultsModel::data(const QModelIndex& index, int role) const {
    if (!table || !index.isValid() || index.model() != this)
        return QVariant();
    if (index.internalId() != 0) {
        const int g = GroupOf(index);
        if (g < 0)
            return QVariant();
        const TResultsLayout::TChild child = layout.ChildAt(g, index.row());
        if (child.kind != TRowKind::Data)
            return SubGroupData(g, child, index.column(), role);
        return child.value < 0 ? QVariant() : DataRowData(child.value, index.column(), role);
    }
    const int g = index.row() / kRowsPerGroup;
    if (g >= GroupCount())
        return QVariant();
    if (index.row() % kRowsPerGroup == 0)
        return GroupRowData(g, index.column(), role);
    return FooterRowData(g, index.column(), role);
}

QVariant TResultsModel::DataRowData(int row, int column, int role) const {
    const int field = FieldIndexOf(ResultsColumn(column).field);
    switch (role) {
    case Qt::DisplayRole:
        // The engine and the counts as the user reads them; the raw value stays as stored.
        if (column == ColumnIndex(TResultsColumn::Engine))
            return EngineCaption(table->TextValue(row, field));
        if (!IsTextColumn(column))
            return ShownLocale().toString(table->IntValue(row, field));
        return table->TextValue(row, field);
    case RawValueRole:
        return table->Value(row, field);
    case RowKindRole:
        return static_cast<int>(TRowKind::Data);
    case RecIdRole:
        return TMemTable::RecIdOf(row);
    case Qt::ToolTipRole: {
        // A cited result says so; a failed row says why in every cell, after the cell's own text.
        QString tip;
        if (column == ColumnIndex(TResultsColumn::Url) && citedRows && citedRows(row))
            tip = tr("Cited by the AI overview or the featured snippet of this results page");
        else if (IsTextColumn(column) && column != ColumnIndex(TResultsColumn::Engine)) {
            const QString text = table->TextValue(row, field);
            tip = text.size() > kToolTipChars ? text.left(kToolTipChars) + u'…' : text;
        }
        const qint32 code = table->IntValue(row, FieldIndexOf(TResultField::RespCode));
        if (IsFailedResponse(code)) {
            const QString reason = failureReasons ? failureReasons(TMemTable::RecIdOf(row)) : QString();
            tip += (tip.isEmpty() ? QString() : QStringLiteral("\n\n")) + FailedRowToolTip(code, reason);
        }
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        return IsTextColumn(column) ? QVariant(Qt::AlignLeft | Qt::AlignTop)
                                    : QVariant(Qt::AlignRight | Qt::AlignTop);
    case Qt::DecorationRole:
        if (column == ColumnIndex(TResultsColumn::Engine))
            return EngineIcon(EngineOf(table->TextValue(row, field)));
        return QVariant();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        if (role == Qt::ForegroundRole && greyedRows && greyedRows(TMemTable::RecIdOf(row)))
            return QPalette().color(QPalette::Disabled, QPalette::Text);
        // A cited result's URL cell: kCitedCellColour with black text, in a light and a dark scheme.
        if (column == ColumnIndex(TResultsColumn::Url) && citedRows && citedRows(row))
            return role == Qt::BackgroundRole ? QColor(kCitedCellColour) : QColor(Qt::black);
        // A failed page's response cell: kFailedCellColour with black text, as the workbook shows it.
        if (column == ColumnIndex(TResultsColumn::Response) &&
            IsFailedResponse(table->IntValue(row, FieldIndexOf(TResultField::RespCode))))
            return role == Qt::BackgroundRole ? QColor(QRgb(kFailedCellColour)) : QColor(Qt::black);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TResultsModel::GroupRowData(int group, int column, int role) const {
    const QString engine = layout.GroupEngine(group);
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(EngineCaption(engine)) : QVariant();
    case RawValueRole:
        return column == 0 ? QVariant(engine) : QVariant();
    case RowKindRole:
        return static_cast<int>(TRowKind::Group);
    case FeaturesRole:
        return column == 0 && groupFeatures ? QVariant(groupFeatures(engine)) : QVariant();
    case Qt::DecorationRole:
        if (column == 0)
            return EngineIcon(EngineOf(engine));
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TResultsModel::FooterRowData(int group, int column, int role) const {
    const QString engine = layout.GroupEngine(group);
    const int averaged = ResultsColumn(column).averaged;
    std::optional<double> value;
    if (averaged >= 0) {
        for (const TAverageLine& line : averages.groups) {
            if (line.engine == engine)
                value = line.values[static_cast<size_t>(averaged)];
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return GroupFooterCaption(engine);
        return FormatAverage(value);
    case RawValueRole:
        return value ? QVariant(*value) : QVariant();
    case RowKindRole:
        return static_cast<int>(TRowKind::GroupFooter);
    default:
        return QVariant();
    }
}

QVariant TResultsModel::SubGroupData(int group, const TResultsLayout::TChild& child, int column,
                                     int role) const {
    // Found by text: while a flush inserts rows, the averages still describe the sub-groups
    // that were there before it.
    const QString engine = layout.GroupEngine(group);
    const TTextDigest content = layout.SubGroupContent(group, child.value);
    const TAverageLine* line = nullptr;
    for (const TAverageLine& g : averages.groups) {
        if (g.engine != engine)
            continue;
        const auto sub =
            std::lower_bound(g.subGroups.begin(), g.subGroups.end(), content,
                             [](const TAverageLine& a, const TTextDigest& c) { return a.content < c; });
        if (sub != g.subGroups.end() && sub->content == content)
            line = &*sub;
    }
    if (role == RowKindRole)
        return static_cast<int>(child.kind);
    if (!line)
        return QVariant();
    const int averaged = ResultsColumn(column).averaged;
    if (child.kind == TRowKind::SubGroup) {
        if (role == Qt::DisplayRole && column == 0)
            return SubGroupLabel(tr("Content"), line->content, tr("(no text)"));
        return QVariant();
    }
    const std::optional<double> value =
        averaged >= 0 ? line->values[static_cast<size_t>(averaged)] : std::optional<double>();
    if (role == Qt::DisplayRole)
        return column == 0 ? SubGroupLabel(GroupFooterCaption(engine), line->content, tr("(no text)"))
                           : FormatAverage(value);
    if (role == RawValueRole)
        return value ? QVariant(*value) : QVariant();
    return QVariant();
}

QVariant TResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < kResultsColumnCount) {
        if (role == Qt::DisplayRole)
            return ResultsColumn(section).Caption();
        if (role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags TResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group and footer rows can be clicked (to fold a group) but not selected or copied. A
    // group's children never have children: the view then need not ask each one for them when
    // it lays out its rows.
    const Qt::ItemFlags never = index.internalId() != 0 ? Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    return (RowKind(index) == TRowKind::Data ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled) |
           never;
}
