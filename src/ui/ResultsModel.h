#pragma once

#include "platform/FlushBatcher.h"
#include "results/Averages.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class TMemTable;

// The results view's model over the rows that the result table's filter lets through (the
// active tab): one top-level group row per engine ("Яндекс" before "Google") followed by that
// group's footer row; the data rows are the group row's children, sorted by "keyword" and,
// within one phrase, by position ("num" ascending; equal positions in arrival order), also
// while rows arrive. The averages come from the one computation that the
// CSV export uses, so the screen and the file agree on which rows count.
//
// The table takes every record at once; new rows reach the view in batches (one flush per
// interval) so that a run of thousands of rows neither flickers nor stalls the window.
class TResultsModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    // rkSubGroup and rkSubGroupFooter: the head and the footer of a page-text sub-group, children
    // of an engine group beside its data rows, while the view groups by "Content".
    enum TRowKind : int { rkData, rkGroup, rkGroupFooter, rkSubGroup, rkSubGroupFooter };
    static constexpr int RawValueRole = Qt::UserRole;    // qint32 / QString; a footer's double
    static constexpr int RowKindRole = Qt::UserRole + 1; // TRowKind
    static constexpr int RecIdRole = Qt::UserRole + 2;   // data rows: the table's RecId
    static constexpr int DefaultFlushMsecs = TFlushBatcher::DefaultMsecs;

    explicit TResultsModel(TMemTable* dxmdtMain, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsModel)

    // The footer text of a value: format "0", a half rounded away from zero (10.5 -> "11").
    static QString FormatAverage(const std::optional<double>& value);
    static QString GroupFooterCaption(const QString& engine);
    static QString GridFooterCaption();

    int GroupCount() const { return static_cast<int>(groups.size()); }
    QString GroupEngine(int group) const;
    QModelIndex GroupIndex(int group) const;
    QModelIndex GroupFooterIndex(int group) const;
    // The averages of the rows the view shows (groups and grid footer).
    const TAverages& Averages() const { return averages; }
    // The grid footer's text under `column` (empty for a column without summary).
    QString GridFooterText(int column) const;

    TRowKind RowKind(const QModelIndex& index) const;
    qint32 RecIdOf(const QModelIndex& index) const;
    // The data index of a RecId in `column`, invalid when the row is not shown (yet).
    QModelIndex IndexOfRecId(qint32 recId, int column = 0) const;

    // Groups each engine group's rows by page text ("Content"), with a footer per sub-group, or
    // stops (a reset). While grouped, a flush inserts each new row into its sub-group, or a new
    // sub-group (head, row, footer) where its text sorts, so the view keeps its place.
    void SetGroupByContent(bool on);
    bool GroupByContent() const { return byContent; }

    // Rows for which `greyed(recId)` holds are drawn in the palette's disabled text colour (the
    // rows left out of the brief); RowLookChanged repaints one after the answer changed.
    void SetGreyedRows(std::function<bool(qint32 recId)> greyed);
    void RowLookChanged(qint32 recId);

    // Hands rows still waiting to the view now.
    void Flush();
    void SetFlushInterval(int msecs) { flushBatcher.SetInterval(msecs); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::function<bool(qint32)> greyedRows;

signals:
    // Around the insertions of one flush, so that the view can keep its scroll position.
    void aboutToFlush();
    void flushed();
    void averagesChanged();

private:
    // One child of an engine group.
    struct TChild {
        TRowKind kind;
        int value; // rkData: the physical row; otherwise the sub-group's index in `subs`
    };
    // The rows of one page text while grouped by "Content".
    struct TSubGroup {
        QString content;
        std::vector<int> rows; // physical table rows in display order
    };
    struct TGroup {
        quintptr id; // stable while the group exists; the internal id of its data rows
        QString engine;
        std::vector<int> rows; // not grouped: physical table rows in display order
        // Grouped by page text: the sub-groups in ascending order of their text (as the
        // averages order them), and the child position of each one's head; a sub-group's
        // children are its head, its rows and its footer.
        std::vector<TSubGroup> subs;
        std::vector<int> subStart;
    };
    int ChildCount(const TGroup& group) const;
    TChild ChildAt(const TGroup& group, int position) const;
    void BuildSubGroups(TGroup& group) const;
    static void RenumberSubGroups(TGroup& group, size_t from);
    void InsertGroupedRows(int group, std::vector<int> newRows);
    QVariant SubGroupData(const TGroup& group, const TChild& child, int column, int role) const;

    void OnRowPosted(qint32 recId, bool visible);
    void Rebuild();
    int GroupPosition(quintptr id) const;
    // Where a group of `engine` is or would go.
    int GroupSlot(const QString& engine) const;
    int EnsureGroup(const QString& engine);
    void InsertRows(int group, std::vector<int> newRows);
    bool RowLess(int a, int b) const;
    void RefreshAverages();
    QVariant DataRowData(const TGroup& group, int position, int column, int role) const;
    QVariant GroupRowData(const TGroup& group, int column, int role) const;
    QVariant FooterRowData(int group, int column, int role) const;

    QPointer<TMemTable> table;
    std::vector<TGroup> groups;
    quintptr nextGroupId = 1;
    std::vector<int> pending; // physical rows posted but not yet shown
    TAverages averages;
    // Sums of the rows shown so far: a flush adds only its own rows to them.
    TAveragesAccumulator accumulator;
    TFlushBatcher flushBatcher{[this] { Flush(); }};
    bool byContent = false;
};
