#include "ui/results/ResultsHeader.h"

#include "ui/results/GroupByBox.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPadding = 4;

// The caption broken into lines at its blanks; a word wider than the column ends with an
// ellipsis rather than running into the next header.
QStringList WrapCaption(const QFontMetrics& metrics, const QString& caption, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (line.isEmpty() || metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        lines.append(line);
        line = word;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    for (QString& l : lines)
        l = metrics.elidedText(l, Qt::ElideRight, width);
    return lines;
}

} // namespace

TResultsHeader::TResultsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("tvWordHeader"));
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(false); // no sorting by header: the order is the group's
    // A column made narrower may need another caption line.
    connect(this, &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
}

QStringList TResultsHeader::CaptionLines(int logicalIndex) const {
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    return WrapCaption(fontMetrics(), caption, qMax(1, sectionSize(logicalIndex) - 2 * kPadding));
}

QSize TResultsHeader::sectionSizeFromContents(int logicalIndex) const {
    const QSize base = QHeaderView::sectionSizeFromContents(logicalIndex);
    const int lines = static_cast<int>(CaptionLines(logicalIndex).size());
    return {base.width(), qMax(base.height(), lines * fontMetrics().lineSpacing() + 2 * kPadding)};
}

QSize TResultsHeader::sizeHint() const {
    // Not cached: the height follows the columns' widths.
    int height = fontMetrics().height() + 2 * kPadding;
    for (int section = 0; section < count(); ++section) {
        if (!isSectionHidden(section))
            height = qMax(height, sectionSizeFromContents(section).height());
    }
    return {length(), height};
}

void TResultsHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid() || !model())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text.clear(); // the frame from the style, the caption lines from here
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setClipRect(rect);
    painter->drawText(rect.adjusted(kPadding, kPadding, -kPadding, -kPadding), Qt::AlignCenter,
                      CaptionLines(logicalIndex).join(u'\n'));
    painter->restore();
}

void TResultsHeader::mousePressEvent(QMouseEvent* event) {
    pressedSection = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
    QHeaderView::mousePressEvent(event);
}

void TResultsHeader::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && event->position().y() < 0 &&
        TGroupByBox::CanGroupBy(pressedSection)) {
        const int section = pressedSection;
        pressedSection = -1;
        // End the header's own section move first: the drag takes the mouse from here on.
        QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(),
                            Qt::LeftButton, Qt::NoButton, event->modifiers());
        QHeaderView::mouseReleaseEvent(&release);
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(TGroupByBox::kMimeType), QByteArray::number(section));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}
