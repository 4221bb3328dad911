#include "ui/semantic/SemanticGridView.h"

#include "ui/look/GridLook.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>

TSemanticGridView::TSemanticGridView(QWidget* parent) : QTableView(parent) {
    // Equal rows keep a dictionary of thousands of words quick to show and to sort.
    SetUpListGrid(*this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Narrow columns wrap their captions rather than cut them.
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSortIndicatorShown(true);
    // No order until the user clicks a header: the rows keep the service's order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
}

QString TSemanticGridView::EmptyText() {
    return tr("<Нет данных>");
}

void TSemanticGridView::SetColumnWidths(const QVector<int>& widths) {
    designWidths = widths;
    for (int c = 0; c < widths.size(); ++c)
        setColumnHidden(c, widths[c] <= 0);
    StretchColumns();
}

void TSemanticGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    StretchColumns();
}

void TSemanticGridView::StretchColumns() {
    int total = 0;
    for (int w : designWidths)
        total += qMax(0, w);
    const int available = viewport()->width();
    if (total <= 0 || available <= 0)
        return;
    int used = 0;
    int last = -1;
    for (int c = 0; c < designWidths.size(); ++c) {
        if (designWidths[c] <= 0)
            continue;
        const int w = designWidths[c] * available / total;
        horizontalHeader()->resizeSection(c, w);
        used += w;
        last = c;
    }
    // Rounding leftovers go to the last column, so the columns fill the width exactly.
    if (last >= 0)
        horizontalHeader()->resizeSection(last, horizontalHeader()->sectionSize(last) + available - used);
    FitHeaderHeight();
}

void TSemanticGridView::FitHeaderHeight() {
    QHeaderView* header = horizontalHeader();
    if (!model())
        return;
    // The style's own margins around a caption, and room for the sort arrow.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 12;
    const QFontMetrics metrics(header->font());
    int lines = 1;
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const QString caption = model()->headerData(c, Qt::Horizontal).toString();
        const QRect box = metrics.boundingRect(QRect(0, 0, qMax(1, header->sectionSize(c) - margin), 1000),
                                               Qt::AlignCenter | Qt::TextWordWrap, caption);
        lines = qMax(lines, qMax(1, box.height() / metrics.lineSpacing()));
    }
    header->setFixedHeight(metrics.lineSpacing() * lines + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) +
                           4);
}

void TSemanticGridView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(4, 8, -4, 0), Qt::AlignHCenter | Qt::AlignTop, EmptyText());
}

TSemanticSortModel::TSemanticSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(Qt::DisplayRole);
    setSortCaseSensitivity(Qt::CaseSensitive);
}

void TSemanticSortModel::SetHeaderHint(int column, const QString& hint) {
    hints.insert(column, hint);
}

QVariant TSemanticSortModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        const auto it = hints.constFind(section);
        return it == hints.constEnd() ? QVariant() : QVariant(it.value());
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}
