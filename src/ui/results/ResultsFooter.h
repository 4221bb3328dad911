#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QHeaderView;
class QTreeView;
class TResultsModel;

// The colours of the footers of the results view on `palette`: in a light window the workbook's
// (kFooterColour, light cells, black text), in a dark one shades of its own window and base
// with its text colour, so that no light bar stands in a dark window.
struct TFooterColours {
    QColor band;
    QColor cell;
    QColor cellBorder;
    QColor text;
};
TFooterColours ResultsFooterColours(const QPalette& palette);

// Paints one footer band: the background, the bold caption at the left, and the averages in
// the cells of their columns where `header` lays those out, in the colours of `palette`.
// `xOffset` turns the header's viewport positions into the painter's coordinates. The caption
// stays readable under the columns that have no summary and is cut with an ellipsis before the
// first summary cell.
void PaintResultsFooter(QPainter& painter, const QRect& band, const QHeaderView& header, int xOffset,
                        const QFont& font, const QPalette& palette, const QString& caption,
                        const std::function<QString(int column)>& textOf);

// The grid footer ("  Average Values All SE"): a band under the rows that stays in place
// while they scroll, following the view's columns when they are resized, moved or scrolled.
class TResultsFooterBar final : public QWidget {
    Q_OBJECT
public:
    TResultsFooterBar(QTreeView* view, TResultsModel* model, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsFooterBar)

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTreeView* view;
    TResultsModel* model;
};
