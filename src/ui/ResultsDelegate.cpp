#include "ui/ResultsDelegate.h"

#include "ui/ResultsModel.h"

#include <QPainter>

namespace {

// More than three lines of the widest column ever hold; laying out a whole page text for every
// painted cell would make scrolling crawl.
constexpr int kMaxPaintedChars = 1200;

} // namespace

TResultsDelegate::TResultsDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int TResultsDelegate::DataRowHeight(const QFontMetrics& metrics) {
    return metrics.lineSpacing() * 3 + 6;
}

int TResultsDelegate::BandHeight(const QFontMetrics& metrics) {
    return metrics.lineSpacing() + 10;
}

void TResultsDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The engine's picture stands at the top left, beside the first line of its name.
    option->decorationAlignment = Qt::AlignLeft | Qt::AlignTop;
    if (option->text.size() > kMaxPaintedChars)
        option->text.truncate(kMaxPaintedChars);
    // Page texts carry CR LF; the line feed alone breaks the line when painted.
    option->text.remove(u'\r');
}

void TResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (index.data(Qt::BackgroundRole).isValid()) {
        QStyleOptionViewItem marked(option);
        marked.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, marked, index);
        if (option.state & QStyle::State_Selected) {
            // Still show the selection, as a frame around the marked cell.
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize TResultsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto kind = static_cast<TResultsRowKind>(index.data(TResultsModel::RowKindRole).toInt());
    const int height =
        kind == TResultsRowKind::Data ? DataRowHeight(option.fontMetrics) : BandHeight(option.fontMetrics);
    return {option.rect.width() > 0 ? option.rect.width() : 100, height};
}
