#pragma once

#include "platform/threads/FlushBatcher.h"
#include "run/Averages.h"
#include "run/ResultsLayout.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class TMemTable;

// The results view's model over the rows that the result table's filter lets through (the
// active tab): one top-level group row per engine followed by that group's footer row; the
// group's children (its data rows, and the sub-groups' heads and footers while grouped by
// "Content") are the group row's children. Where each row stands is TResultsLayout's
// (results/), also while rows arrive; this model turns it into indexes and data. The averages
// come from the one computation that the CSV export uses, so the screen and the file agree on
// which rows count.
//
// The table takes every record at once; new rows reach the view in batches (one flush per
// interval) so that a run of thousands of rows neither flickers nor stalls the window.
class TResultsModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    using TRowKind = TResultsRowKind;
    static constexpr int RawValueRole = Qt::UserRole;    // qint32 / QString; a footer's double
    static constexpr int RowKindRole = Qt::UserRole + 1; // TRowKind as int
    static constexpr int RecIdRole = Qt::UserRole + 2;   // data rows: the table's RecId
    // Group rows: what the engine's results pages show beside their links ("Features"), or none.
    static constexpr int FeaturesRole = Qt::UserRole + 3;
    static constexpr int DefaultFlushMsecs = TFlushBatcher::DefaultMsecs;

    explicit TResultsModel(TMemTable* mainTable, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsModel)

    // The footer text of a value: format "0", a half rounded away from zero (10.5 -> "11").
    static QString FormatAverage(const std::optional<double>& value);
    static QString GroupFooterCaption(const QString& engine);
    static QString GridFooterCaption();

    int GroupCount() const { return layout.GroupCount(); }
    QString GroupEngine(int group) const { return layout.GroupEngine(group); }
    QModelIndex GroupIndex(int group) const;
    QModelIndex GroupFooterIndex(int group) const;
    // The result rows under the engine group row `group` (GroupIndex): what its header counts.
    // Grouped by page text the group's children also hold each sub-group's head and footer,
    // which are no results.
    int GroupResultCount(const QModelIndex& group) const;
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
    bool GroupByContent() const { return layout.ByContent(); }

    // Rows for which `greyed(recId)` holds are drawn in the palette's disabled text colour (the
    // rows left out of the brief); RowLookChanged repaints one after the answer changed.
    void SetGreyedRows(std::function<bool(qint32 recId)> greyed);
    void RowLookChanged(qint32 recId);
    // Why the page of a failed row failed (its "failed" tag), for the row's tool tip.
    void SetFailureReasons(std::function<QString(qint32 recId)> reason);
    // A failed row's tool tip: "Failed: " and the reason, or what is known without one.
    static QString FailedRowToolTip(qint32 respCode, const QString& reason);

    // The marks of the results pages' features: `cited(row)` holds for a result row of the table
    // that its page's AI overview or featured snippet cites (its URL cell is tinted and says so in
    // its tool tip); `groupFeatures(engine)` is what an engine group row shows as its "Features".
    // FeaturesChanged repaints after the features changed.
    void SetFeatureMarks(std::function<bool(int row)> cited,
                         std::function<QString(const QString&)> groupFeatures);
    void FeaturesChanged();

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
    std::function<bool(int)> citedRows;
    std::function<QString(const QString&)> groupFeatures;
    std::function<QString(qint32)> failureReasons;

signals:
    // Around the insertions of one flush, so that the view can keep its scroll position.
    void aboutToFlush();
    void flushed();
    void averagesChanged();

private:
    void OnRowPosted(qint32 recId, bool visible);
    void Rebuild();
    void RefreshAverages();
    // The group of a child index; -1 for a top-level index or a group that has gone.
    int GroupOf(const QModelIndex& index) const;
    QVariant DataRowData(int row, int column, int role) const;
    QVariant GroupRowData(int group, int column, int role) const;
    QVariant FooterRowData(int group, int column, int role) const;
    QVariant SubGroupData(int group, const TResultsLayout::TChild& child, int column, int role) const;

    // The layout's view of the result table.
    class TTableRows final : public IResultsRowSource {
    public:
        explicit TTableRows(const TMemTable* table) : table(table) {}
        QString Engine(int row) const override;
        TTextDigest Content(int row) const override;
        QString Keyword(int row) const override;
        qint32 Num(int row) const override;

    private:
        const TMemTable* table;
    };

    QPointer<TMemTable> table;
    TTableRows tableRows;
    TResultsLayout layout{tableRows};
    std::vector<int> pending; // physical rows posted but not yet shown
    TAverages averages;
    // Sums of the rows shown so far: a flush adds only its own rows to them.
    TAveragesAccumulator accumulator;
    TFlushBatcher flushBatcher{[this] { Flush(); }};
};
