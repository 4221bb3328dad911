#pragma once

#include <QStyledItemDelegate>

// Paints the data cells of the results view: texts wrap over the row's three lines and end
// with an ellipsis, and a failed page's response cell keeps its colour even when selected.
// Row heights are fixed per kind of row, so that scrolling through thousands of rows never
// measures a page text.
class TResultsDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TResultsDelegate(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsDelegate)

    // Height of a data row: three lines of the view's font.
    static int DataRowHeight(const QFontMetrics& metrics);
    // Height of a group row and of a footer.
    static int BandHeight(const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
