/*
 * Builds the Queries dialog: an intent filter above a sortable table holding one row per query row
 * that the `rows` callback gives. Each cell carries display text and a raw value in kRawRole, and
 * one QSortFilterProxyModel both sorts and filters on that role, so numbers sort as numbers and
 * the filter matches an intent's keyword rather than its translated caption. Recompute refills the
 * source model and then reapplies the filter, which also updates the row count in the status line.
 */
#include "ui/advice/QueriesWindow.h"

#include "collect/Engines.h"
#include "platform/system/Translations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The role that holds a cell's raw value: the number a column sorts by, the intent's keyword
// the filter compares.
constexpr int kRawRole = Qt::UserRole + 1;

// Column order of the model; Count is the number of columns and must stay last, and the header
// labels in the constructor follow this order.
enum TColumn : int {
    Phrase,
    Engine,
    Pages,
    Commercial,
    Share,
    Commerciality,
    Ads,
    Intent,
    Overlap,
    Geo,
    Count
};

// Shows a caption while sorting and filtering use `raw`, for example a translated intent shown
// with its keyword stored.
QStandardItem* TextCell(const QString& shown, const QString& raw) {
    auto* item = new QStandardItem(shown);
    item->setEditable(false);
    item->setData(raw, kRawRole);
    return item;
}

// A right-aligned read-only cell that the proxy sorts by the double in kRawRole, not by its shown
// text.
QStandardItem* NumberCell(const std::optional<double>& value, const QString& shown) {
    auto* item = new QStandardItem(shown);
    item->setEditable(false);
    item->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    // An empty cell sorts below every number.
    item->setData(value ? *value : -1.0, kRawRole);
    return item;
}

} // namespace

TQueriesForm::TQueriesForm(std::function<QList<TQueryRow>()> rowsOfRun, QWidget* parent)
    : QDialog(parent), rows(std::move(rowsOfRun)) {
    setObjectName(QStringLiteral("frmQueries"));
    setWindowTitle(tr("Queries"));
    setSizeGripEnabled(true);
    resize(980, 520);

    // Each item's data is the raw keyword the filter matches: empty for every row, one of the five
    // intents, or "-" for rows whose intent is empty.
    intentCombo = new QComboBox;
    intentCombo->setObjectName(QStringLiteral("cbQueryIntent"));
    intentCombo->addItem(tr("Every intent"), QString());
    for (const char* intent : {"informational", "commercial", "transactional", "navigational", "local"})
        intentCombo->addItem(QueryWordCaption(QString::fromLatin1(intent)), QString::fromLatin1(intent));
    intentCombo->addItem(tr("No intent (too few pages)"), QStringLiteral("-"));
    status = new QLabel;
    status->setObjectName(QStringLiteral("lblQueriesStatus"));
    status->setWordWrap(true);

    model = new QStandardItemModel(0, Count, this);
    model->setHorizontalHeaderLabels({tr("Phrase"), tr("Engine"), tr("Pages"), tr("Commercial pages"),
                                      tr("Commercial share, %"), tr("Commerciality"), tr("Ads"), tr("Intent"),
                                      tr("Overlap of regions"), tr("Region dependence")});
    proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(model);
    // Sorting and filtering both use kRawRole, and the filter looks only at the intent column.
    proxy->setSortRole(kRawRole);
    proxy->setFilterRole(kRawRole);
    proxy->setFilterKeyColumn(Intent);
    proxy->setSortLocaleAware(true);
    table = new QTableView;
    table->setObjectName(QStringLiteral("tvQueries"));
    table->setModel(proxy);
    table->setSortingEnabled(true);
    table->sortByColumn(-1, Qt::AscendingOrder); // the run's own order until a header is clicked
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(Phrase, 200);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("Intent:")));
    filterRow->addWidget(intentCombo);
    filterRow->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(filterRow);
    column->addWidget(status);
    column->addWidget(table, 1);

    connect(intentCombo, &QComboBox::currentIndexChanged, this, &TQueriesForm::ApplyFilter);
    Recompute();
}

// Turns the chosen keyword into an anchored pattern: no pattern keeps every row, "^$" keeps rows
// with an empty intent, and "^commercial$" keeps only an exact match, so a raw value that merely
// contains the keyword does not pass.
void TQueriesForm::ApplyFilter() {
    const QString intent = intentCombo->currentData().toString();
    if (intent.isEmpty())
        proxy->setFilterRegularExpression(QString());
    else if (intent == u"-")
        proxy->setFilterRegularExpression(QStringLiteral("^$"));
    else
        proxy->setFilterRegularExpression(QStringLiteral("^%1$").arg(intent));
    // Counts rows after the filter against all rows, e.g. "12 of 40 rows".
    status->setText(tr("%1 of %2 rows").arg(proxy->rowCount()).arg(model->rowCount()));
}

// Drops every row and rebuilds from the callback; the proxy re-sorts the new rows by whatever
// column the user last clicked.
void TQueriesForm::Recompute() {
    model->removeRows(0, model->rowCount());
    for (const TQueryRow& row : rows()) {
        const TQueryFigures& f = row.figures;
        // A missing count becomes an empty cell that sorts as -1; a present one is shown with no
        // decimals.
        const auto number = [](const std::optional<int>& v) {
            return NumberCell(v ? std::optional<double>(*v) : std::nullopt,
                              v ? ShownNumber(*v, 0) : QString());
        };
        model->appendRow({
            TextCell(row.keyword, row.keyword),
            TextCell(EngineCaption(EngineGroupName(row.engine, row.region)),
                     EngineGroupName(row.engine, row.region)),
            number(f.pages),
            number(f.commercialPages),
            number(f.share),
            TextCell(QueryWordCaption(f.commerciality), f.commerciality),
            number(f.ads),
            TextCell(QueryWordCaption(f.intent), f.intent),
            NumberCell(row.overlap, row.overlap ? ShownNumber(*row.overlap, 2) : QString()),
            TextCell(QueryWordCaption(row.geo), row.geo),
        });
    }
    // Reapplied so the status line counts the new rows under the intent already chosen.
    ApplyFilter();
}
