#include "ui/results/ResultsDelegate.h"

#include "ui/results/ResultsModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

namespace {

// More than three lines of the widest column ever hold; laying out a whole page text for every
// painted cell would make scrolling crawl.
constexpr int kMaxPaintedChars = 1200;
constexpr int kMaxLines = 3;
// Three lines of the widest column hold fewer characters than this.
constexpr int kMeasuredChars = 400;
// The cell's text margins and its picture's room, which the text cannot use.
constexpr int kCellMargins = 8;

} // namespace

TResultsDelegate::TResultsDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int TResultsDelegate::DataRowHeight(const QFontMetrics& metrics, int lines) {
    return metrics.lineSpacing() * qBound(1, lines, kMaxLines) + 6;
}

int TResultsDelegate::LinesFor(const QString& text, const QFontMetrics& metrics, int width) {
    if (text.isEmpty() || width <= 0)
        return 1;
    // Each line break starts a line; each line takes as many as its width needs. Word wrapping
    // may need a little more than the width alone says, which the ellipsis covers.
    int lines = 0;
    const QStringView shown = QStringView(text).left(kMeasuredChars);
    for (const QStringView line : shown.split(u'\n')) {
        const int advance = metrics.horizontalAdvance(line.toString());
        lines += qMax(1, (advance + width - 1) / width);
        if (lines >= kMaxLines)
            return kMaxLines;
    }
    return qBound(1, lines, kMaxLines);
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
    const int width = option.rect.width() > 0 ? option.rect.width() : 100;
    if (kind != TResultsRowKind::Data)
        return {width, BandHeight(option.fontMetrics)};
    // The view asks every column of a row; the row takes the tallest answer.
    const auto* view = qobject_cast<const QTreeView*>(parent());
    const int column = view ? view->header()->sectionSize(index.column()) - kCellMargins : width;
    QString text = index.data(Qt::DisplayRole).toString();
    text.remove(u'\r');
    return {width, DataRowHeight(option.fontMetrics, LinesFor(text, option.fontMetrics, column))};
}
