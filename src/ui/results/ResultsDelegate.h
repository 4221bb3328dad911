#pragma once

#include <QStyledItemDelegate>

// Paints the data cells of the results view: texts wrap over at most three lines and end
// with an ellipsis, and a failed page's response cell keeps its colour even when selected.
// A data row is as many lines tall (one to three) as its longest cell needs at its column's
// width; the estimate measures at most the first kMeasuredChars of a text, so that scrolling
// through thousands of rows never lays out a page text.
class TResultsDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TResultsDelegate(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsDelegate)

    // Height of a data row of `lines` lines (1 to 3) of the view's font.
    static int DataRowHeight(const QFontMetrics& metrics, int lines = 3);
    // The lines (1 to 3) that `text` takes in a cell `width` pixels wide.
    static int LinesFor(const QString& text, const QFontMetrics& metrics, int width);
    // Height of a group row and of a footer.
    static int BandHeight(const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
