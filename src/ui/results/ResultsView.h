#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

class TResultsModel;

// The results view `tvWord`: engine groups that fold with a click, a footer under every group
// (it stays when the group is folded), several cells selectable and copyable, and a scroll
// position that holds while rows arrive above it.
class TResultsView final : public QTreeView {
    Q_OBJECT
public:
    explicit TResultsView(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsView)

    // Binds the model, sets the columns' widths, and follows the model's batches.
    void SetResultsModel(TResultsModel* model);
    TResultsModel* ResultsModel() const { return results; }
    // The text of an engine group's row: the engine and its number of results, "Яндекс   (20)".
    QString GroupCaption(const QModelIndex& group) const;

    // The selected data cells as text: cells of one row joined by tabs, rows by line breaks,
    // in display order, without captions.
    QString SelectionText() const;
    void CopySelection() const;

    // RecId of the focused data row, 0 when none.
    qint32 FocusedRecId() const;

signals:
    // The focused data row changed (0: no data row has the focus).
    void focusedRecIdChanged(qint32 recId);
    // A double click on a data cell.
    void dataCellDoubleClicked(const QModelIndex& index);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void DrawGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void FocusFirstRowIfNone();
    void OnAboutToFlush();
    void OnFlushed();
    void OnModelReset();

    TResultsModel* results = nullptr;
    QPersistentModelIndex scrollAnchor;
    qint32 lastFocused = 0;
};
