#include "ui/results/ResultsFooter.h"

#include "run/ResultColours.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsDelegate.h"
#include "ui/results/ResultsModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

TFooterColours ResultsFooterColours(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    if (window.lightness() >= 128)
        return {QColor(QRgb(kFooterColour)), QColor(246, 247, 251), QColor(186, 190, 204), Qt::black};
    return {window.lighter(130), palette.color(QPalette::Base), palette.color(QPalette::Mid),
            palette.color(QPalette::Text)};
}

void PaintResultsFooter(QPainter& painter, const QRect& band, const QHeaderView& header, int xOffset,
                        const QFont& font, const QPalette& palette, const QString& caption,
                        const std::function<QString(int column)>& textOf) {
    const TFooterColours colours = ResultsFooterColours(palette);
    painter.save();
    painter.setClipRect(band);
    painter.fillRect(band, colours.band);

    // The summary cells first, to know where the caption has to stop.
    int captionRight = band.right();
    QFont valueFont(font);
    valueFont.setBold(false);
    painter.setFont(valueFont);
    for (int column = 0; column < kResultsColumnCount; ++column) {
        if (ResultsColumn(column).averaged < 0 || header.isSectionHidden(column))
            continue;
        const int left = xOffset + header.sectionViewportPosition(column);
        const QRect cell(left + 1, band.top() + 2, header.sectionSize(column) - 2, band.height() - 4);
        if (cell.right() < band.left() || cell.left() > band.right())
            continue;
        captionRight = qMin(captionRight, cell.left() - 4);
        painter.setPen(colours.cellBorder);
        painter.setBrush(colours.cell);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(colours.text);
        painter.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, textOf(column));
    }

    QFont bold(font);
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(colours.text);
    const QRect captionRect(band.left(), band.top(), qMax(0, captionRight - band.left()), band.height());
    const QString shown =
        QFontMetrics(bold).elidedText(caption, Qt::ElideRight, captionRect.width() - 2, Qt::TextSingleLine);
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

TResultsFooterBar::TResultsFooterBar(QTreeView* resultsView, TResultsModel* resultsModel, QWidget* parent)
    : QWidget(parent), view(resultsView), model(resultsModel) {
    setObjectName(QStringLiteral("tvWordFooter"));
    const auto repaint = [this] { update(); };
    QHeaderView* header = view->header();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(model, &TResultsModel::averagesChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
}

QSize TResultsFooterBar::sizeHint() const {
    return {100, TResultsDelegate::BandHeight(QFontMetrics(view->font())) + 2};
}

void TResultsFooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // Line the band up with the view's cells, whatever frame and margins lie between.
    const QWidget* viewport = view->viewport();
    const int xOffset = viewport->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    const QRect band(xOffset, 1, viewport->width(), height() - 1);
    PaintResultsFooter(painter, band, *view->header(), xOffset, view->font(), view->palette(),
                       TResultsModel::GridFooterCaption(),
                       [this](int column) { return model->GridFooterText(column); });
}
