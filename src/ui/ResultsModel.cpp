/*
 * Presents the visible rows of a TMemTable as a tree. Each engine gets a pair of top-level rows, a
 * group row and its footer, kept in descending order of engine text; data rows hang under the
 * group row, and when grouping by content they split into sub-groups by page text, each between a
 * head row and a footer row. Child indexes carry their group's id, not its position, so inserting
 * a group leaves them valid. Posted rows are queued and inserted in batches by Flush, which also
 * updates the footers' averages; resets and mode switches rebuild everything.
 */
#include "ui/ResultsModel.h"

#include "collect/Engines.h"
#include "platform/MemTable.h"
#include "results/ExportRows.h"
#include "ui/DataModule.h"
#include "ui/ResultsColumns.h"

#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// The small icon of an engine; none for an unknown engine value.
QVariant EngineIcon(TEngine engine) {
    // Without the data module there is no icon source, so the cell gets no decoration.
    if (!DMMain)
        return QVariant();
    switch (engine) {
    case TEngine::Google:
        return DMMain->SmallIcon(imgGoogle);
    case TEngine::Yandex:
        return DMMain->SmallIcon(imgYandex);
    case TEngine::Unknown:
        break;
    }
    return QVariant();
}

// Top-level rows come in pairs: a group row, then its footer.
constexpr int kRowsPerGroup = 2;

// Columns holding free text; these align left and may get a tooltip, while the others align right.
bool IsTextColumn(int column) {
    return column == colEngine || column == colKeyword || column == colUrl || column == colTitle ||
           column == colDescription || column == colSiteTitle || column == colMetaKeyword ||
           column == colMetaDescr || column == colContent;
}

// Long texts (a page's whole visible text) are cut for the tooltip; the cell keeps them whole.
constexpr int kToolTipChars = 1500;

} // namespace

TResultsModel::TResultsModel(TMemTable* dxmdtMain, QObject* parent)
    : QAbstractItemModel(parent), table(dxmdtMain) {
    // Each visible posted row is queued and inserted later in a batch, not with one insertion per
    // row.
    connect(dxmdtMain, &TMemTable::rowPosted, this, &TResultsModel::OnRowPosted);
    // A pending flush is cancelled before the reset, since Rebuild drops the queued rows and reads
    // them again from the table.
    connect(dxmdtMain, &TMemTable::aboutToReset, this, [this] {
        flushBatcher.Cancel();
        beginResetModel();
    });
    connect(dxmdtMain, &TMemTable::resetDone, this, [this] {
        Rebuild();
        endResetModel();
        emit averagesChanged();
    });
    // When the table goes away the model empties itself, so views stop asking for its rows.
    connect(dxmdtMain, &QObject::destroyed, this, [this] {
        beginResetModel();
        groups.clear();
        pending.clear();
        accumulator.Clear();
        averages = TAverages();
        endResetModel();
    });
    // Picks up the rows the table already holds when the model is created.
    Rebuild();
}

QString TResultsModel::FormatAverage(const std::optional<double>& value) {
    if (!value)
        return QString();
    return QString::number(std::llround(*value)); // llround: halves away from zero
}

// Every engine other than Google gets the Yandex caption, an unknown one included.
QString TResultsModel::GroupFooterCaption(const QString& engine) {
    return EngineOf(engine) == TEngine::Google ? QStringLiteral("  Average Values Google")
                                               : QStringLiteral("  Average Values Яндекс");
}

QString TResultsModel::GridFooterCaption() {
    return QStringLiteral("  Average Values All SE");
}

QString TResultsModel::GroupEngine(int group) const {
    return group >= 0 && group < GroupCount() ? groups[static_cast<size_t>(group)].engine : QString();
}

// Group g's row is top-level row 2g and its footer row 2g+1; internal id 0 marks every top-level
// index.
QModelIndex TResultsModel::GroupIndex(int group) const {
    return group >= 0 && group < GroupCount() ? createIndex(group * kRowsPerGroup, 0, quintptr(0))
                                              : QModelIndex();
}

QModelIndex TResultsModel::GroupFooterIndex(int group) const {
    return group >= 0 && group < GroupCount() ? createIndex(group * kRowsPerGroup + 1, 0, quintptr(0))
                                              : QModelIndex();
}

// The grid's bottom line: overall averages for averaged columns, empty for the others and for
// columns out of range.
QString TResultsModel::GridFooterText(int column) const {
    if (column < 0 || column >= colResultsCount || ResultsColumn(column).averaged < 0)
        return QString();
    return FormatAverage(averages.overall.values[static_cast<size_t>(ResultsColumn(column).averaged)]);
}

// A child index whose group has gone reports as a data row; top-level rows alternate group and
// footer by parity.
TResultsModel::TRowKind TResultsModel::RowKind(const QModelIndex& index) const {
    if (index.internalId() != 0) {
        const int g = GroupPosition(index.internalId());
        return g < 0 ? rkData : ChildAt(groups[static_cast<size_t>(g)], index.row()).kind;
    }
    return index.row() % kRowsPerGroup == 0 ? rkGroup : rkGroupFooter;
}

// Yields 0 for anything but a data row of this model, including group, footer and sub-group rows
// and indexes whose group no longer exists.
qint32 TResultsModel::RecIdOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return 0;
    const int g = GroupPosition(index.internalId());
    if (g < 0)
        return 0;
    const TChild child = ChildAt(groups[static_cast<size_t>(g)], index.row());
    return child.kind == rkData && child.value >= 0 ? TMemTable::RecIdOf(child.value) : 0;
}

// An empty function turns greying off; only ForegroundRole consults it.
void TResultsModel::SetGreyedRows(std::function<bool(qint32 recId)> greyed) {
    greyedRows = std::move(greyed);
}

// Repaints the foreground of every column of the row, so a change in greyedRows shows; a RecId not
// in the view is ignored.
void TResultsModel::RowLookChanged(qint32 recId) {
    const QModelIndex first = IndexOfRecId(recId, 0);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(columnCount(first.parent()) - 1), {Qt::ForegroundRole});
}

// Takes a RecId to be its table row plus one and searches every group linearly. In content mode
// the row at offset k of sub-group s sits at child position subStart[s] + 1 + k, after the
// sub-group's head.
QModelIndex TResultsModel::IndexOfRecId(qint32 recId, int column) const {
    const int row = recId - 1;
    for (const TGroup& g : groups) {
        if (!byContent) {
            const auto at = std::find(g.rows.begin(), g.rows.end(), row);
            if (at != g.rows.end())
                return createIndex(static_cast<int>(at - g.rows.begin()), column, g.id);
            continue;
        }
        for (size_t s = 0; s < g.subs.size(); ++s) {
            const std::vector<int>& rows = g.subs[s].rows;
            const auto at = std::find(rows.begin(), rows.end(), row);
            if (at != rows.end())
                return createIndex(g.subStart[s] + 1 + static_cast<int>(at - rows.begin()), column, g.id);
        }
    }
    return QModelIndex();
}

// Group ids are found by scanning, since a group's position shifts whenever a group is inserted
// before it; -1 means the id is gone.
int TResultsModel::GroupPosition(quintptr id) const {
    for (size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].id == id)
            return static_cast<int>(g);
    }
    return -1;
}

int TResultsModel::GroupSlot(const QString& engine) const {
    // Descending by engine value, as the averages order their groups.
    int slot = 0;
    // With groups for engines C and A, engine B gets slot 1 and C stays first; an engine that
    // already has a group gets that group's slot.
    while (slot < GroupCount() && groups[static_cast<size_t>(slot)].engine > engine)
        ++slot;
    return slot;
}

// One strict order serves both to sort and to binary-search a group's rows: page text first in
// content mode, then keyword ignoring case with a case-sensitive tie-break, then position, then
// table row. The last step keeps two distinct rows from ever comparing equal, so upper_bound finds
// one place for each.
bool TResultsModel::RowLess(int a, int b) const {
    if (byContent) {
        const int c = table->TextValue(a, FieldIndexOf(TResultField::Content))
                          .compare(table->TextValue(b, FieldIndexOf(TResultField::Content)));
        if (c != 0)
            return c < 0;
    }
    const QString ka = table->TextValue(a, FieldIndexOf(TResultField::Keyword));
    const QString kb = table->TextValue(b, FieldIndexOf(TResultField::Keyword));
    int c = ka.compare(kb, Qt::CaseInsensitive);
    if (c == 0)
        c = ka.compare(kb, Qt::CaseSensitive);
    if (c != 0)
        return c < 0;
    // One phrase's rows by position, whatever order their pages finished in.
    const qint32 na = table->IntValue(a, FieldIndexOf(TResultField::Num));
    const qint32 nb = table->IntValue(b, FieldIndexOf(TResultField::Num));
    return na != nb ? na < nb : a < b;
}

// Rebuilds groups, sub-groups and averages from the table's visible rows; callers wrap it in a
// model reset. Ids restart at 1 because id 0 marks top-level indexes.
void TResultsModel::Rebuild() {
    groups.clear();
    pending.clear();
    // The accumulator is created for the current mode, so it keeps per-page-text lines only when
    // grouping by content.
    accumulator = TAveragesAccumulator(byContent);
    nextGroupId = 1;
    if (table && table->Active()) {
        const int count = table->VisibleCount();
        for (int i = 0; i < count; ++i) {
            const int row = table->VisibleRow(i);
            const QString engine = table->TextValue(row, FieldIndexOf(TResultField::Engine));
            const int slot = GroupSlot(engine);
            if (slot == GroupCount() || groups[static_cast<size_t>(slot)].engine != engine)
                groups.insert(groups.begin() + slot, TGroup{nextGroupId++, engine, {}, {}, {}});
            groups[static_cast<size_t>(slot)].rows.push_back(row);
            accumulator.Add(*table, row);
        }
        for (TGroup& g : groups) {
            std::stable_sort(g.rows.begin(), g.rows.end(), [this](int a, int b) { return RowLess(a, b); });
            if (byContent)
                BuildSubGroups(g);
        }
    }
    averages = accumulator.Result();
}

void TResultsModel::BuildSubGroups(TGroup& group) const {
    // The rows are sorted by page text first, so each sub-group's rows stand together.
    group.subs.clear();
    for (const int row : group.rows) {
        const QString content = table->TextValue(row, FieldIndexOf(TResultField::Content));
        if (group.subs.empty() || group.subs.back().content != content)
            group.subs.push_back({content, {}});
        group.subs.back().rows.push_back(row);
    }
    // In content mode the rows live only in subs; group.rows stays empty until the mode is
    // switched off and Rebuild runs.
    group.rows.clear();
    group.subStart.assign(group.subs.size(), 0);
    RenumberSubGroups(group, 0);
}

// Each sub-group takes its rows plus a head and a footer. For subs of 2 and 3 rows the starts are
// 0 and 4 and the group has 9 children. subStart[0] is never touched here, so renumbering begins
// at 1 at the earliest.
void TResultsModel::RenumberSubGroups(TGroup& group, size_t from) {
    for (size_t s = std::max<size_t>(from, 1); s < group.subs.size(); ++s)
        group.subStart[s] = group.subStart[s - 1] + static_cast<int>(group.subs[s - 1].rows.size()) + 2;
}

int TResultsModel::ChildCount(const TGroup& group) const {
    if (!byContent)
        return static_cast<int>(group.rows.size());
    return group.subs.empty() ? 0
                              : group.subStart.back() + static_cast<int>(group.subs.back().rows.size()) + 2;
}

// An out-of-range position gives a data kind with value -1, which callers treat as no row. With
// starts 0 and 4, position 6 lands in sub 1 at offset 2, its second data row; position 8 is offset
// 4, past its 3 rows, so its footer.
TResultsModel::TChild TResultsModel::ChildAt(const TGroup& group, int position) const {
    if (position < 0 || position >= ChildCount(group))
        return {rkData, -1};
    if (!byContent)
        return {rkData, group.rows[static_cast<size_t>(position)]};
    const auto s =
        static_cast<size_t>(std::upper_bound(group.subStart.begin(), group.subStart.end(), position) -
                            group.subStart.begin() - 1);
    const int offset = position - group.subStart[s];
    const std::vector<int>& rows = group.subs[s].rows;
    if (offset == 0)
        return {rkSubGroup, static_cast<int>(s)};
    if (offset > static_cast<int>(rows.size()))
        return {rkSubGroupFooter, static_cast<int>(s)};
    return {rkData, rows[static_cast<size_t>(offset - 1)]};
}

// Switching mode moves every child, so it is a full reset rather than row moves.
void TResultsModel::SetGroupByContent(bool on) {
    if (on == byContent)
        return;
    flushBatcher.Cancel();
    beginResetModel();
    byContent = on;
    Rebuild();
    endResetModel();
    emit averagesChanged();
}

// A row posted as not visible is neither shown nor averaged.
void TResultsModel::OnRowPosted(qint32 recId, bool visible) {
    if (!visible)
        return;
    pending.push_back(recId - 1);
    flushBatcher.Request();
}

// Inserts both top-level rows of a new group at once, group row and footer, at 2·slot and
// 2·slot+1; existing groups keep their ids, so their children's indexes stay valid.
int TResultsModel::EnsureGroup(const QString& engine) {
    const int slot = GroupSlot(engine);
    if (slot < GroupCount() && groups[static_cast<size_t>(slot)].engine == engine)
        return slot;
    beginInsertRows(QModelIndex(), slot * kRowsPerGroup, slot * kRowsPerGroup + 1);
    groups.insert(groups.begin() + slot, TGroup{nextGroupId++, engine, {}, {}, {}});
    endInsertRows();
    return slot;
}

// Used only outside content mode. Example: with rows a, c, e and new rows b, b2, d sorting between
// them, d goes in at 2 alone, then b and b2 share position 1 and go in with one insertion of two
// rows.
void TResultsModel::InsertRows(int group, std::vector<int> newRows) {
    std::sort(newRows.begin(), newRows.end(), [this](int a, int b) { return RowLess(a, b); });
    const QModelIndex parent = GroupIndex(group);
    std::vector<int>& rows = groups[static_cast<size_t>(group)].rows;
    // From the back, so that the positions of the runs still to come stay valid; rows of
    // one phrase arriving together go in with a single insertion.
    size_t end = newRows.size();
    while (end > 0) {
        const auto less = [this](int a, int b) { return RowLess(a, b); };
        const int pos = static_cast<int>(std::upper_bound(rows.begin(), rows.end(), newRows[end - 1], less) -
                                         rows.begin());
        size_t begin = end - 1;
        while (begin > 0 &&
               std::upper_bound(rows.begin(), rows.end(), newRows[begin - 1], less) - rows.begin() == pos)
            --begin;
        beginInsertRows(parent, pos, pos + static_cast<int>(end - begin) - 1);
        rows.insert(rows.begin() + pos, newRows.begin() + static_cast<std::ptrdiff_t>(begin),
                    newRows.begin() + static_cast<std::ptrdiff_t>(end));
        endInsertRows();
        end = begin;
    }
}

// Inserts one row at a time, keeping subs sorted by QString's ordering of the page text, the same
// one RowLess compares first, and moving the starts of every later sub-group.
void TResultsModel::InsertGroupedRows(int group, std::vector<int> newRows) {
    std::sort(newRows.begin(), newRows.end(), [this](int a, int b) { return RowLess(a, b); });
    const QModelIndex parent = GroupIndex(group);
    TGroup& g = groups[static_cast<size_t>(group)];
    for (const int row : newRows) {
        const QString content = table->TextValue(row, FieldIndexOf(TResultField::Content));
        const auto sub = std::lower_bound(g.subs.begin(), g.subs.end(), content,
                                          [](const TSubGroup& a, const QString& c) { return a.content < c; });
        const auto s = static_cast<size_t>(sub - g.subs.begin());
        if (sub == g.subs.end() || sub->content != content) {
            // A new page text: its head, the row and its footer where the text sorts.
            const int position = s < g.subs.size() ? g.subStart[s] : ChildCount(g);
            beginInsertRows(parent, position, position + 2);
            g.subs.insert(sub, TSubGroup{content, {row}});
            g.subStart.insert(g.subStart.begin() + static_cast<std::ptrdiff_t>(s), position);
            // The new sub-group occupies 3 positions, so every later start moves by 3.
            RenumberSubGroups(g, s + 1);
            endInsertRows();
            continue;
        }
        std::vector<int>& rows = sub->rows;
        const auto at =
            std::upper_bound(rows.begin(), rows.end(), row, [this](int a, int b) { return RowLess(a, b); });
        // The plus one skips the sub-group's head row; later starts then move by one.
        const int position = g.subStart[s] + 1 + static_cast<int>(at - rows.begin());
        beginInsertRows(parent, position, position);
        rows.insert(at, row);
        RenumberSubGroups(g, s + 1);
        endInsertRows();
    }
}

// Runs the queued rows into the tree in one pass. pending is swapped out first, so rows posted
// while the signals below are handled queue for the next flush.
void TResultsModel::Flush() {
    flushBatcher.Cancel();
    if (!table || pending.empty())
        return;
    std::vector<int> rows;
    rows.swap(pending);
    emit aboutToFlush();
    // Bucket by engine first: a new group is inserted before its rows.
    std::vector<std::pair<QString, std::vector<int>>> byEngine;
    // Engines keep the order they first appear in; the search is linear in the number of engines
    // in the batch.
    for (int row : rows) {
        const QString engine = table->TextValue(row, FieldIndexOf(TResultField::Engine));
        auto it = std::find_if(byEngine.begin(), byEngine.end(),
                               [&engine](const auto& e) { return e.first == engine; });
        if (it == byEngine.end())
            byEngine.emplace_back(engine, std::vector<int>{row});
        else
            it->second.push_back(row);
    }
    for (auto& [engine, newRows] : byEngine) {
        if (byContent)
            InsertGroupedRows(EnsureGroup(engine), std::move(newRows));
        else
            InsertRows(EnsureGroup(engine), std::move(newRows));
    }
    // Posted rows are appended in table order, so the sums grow as ComputeAverages would add.
    for (int row : rows)
        accumulator.Add(*table, row);
    // The averages change only after all insertions, so while those run the footers still show the
    // old values.
    RefreshAverages();
    emit flushed();
}

// Every group row and footer is repainted across all columns; in content mode all children too,
// since each sub-group footer may show new averages.
void TResultsModel::RefreshAverages() {
    averages = accumulator.Result();
    for (int g = 0; g < GroupCount(); ++g) {
        emit dataChanged(GroupIndex(g), GroupIndex(g).siblingAtColumn(colResultsCount - 1));
        emit dataChanged(GroupFooterIndex(g), GroupFooterIndex(g).siblingAtColumn(colResultsCount - 1));
        // The sub-groups' footers (their rows between them are unchanged but cheap to repaint).
        const int children = ChildCount(groups[static_cast<size_t>(g)]);
        if (byContent && children > 0)
            emit dataChanged(index(0, 0, GroupIndex(g)),
                             index(children - 1, colResultsCount - 1, GroupIndex(g)));
    }
    emit averagesChanged();
}

// Children exist only under group rows, the even top-level rows; their indexes carry the group's
// id, which parent turns back into a row.
QModelIndex TResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= colResultsCount)
        return QModelIndex();
    if (!parent.isValid())
        return row < GroupCount() * kRowsPerGroup ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() % kRowsPerGroup != 0)
        return QModelIndex();
    const TGroup& g = groups[static_cast<size_t>(parent.row() / kRowsPerGroup)];
    return row < ChildCount(g) ? createIndex(row, column, g.id) : QModelIndex();
}

// A child's parent is always column 0 of its group row.
QModelIndex TResultsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    const int g = GroupPosition(child.internalId());
    return g < 0 ? QModelIndex() : createIndex(g * kRowsPerGroup, 0, quintptr(0));
}

// Only column 0 of a group row has children; footers and data rows have none.
int TResultsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return GroupCount() * kRowsPerGroup;
    if (parent.column() != 0 || parent.internalId() != 0 || parent.row() % kRowsPerGroup != 0)
        return 0;
    const int g = parent.row() / kRowsPerGroup;
    return g < GroupCount() ? ChildCount(groups[static_cast<size_t>(g)]) : 0;
}

int TResultsModel::columnCount(const QModelIndex&) const {
    return colResultsCount;
}

// Dispatches by row kind: child rows are data rows or sub-group heads and footers, top-level rows
// are group rows or footers.
QVariant TResultsModel::data(const QModelIndex& index, int role) const {
    if (!table || !index.isValid() || index.model() != this)
        return QVariant();
    if (index.internalId() != 0) {
        const int g = GroupPosition(index.internalId());
        if (g < 0)
            return QVariant();
        const TGroup& group = groups[static_cast<size_t>(g)];
        const TChild child = ChildAt(group, index.row());
        if (child.kind != rkData)
            return SubGroupData(group, child, index.column(), role);
        return DataRowData(group, index.row(), index.column(), role);
    }
    const int g = index.row() / kRowsPerGroup;
    if (g >= GroupCount())
        return QVariant();
    if (index.row() % kRowsPerGroup == 0)
        return GroupRowData(groups[static_cast<size_t>(g)], index.column(), role);
    return FooterRowData(g, index.column(), role);
}

// Each column reads its own field of the table row; RecIdRole and RawValueRole give callers the
// RecId and the unformatted value.
QVariant TResultsModel::DataRowData(const TGroup& group, int position, int column, int role) const {
    const int row = ChildAt(group, position).value;
    if (row < 0)
        return QVariant();
    const int field = FieldIndexOf(ResultsColumn(column).field);
    switch (role) {
    case Qt::DisplayRole:
        return table->TextValue(row, field);
    case RawValueRole:
        return table->Value(row, field);
    case RowKindRole:
        return rkData;
    case RecIdRole:
        return TMemTable::RecIdOf(row);
    case Qt::ToolTipRole:
        // The engine column is left out; a text over 1500 characters is cut and ends with an
        // ellipsis.
        if (IsTextColumn(column) && column != colEngine) {
            const QString text = table->TextValue(row, field);
            return text.size() > kToolTipChars ? text.left(kToolTipChars) + u'…' : text;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return IsTextColumn(column) ? QVariant(Qt::AlignLeft | Qt::AlignTop)
                                    : QVariant(Qt::AlignRight | Qt::AlignTop);
    case Qt::DecorationRole:
        if (column == colEngine)
            return EngineIcon(EngineOf(table->TextValue(row, field)));
        return QVariant();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        // A greyed row overrides only the text colour; a failed response cell keeps its
        // background.
        if (role == Qt::ForegroundRole && greyedRows && greyedRows(TMemTable::RecIdOf(row)))
            return QPalette().color(QPalette::Disabled, QPalette::Text);
        // A failed page's response cell: 0x009A9AFE with dark text, as the grid always showed it.
        if (column == colResponse &&
            IsFailedResponse(table->IntValue(row, FieldIndexOf(TResultField::RespCode))))
            return role == Qt::BackgroundRole ? QColor(254, 154, 154) : QColor(Qt::black);
        return QVariant();
    default:
        return QVariant();
    }
}

// Only the first column carries the engine's name and picture; the other cells of a group row are
// empty.
QVariant TResultsModel::GroupRowData(const TGroup& group, int column, int role) const {
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(group.engine) : QVariant();
    case RawValueRole:
        return column == 0 ? QVariant(group.engine) : QVariant();
    case RowKindRole:
        return rkGroup;
    case Qt::DecorationRole:
        if (column == 0)
            return EngineIcon(EngineOf(group.engine));
        return QVariant();
    default:
        return QVariant();
    }
}

// Looks up the averages line by engine; should two lines match, the later one is used. Columns
// without an average show an empty cell.
QVariant TResultsModel::FooterRowData(int group, int column, int role) const {
    const TGroup& g = groups[static_cast<size_t>(group)];
    const int averaged = ResultsColumn(column).averaged;
    std::optional<double> value;
    if (averaged >= 0) {
        for (const TAverageLine& line : averages.groups) {
            if (line.engine == g.engine)
                value = line.values[static_cast<size_t>(averaged)];
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return GroupFooterCaption(g.engine);
        return FormatAverage(value);
    case RawValueRole:
        return value ? QVariant(*value) : QVariant();
    case RowKindRole:
        return rkGroupFooter;
    default:
        return QVariant();
    }
}

// The binary search relies on each engine's sub-group lines being sorted by page text.
QVariant TResultsModel::SubGroupData(const TGroup& group, const TChild& child, int column, int role) const {
    // Found by text: while a flush inserts rows, the averages still describe the sub-groups
    // that were there before it.
    const QString& content = group.subs[static_cast<size_t>(child.value)].content;
    const TAverageLine* line = nullptr;
    for (const TAverageLine& g : averages.groups) {
        if (g.engine != group.engine)
            continue;
        const auto sub =
            std::lower_bound(g.subGroups.begin(), g.subGroups.end(), content,
                             [](const TAverageLine& a, const QString& c) { return a.content < c; });
        if (sub != g.subGroups.end() && sub->content == content)
            line = &*sub;
    }
    // The kind is returned even before the averages know a new sub-group, so the delegate can
    // still size its head and footer rows.
    if (role == RowKindRole)
        return child.kind;
    if (!line)
        return QVariant();
    const int averaged = ResultsColumn(column).averaged;
    // A head row shows only the label naming its page text, in column 0.
    if (child.kind == rkSubGroup) {
        if (role == Qt::DisplayRole && column == 0)
            return SubGroupLabel(QStringLiteral("Content"), line->content);
        return QVariant();
    }
    const std::optional<double> value =
        averaged >= 0 ? line->values[static_cast<size_t>(averaged)] : std::optional<double>();
    if (role == Qt::DisplayRole)
        return column == 0 ? SubGroupLabel(GroupFooterCaption(group.engine), line->content)
                           : FormatAverage(value);
    if (role == RawValueRole)
        return value ? QVariant(*value) : QVariant();
    return QVariant();
}

// Horizontal headers take the column's caption, centred; every other request goes to the base
// class.
QVariant TResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < colResultsCount) {
        if (role == Qt::DisplayRole)
            return ResultsColumn(section).caption;
        if (role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags TResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group and footer rows can be clicked (to fold a group) but not selected or copied.
    return RowKind(index) == rkData ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}
