#include "ui/results/ResultsView.h"

#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsDelegate.h"
#include "ui/results/ResultsFooter.h"
#include "ui/results/ResultsHeader.h"
#include "ui/results/ResultsModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <tuple>

namespace {

// The width of a column that has none of its own, as the grid has always given them.
constexpr int kDefaultColumnWidth = 64;

} // namespace

TResultsView::TResultsView(QWidget* parent) : QTreeView(parent) {
    setObjectName(QStringLiteral("tvWord"));
    // Groups fold by a click on their row; data rows need their whole first column for the
    // engine's picture and name.
    setRootIsDecorated(false);
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    setAlternatingRowColors(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new TResultsDelegate(this));
    setHeader(new TResultsHeader(this));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(true);
    // A row's height follows the widths of its columns.
    connect(header(), &QHeaderView::sectionResized, this, [this] { scheduleDelayedItemsLayout(); });
}

void TResultsView::SetResultsModel(TResultsModel* model) {
    results = model;
    setModel(model);
    for (int c = 0; c < kResultsColumnCount; ++c) {
        const int width = ResultsColumn(c).width;
        header()->resizeSection(c, width > 0 ? width : kDefaultColumnWidth);
    }
    // The engine's picture and full name fit, also where the system font is wider than Tahoma.
    const int engineWidth = fontMetrics().horizontalAdvance(QStringLiteral("Яндекс")) + 16 + 16;
    header()->resizeSection(ColumnIndex(TResultsColumn::Engine),
                            qMax(ResultsColumn(ColumnIndex(TResultsColumn::Engine)).width, engineWidth));
    connect(model, &TResultsModel::aboutToFlush, this, &TResultsView::OnAboutToFlush);
    connect(model, &TResultsModel::flushed, this, &TResultsView::OnFlushed);
    connect(model, &QAbstractItemModel::modelReset, this, &TResultsView::OnModelReset);
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // A new engine group opens unfolded.
                if (!parent.isValid()) {
                    for (int row = first; row <= last; ++row) {
                        const QModelIndex index = results->index(row, 0);
                        if (results->RowKind(index) == TResultsRowKind::Group)
                            expand(index);
                    }
                }
            });
    OnModelReset();
}

void TResultsView::OnModelReset() {
    scrollAnchor = QPersistentModelIndex();
    expandAll();
    FocusFirstRowIfNone();
    // A reset loses the focus without telling anyone; the tag grid has to hear of it.
    const qint32 focused = FocusedRecId();
    if (focused != lastFocused) {
        lastFocused = focused;
        emit focusedRecIdChanged(focused);
    }
}

void TResultsView::OnAboutToFlush() {
    // Rows inserted above the first visible one would push the content down; remember that
    // row so the view can keep it at the top. At the very top the view simply stays there.
    scrollAnchor = verticalScrollBar()->value() > 0 ? QPersistentModelIndex(indexAt(QPoint(1, 1)))
                                                    : QPersistentModelIndex();
}

void TResultsView::OnFlushed() {
    if (scrollAnchor.isValid())
        scrollTo(scrollAnchor, QAbstractItemView::PositionAtTop);
    scrollAnchor = QPersistentModelIndex();
    FocusFirstRowIfNone();
}

void TResultsView::FocusFirstRowIfNone() {
    if (!results || currentIndex().isValid())
        return;
    for (int g = 0; g < results->GroupCount(); ++g) {
        const QModelIndex group = results->GroupIndex(g);
        if (results->rowCount(group) > 0) {
            // Focus without selecting or scrolling: the user has not chosen anything yet.
            selectionModel()->setCurrentIndex(results->index(0, 0, group), QItemSelectionModel::NoUpdate);
            return;
        }
    }
}

qint32 TResultsView::FocusedRecId() const {
    return results ? results->RecIdOf(currentIndex()) : 0;
}

void TResultsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    const qint32 focused = FocusedRecId();
    if (focused != lastFocused) {
        lastFocused = focused;
        emit focusedRecIdChanged(focused);
    }
}

QString TResultsView::SelectionText() const {
    if (!results)
        return QString();
    QModelIndexList cells;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (results->RowKind(index) == TResultsRowKind::Data && !header()->isSectionHidden(index.column()))
            cells.append(index);
    }
    const auto key = [this](const QModelIndex& i) {
        return std::make_tuple(i.parent().row(), i.row(), header()->visualIndex(i.column()));
    };
    std::sort(cells.begin(), cells.end(),
              [&key](const QModelIndex& a, const QModelIndex& b) { return key(a) < key(b); });
    QString text;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            const bool sameRow =
                cells[i].row() == cells[i - 1].row() && cells[i].parent() == cells[i - 1].parent();
            text += sameRow ? u'\t' : u'\n';
        }
        text += cells[i].data(Qt::DisplayRole).toString();
    }
    return text;
}

void TResultsView::CopySelection() const {
    const QString text = SelectionText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TResultsView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TResultsView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (results && index.isValid() && event->button() == Qt::LeftButton &&
        results->RowKind(index) == TResultsRowKind::Group) {
        const QModelIndex group = index.siblingAtColumn(0);
        setExpanded(group, !isExpanded(group));
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (results && index.isValid() && event->button() == Qt::LeftButton &&
        results->RowKind(index) == TResultsRowKind::Data) {
        event->accept();
        emit dataCellDoubleClicked(index);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void TResultsView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const TResultsModel::TRowKind kind = results ? results->RowKind(index) : TResultsRowKind::Data;
    if (kind == TResultsRowKind::GroupFooter || kind == TResultsRowKind::SubGroupFooter) {
        const QRect band(0, option.rect.top(), viewport()->width(), option.rect.height());
        const QModelIndex footer = index.siblingAtColumn(0);
        PaintResultsFooter(*painter, band.adjusted(0, 1, 0, -1), *header(), 0, font(), palette(),
                           footer.data(Qt::DisplayRole).toString(), [&footer](int column) {
                               return footer.siblingAtColumn(column).data(Qt::DisplayRole).toString();
                           });
        return;
    }
    if (kind == TResultsRowKind::Group) {
        DrawGroupRow(painter, option, index);
        return;
    }
    if (kind == TResultsRowKind::SubGroup) {
        // The head of a page-text sub-group: its text on the group row's colour, indented.
        const QRect band(0, option.rect.top(), viewport()->width(), option.rect.height());
        painter->save();
        painter->fillRect(band, palette().color(QPalette::Button));
        QFont bold(font());
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(palette().color(QPalette::Text));
        painter->drawText(band.adjusted(28, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.siblingAtColumn(0).data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    QTreeView::drawRow(painter, option, index);
}

QString TResultsView::GroupCaption(const QModelIndex& group) const {
    return group.siblingAtColumn(0).data(Qt::DisplayRole).toString() +
           QStringLiteral("   (%1)").arg(results->GroupResultCount(group.siblingAtColumn(0)));
}

void TResultsView::DrawGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QModelIndex group = index.siblingAtColumn(0);
    const QRect band(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->save();
    painter->fillRect(band, palette().color(QPalette::Button).lighter(115));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(band.bottomLeft(), band.bottomRight());

    // The fold arrow, then the engine's picture, name and number of rows.
    const int mid = band.center().y();
    QPolygon arrow;
    if (isExpanded(group))
        arrow << QPoint(8, mid - 2) << QPoint(16, mid - 2) << QPoint(12, mid + 3);
    else
        arrow << QPoint(10, mid - 4) << QPoint(15, mid) << QPoint(10, mid + 4);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::Text));
    painter->drawPolygon(arrow);

    int x = 22;
    const QIcon icon = group.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        icon.paint(painter, QRect(x, mid - 8, 16, 16));
        x += 22;
    }
    QFont bold(font());
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(palette().color(QPalette::Text));
    const QString text = GroupCaption(group);
    QRect drawn;
    painter->drawText(QRect(x, band.top(), band.width() - x, band.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      text, &drawn);
    // The engine's features ("All" tab), after the caption in the normal weight.
    const QString features = group.data(TResultsModel::FeaturesRole).toString();
    if (!features.isEmpty()) {
        painter->setFont(font());
        const int left = drawn.right() + 24;
        painter->drawText(QRect(left, band.top(), band.width() - left, band.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, features);
    }
    painter->restore();
}
