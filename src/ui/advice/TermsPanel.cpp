#include "ui/advice/TermsPanel.h"

#include "advice/BriefTables.h"
#include "advice/TermsTables.h"
#include "control/RunController.h"
#include "run/TabFilter.h"
#include "ui/advice/BriefPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QStringList kTermColumns = {
    QStringLiteral("engine"),    QStringLiteral("term"),        QStringLiteral("forms"),
    QStringLiteral("pages"),     QStringLiteral("share"),       QStringLiteral("total"),
    QStringLiteral("Q1"),        QStringLiteral("median"),      QStringLiteral("Q3"),
    QStringLiteral("in titles"), QStringLiteral("in headings"), QStringLiteral("highlighted"),
    QStringLiteral("my page"),   QStringLiteral("verdict")};
constexpr int kMyColumn = 12;
constexpr int kVerdictColumn = 13;

// A cell that sorts by its number when both cells have one, else by its text.
class TTermItem final : public QTableWidgetItem {
public:
    explicit TTermItem(const QString& text) : QTableWidgetItem(text) {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    TTermItem(const QString& text, double number) : TTermItem(text) {
        setData(Qt::UserRole, number);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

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

int FillTermsTable(QTableWidget* table, const QList<TTerms>& terms, std::optional<TTermZone> zone) {
    // Rows go in as listed; the header's sort is applied once they are all in.
    table->setSortingEnabled(false);
    if (table->columnCount() != int(kTermColumns.size())) {
        table->setColumnCount(int(kTermColumns.size()));
        table->setHorizontalHeaderLabels(kTermColumns);
        // No column is sorted until the user clicks one: the rows keep the terms' own order.
        table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    table->setRowCount(0);
    const QPalette palette = table->palette();
    for (const TTerms& set : terms) {
        for (const TTermRow& term : set.rows) {
            if (zone && !UsedInZone(term, *zone))
                continue;
            const int row = table->rowCount();
            table->insertRow(row);
            table->setItem(row, 0, new TTermItem(set.engine));
            table->setItem(row, 1, new TTermItem(term.term));
            table->setItem(row, 2, new TTermItem(term.forms.join(QStringLiteral(", "))));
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
                const QString text = n == 1 ? FormatShare(numbers[n]) : FormatFigure(numbers[n]);
                table->setItem(row, 3 + n, new TTermItem(text, numbers[n]));
            }
            table->setItem(row, kMyColumn,
                           term.my ? new TTermItem(QString::number(*term.my), *term.my)
                                   : new TTermItem(QString()));
            table->setItem(row, kVerdictColumn, new TTermItem(TermVerdictName(term.verdict)));
            if (const QColor color = VerdictColor(BriefVerdictOf(term.verdict), palette); color.isValid()) {
                table->item(row, kMyColumn)->setBackground(color);
                table->item(row, kVerdictColumn)->setBackground(color);
            }
        }
    }
    table->setSortingEnabled(true);
    return table->rowCount();
}

TTermsPanel::TTermsPanel(TRunController* runController, QWidget* parent)
    : QWidget(parent), controller(runController) {
    setObjectName(QStringLiteral("pnlTerms"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* filterRow = new QHBoxLayout;
    auto* zoneLabel = new QLabel(QStringLiteral("Zone"));
    zoneBox = new QComboBox;
    zoneBox->setObjectName(QStringLiteral("cbTermsZone"));
    zoneBox->addItem(QStringLiteral("all zones"));
    zoneBox->addItem(QStringLiteral("title"), int(TTermZone::Title));
    zoneBox->addItem(QStringLiteral("description"), int(TTermZone::Description));
    zoneBox->addItem(QStringLiteral("headings"), int(TTermZone::Headings));
    zoneBox->addItem(QStringLiteral("text"), int(TTermZone::Text));
    zoneLabel->setBuddy(zoneBox);
    filterRow->addWidget(zoneLabel);
    filterRow->addWidget(zoneBox, 1);
    caption = new QLabel;
    caption->setObjectName(QStringLiteral("lblTerms"));
    table = new QTableWidget(0, int(kTermColumns.size()));
    table->setObjectName(QStringLiteral("tvTerms"));
    table->setHorizontalHeaderLabels(kTermColumns);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->setColumnWidth(1, 140);
    table->setColumnWidth(2, 180);
    layout->addLayout(filterRow);
    layout->addWidget(caption);
    layout->addWidget(table, 1);

    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(kRefreshMsecs);
    connect(&refreshTimer, &QTimer::timeout, this, &TTermsPanel::Refresh);
    connect(zoneBox, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    FollowPhraseChanges(
        this, controller, [this] { return phrase; }, [this] { ScheduleRefresh(); });
    SetPhrase(kAllTabCaption.toString());
}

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
    refreshTimer.stop();
    terms.clear();
    if (!phrase.isNull()) {
        QHash<QString, TMyPage> mine;
        if (controller->MyPages().contains(phrase))
            mine.insert(phrase, controller->MyPages().value(phrase));
        for (const TTerms& set :
             RunTerms(controller->MainTable(), controller->TagTable(), {phrase}, mine, controller->LeftOut(),
                      BriefSettingsFromConfig(nullptr), TermsSettingsFromConfig(nullptr), true,
                      &controller->TermCounts())) {
            if (set.keyword == phrase)
                terms.append(set);
        }
    }
    Fill();
}

void TTermsPanel::Fill() {
    const QVariant zone = zoneBox->currentData();
    FillTermsTable(table, terms,
                   zone.isValid() ? std::optional<TTermZone>(TTermZone(zone.toInt())) : std::nullopt);
    if (phrase.isNull()) {
        caption->setText(QStringLiteral("Terms: open a phrase's tab"));
        return;
    }
    QStringList parts;
    for (const TTerms& set : terms)
        parts << QStringLiteral("%1: %2 pages").arg(set.engine, QString::number(set.pages));
    caption->setText(parts.isEmpty() ? QStringLiteral("Terms: no pages yet")
                                     : QStringLiteral("Terms on ") + parts.join(QStringLiteral("; ")));
}
