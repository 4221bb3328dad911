/*
 * Shows a table of terms for the phrase of the active tab: per engine, one row per term with its
 * counts, share and quartiles, the count on one's own page and a coloured verdict, filterable by
 * the zone a term is used in. Refresh recomputes the terms from the controller's tables, own
 * pages, left-out rows and term counts, keeping only the sets of the phrase; Fill then writes them
 * through FillTermsTable under the chosen zone and sets the caption. Run changes reach Refresh
 * through FollowPhraseChanges and a single-shot timer, so a burst of changes costs one refresh,
 * while a zone change only refills from terms already held.
 */
#include "ui/advice/TermsPanel.h"

#include "advice/BriefTables.h"
#include "advice/TermsTables.h"
#include "collect/Engines.h"
#include "control/RunController.h"
#include "platform/system/Translations.h"
#include "run/TabFilter.h"
#include "ui/advice/BriefPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Must equal the number of captions in TermColumns; FillTermsTable resets the header whenever a
// table's column count differs.
constexpr int kTermColumnCount = 14;

QStringList TermColumns() {
    return {TTermsPanel::tr("engine"),    TTermsPanel::tr("term"),        TTermsPanel::tr("forms"),
            TTermsPanel::tr("pages"),     TTermsPanel::tr("share"),       TTermsPanel::tr("total"),
            TTermsPanel::tr("Q1"),        TTermsPanel::tr("median"),      TTermsPanel::tr("Q3"),
            TTermsPanel::tr("in titles"), TTermsPanel::tr("in headings"), TTermsPanel::tr("highlighted"),
            TTermsPanel::tr("my page"),   TTermsPanel::tr("verdict")};
}
// The last two columns of TermColumns, the ones that get the verdict colour.
constexpr int kMyColumn = 12;
constexpr int kVerdictColumn = 13;

// A cell that sorts by its number when both cells have one, else by its text.
class TTermItem final : public QTableWidgetItem {
public:
    explicit TTermItem(const QString& text) : QTableWidgetItem(text) {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // The number goes into Qt::UserRole, which operator< reads.
    TTermItem(const QString& text, double number) : TTermItem(text) {
        setData(Qt::UserRole, number);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Two numeric cells compare by number, so 9 sorts before 10 although "10" comes first as text;
    // two text cells compare by text.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant mine = data(Qt::UserRole);
        const QVariant theirs = other.data(Qt::UserRole);
        if (mine.isValid() && theirs.isValid())
            return mine.toDouble() < theirs.toDouble();
        if (mine.isValid() != theirs.isValid())
            return !mine.isValid(); // an empty "my page" sorts before every count
        return text() < other.text();
    }
};

// Maps a term verdict onto the brief's so both tables use the same colours; None and any value not
// listed give NoData, which VerdictColor leaves uncoloured.
TVerdict BriefVerdictOf(TTermVerdict verdict) {
    switch (verdict) {
    case TTermVerdict::Add:
        return TVerdict::Add;
    case TTermVerdict::Cut:
        return TVerdict::Cut;
    case TTermVerdict::Ok:
        return TVerdict::Ok;
    case TTermVerdict::None:
        break;
    }
    return TVerdict::NoData;
}

} // namespace

// Refills the table from scratch with one row per term of every set, skipping terms not used in
// `zone` when one is given, and returns the number of rows written. The header is rebuilt only
// when the column count differs, so a table already laid out keeps its widths.
int FillTermsTable(QTableWidget* table, const QList<TTerms>& terms, std::optional<TTermZone> zone) {
    // Rows go in as listed; the header's sort is applied once they are all in.
    table->setSortingEnabled(false);
    if (table->columnCount() != kTermColumnCount) {
        table->setColumnCount(kTermColumnCount);
        table->setHorizontalHeaderLabels(TermColumns());
        // No column is sorted until the user clicks one: the rows keep the terms' own order.
        table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    table->setRowCount(0);
    // Taken once, so every verdict colour matches the table's light or dark palette.
    const QPalette palette = table->palette();
    for (const TTerms& set : terms) {
        for (const TTermRow& term : set.rows) {
            if (zone && !UsedInZone(term, *zone))
                continue;
            const int row = table->rowCount();
            table->insertRow(row);
            table->setItem(row, 0, new TTermItem(EngineCaption(set.engine)));
            table->setItem(row, 1, new TTermItem(term.term));
            table->setItem(row, 2, new TTermItem(term.forms.join(QStringLiteral(", "))));
            // Nine figures fill columns 3 to 11 in this order; only the share (n == 1) is shown
            // with two decimals, the rest through ShownFigure, and each keeps its raw value for
            // sorting.
            const double numbers[] = {double(term.pages),
                                      term.share,
                                      double(term.total),
                                      term.q1,
                                      term.median,
                                      term.q3,
                                      double(term.inTitles),
                                      double(term.inHeadings),
                                      double(term.highlighted)};
            for (int n = 0; n < int(std::size(numbers)); ++n) {
                const QString text = n == 1 ? ShownNumber(numbers[n], 2) : ShownFigure(numbers[n]);
                table->setItem(row, 3 + n, new TTermItem(text, numbers[n]));
            }
            // Without a count of one's own the cell is empty and has no number, so it sorts before
            // every count.
            table->setItem(row, kMyColumn,
                           term.my ? new TTermItem(QString::number(*term.my), *term.my)
                                   : new TTermItem(QString()));
            table->setItem(row, kVerdictColumn, new TTermItem(TermVerdictCaption(term.verdict)));
            // An invalid colour, for no verdict, leaves both cells uncoloured.
            if (const QColor color = VerdictColor(BriefVerdictOf(term.verdict), palette); color.isValid()) {
                table->item(row, kMyColumn)->setBackground(color);
                table->item(row, kVerdictColumn)->setBackground(color);
            }
        }
    }
    // Turning sorting back on re-sorts by the header's indicator, which stays -1 until the user
    // clicks a column.
    table->setSortingEnabled(true);
    return table->rowCount();
}

TTermsPanel::TTermsPanel(TRunController* runController, QWidget* parent)
    : QWidget(parent), controller(runController) {
    setObjectName(QStringLiteral("pnlTerms"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* filterRow = new QHBoxLayout;
    auto* zoneLabel = new QLabel(tr("Zone"));
    zoneBox = new QComboBox;
    zoneBox->setObjectName(QStringLiteral("cbTermsZone"));
    // This item carries no data, which Fill reads as no zone filter; the others carry their
    // TTermZone as an int.
    zoneBox->addItem(tr("all zones"));
    zoneBox->addItem(tr("title"), int(TTermZone::Title));
    zoneBox->addItem(tr("description"), int(TTermZone::Description));
    zoneBox->addItem(tr("headings"), int(TTermZone::Headings));
    zoneBox->addItem(tr("text"), int(TTermZone::Text));
    zoneLabel->setBuddy(zoneBox);
    filterRow->addWidget(zoneLabel);
    filterRow->addWidget(zoneBox, 1);
    caption = new QLabel;
    caption->setObjectName(QStringLiteral("lblTerms"));
    table = new QTableWidget(0, kTermColumnCount);
    table->setObjectName(QStringLiteral("tvTerms"));
    table->setHorizontalHeaderLabels(TermColumns());
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->setColumnWidth(1, 140);
    table->setColumnWidth(2, 180);
    layout->addLayout(filterRow);
    layout->addWidget(caption);
    layout->addWidget(table, 1);

    // ScheduleRefresh starts this single-shot timer only when idle, so every change within
    // kRefreshMsecs merges into one Refresh.
    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(kRefreshMsecs);
    connect(&refreshTimer, &QTimer::timeout, this, &TTermsPanel::Refresh);
    // A zone change refilters the terms already computed without recomputing them.
    connect(zoneBox, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    // The lambda reads `phrase` at each check, so the filter follows whatever SetPhrase set last.
    FollowPhraseChanges(
        this, controller, [this] { return phrase; }, [this] { ScheduleRefresh(); });
    SetPhrase(kAllTabCaption.toString());
}

// The All tab maps to a null phrase, which disables the panel and makes Refresh compute nothing;
// any other caption is taken as a phrase and refreshed at once, not through the timer.
void TTermsPanel::SetPhrase(const QString& tabCaption) {
    phrase = tabCaption == kAllTabCaption ? QString() : tabCaption;
    setEnabled(!phrase.isNull());
    Refresh();
}

void TTermsPanel::ScheduleRefresh() {
    if (!refreshTimer.isActive())
        refreshTimer.start();
}

void TTermsPanel::Refresh() {
    // A pending timer is stopped, since this refresh already covers the change it was due for.
    refreshTimer.stop();
    terms.clear();
    if (!phrase.isNull()) {
        // Only this phrase's own page, if it has one, is passed on.
        QHash<QString, TMyPage> mine;
        if (controller->MyPages().contains(phrase))
            mine.insert(phrase, controller->MyPages().value(phrase));
        for (const TTerms& set :
             RunTerms(controller->MainTable(), controller->TagTable(), {phrase}, mine, controller->LeftOut(),
                      BriefSettingsFromConfig(nullptr), TermsSettingsFromConfig(nullptr), true,
                      &controller->TermCounts())) {
            // Only sets whose keyword is this phrase are kept.
            if (set.keyword == phrase)
                terms.append(set);
        }
    }
    Fill();
}

void TTermsPanel::Fill() {
    const QVariant zone = zoneBox->currentData();
    // The caption lists each engine's page count from the sets, e.g. "Terms on ENGINE: 10 pages;
    // ENGINE2: 8 pages", whatever zone filters the rows.
    FillTermsTable(table, terms,
                   zone.isValid() ? std::optional<TTermZone>(TTermZone(zone.toInt())) : std::nullopt);
    if (phrase.isNull()) {
        caption->setText(tr("Terms: open a phrase's tab"));
        return;
    }
    QStringList parts;
    for (const TTerms& set : terms)
        parts << tr("%1: %2 pages").arg(EngineCaption(set.engine), QString::number(set.pages));
    caption->setText(parts.isEmpty() ? tr("Terms: no pages yet")
                                     : tr("Terms on %1").arg(parts.join(QStringLiteral("; "))));
}
