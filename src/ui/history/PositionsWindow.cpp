/*
 * Builds the "Positions" dialog. A worker thread runs ReadPositionsData, which opens its own
 * history store and works out the per-line rows and each run's domain visibility. The watcher's
 * finished signal passes that result to Fill on the GUI thread, which stores it in `data` and then
 * fills the grid, the visibility chart and the run combo, showing the newest run. Picking a grid
 * cell redraws the position chart through ShowLine, and picking a run refills the top-domains
 * table and the changes list through ShowRun. Both charts are replaced through ShowChart, which
 * deletes the chart it replaces.
 */
#include "ui/history/PositionsWindow.h"

#include "app/outputs/PositionWriters.h"
#include "collect/Engines.h"
#include "history/HistoryStore.h"
#include "platform/system/Translations.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QSet>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <span>

namespace {

// The most domains besides mine that the visibility chart draws.
constexpr int kChartedOthers = 3;

// Builds a caption such as "keyword · engine · domain", and adds " · region" only when the row's
// region is not empty.
QString LineCaption(const TPositionRow& row) {
    QString caption =
        QStringLiteral("%1 · %2 · %3").arg(row.key.keyword, EngineCaption(row.key.engine), row.site.domain);
    if (!row.key.region.isEmpty())
        caption += QStringLiteral(" · ") + row.key.region;
    return caption;
}

// Rows with equal keys and equal site domains form one grid line; FillGrid only merges such rows
// when they sit next to each other in data.rows.
bool SameLine(const TPositionRow& a, const TPositionRow& b) {
    return a.key == b.key && a.site.domain == b.site.domain;
}

// The engines that asked their phrases in more than one region over `runs`.
QSet<QString> RegionalEngines(std::span<const TRunResults> runs) {
    // Keeps the first region seen for each engine, and marks the engine regional as soon as a
    // later phrase uses a different region. For example, engine E asked in "a" in one run and "b"
    // in another becomes regional, while an engine always asked in "a" does not.
    QHash<QString, QString> regionOf;
    QSet<QString> regional;
    for (const TRunResults& run : runs) {
        for (const TPhraseResults& phrase : run.phrases) {
            const auto known = regionOf.constFind(phrase.key.engine);
            if (known == regionOf.cend())
                regionOf.insert(phrase.key.engine, phrase.key.region);
            else if (*known != phrase.key.region)
                regional.insert(phrase.key.engine);
        }
    }
    return regional;
}

// The engine of `v`, with its region where the engine asked in several.
QString EngineCell(const TDomainVisibility& v, const QSet<QString>& regional) {
    // For regional engines the caption comes from EngineGroupName of engine and region, so the
    // rows of one engine in two regions read differently.
    return EngineCaption(regional.contains(v.engine) ? EngineGroupName(v.engine, v.region) : v.engine);
}

// Matches one domain's entries across runs; FillVisibilityChart uses this to find that domain's
// value in each run's visibility list.
bool SameDomain(const TDomainVisibility& a, const TDomainVisibility& b) {
    return a.engine == b.engine && a.region == b.region && a.domain == b.domain;
}

// Shows `chart` in `view` instead of the chart there, which is deleted. Given `y`, the chart's
// series are drawn against it and an axis of the runs, 1 to `runs`.
void ShowChart(QChartView* view, QChart* chart, QValueAxis* y, qsizetype runs) {
    // Without `y` no axes are added, so an empty chart with no series is shown.
    if (y) {
        auto* x = new QValueAxis(chart);
        // The range is at least 1 to 2, so a single run still gives a usable axis. For example,
        // runs = 1 gives range 1..2 with 2 ticks, and runs = 25 gives 1..25 with the tick count
        // clamped to 10.
        x->setRange(1, std::max<qsizetype>(2, runs));
        x->setTickCount(int(std::clamp<qsizetype>(runs, 2, 10)));
        x->setLabelFormat(QStringLiteral("%d"));
        x->setTitleText(QCoreApplication::translate("TPositionsForm", "Run"));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // Callers add every series before calling, because only the series present at this point
        // get the axes attached.
        for (QAbstractSeries* s : chart->series()) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
    }
    // QChartView::setChart releases ownership of the previous chart without deleting it. The old
    // chart is therefore taken first and deleted only after the view holds the new one.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

// Runs on the worker thread with a local store, so no connection is shared with the GUI thread. On
// an open or read failure only `error` and `sites` are set, which leaves Fill with empty runs,
// rows and visibility.
TPositionsData ReadPositionsData(const QString& location, const QString& password,
                                 const TSitesSettings& sites) {
    TPositionsData out;
    out.sites = sites;
    THistoryStore store;
    if (!store.Open(location, password)) {
        out.error = store.LastError();
        return out;
    }
    auto runs = store.PositionRuns({});
    if (!runs) {
        out.error = store.LastError();
        return out;
    }
    out.runs = std::move(*runs);
    // Mine and the competitors form the site list. The curve and weights settings give the
    // weighting that PositionsOverview uses; its rows and visibility are moved into the result.
    const TSiteList list{sites.mine, sites.competitors};
    TPositionsOverview overview = PositionsOverview(out.runs, list, CurveWeights(sites.curve, sites.weights));
    out.rows = std::move(overview.rows);
    out.visibility = std::move(overview.visibility);
    return out;
}

// Builds all widgets and connections first, then starts the read as the last step.
TPositionsForm::TPositionsForm(const QString& location, const QString& password, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PositionsForm"));
    setWindowTitle(tr("Positions"));
    resize(1280, 820);

    status = new QLabel(tr("Reading the history…"), this);
    status->setObjectName(QStringLiteral("lblPositionsStatus"));
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("tvPositions"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    positionChart = new QChartView(this);
    positionChart->setObjectName(QStringLiteral("chPositions"));
    positionChart->setRenderHint(QPainter::Antialiasing);
    visibilityChart = new QChartView(this);
    visibilityChart->setObjectName(QStringLiteral("chVisibility"));
    visibilityChart->setRenderHint(QPainter::Antialiasing);
    runBox = new QComboBox(this);
    runBox->setObjectName(QStringLiteral("cbPositionsRun"));
    // Six columns, matching the six header labels and the six cells that ShowRun writes per
    // domain.
    topDomains = new QTableWidget(0, 6, this);
    topDomains->setObjectName(QStringLiteral("tvTopDomains"));
    topDomains->setHorizontalHeaderLabels(
        {tr("Engine"), tr("Domain"), tr("Visibility"), tr("Top 3"), tr("Top 10"), tr("Mean position")});
    topDomains->setEditTriggers(QAbstractItemView::NoEditTriggers);
    topDomains->verticalHeader()->hide();
    topDomains->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    changeList = new QListWidget(this);
    changeList->setObjectName(QStringLiteral("lvChanges"));

    auto* charts = new QSplitter(Qt::Horizontal, this);
    charts->addWidget(positionChart);
    charts->addWidget(visibilityChart);
    auto* runPart = new QWidget(this);
    auto* runLayout = new QVBoxLayout(runPart);
    runLayout->setContentsMargins(0, 0, 0, 0);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(new QLabel(tr("Run:"), runPart));
    runRow->addWidget(runBox, 1);
    runLayout->addLayout(runRow);
    runLayout->addWidget(new QLabel(tr("The domains of the top"), runPart));
    runLayout->addWidget(topDomains, 2);
    runLayout->addWidget(new QLabel(tr("Changes worth a look"), runPart));
    runLayout->addWidget(changeList, 1);
    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(charts);
    lower->addWidget(runPart);
    lower->setStretchFactor(0, 2);
    lower->setStretchFactor(1, 1);
    lower->setSizes({820, 440});
    positionChart->setMinimumWidth(300);
    visibilityChart->setMinimumWidth(300);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(grid);
    split->addWidget(lower);
    split->setSizes({260, 540});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only the new current row is used, so moving between columns of one row redraws the same
    // line. A row of -1 draws an empty chart.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { ShowLine(row); });
    // Fill blocks this signal while it refills the combo, so ShowRun never sees a half-filled
    // list.
    connect(runBox, &QComboBox::currentIndexChanged, this, &TPositionsForm::ShowRun);
    // Fill takes the result by value and moves it into `data`.
    connect(&watcher, &QFutureWatcher<TPositionsData>::finished, this, [this] { Fill(watcher.result()); });

    // Problems in the sites configuration replace the "Reading" text. Fill keeps them on screen
    // unless the read failed or no sites are named.
    QStringList problems;
    const TSitesSettings sites = SitesSettingsFromConfig(&problems);
    if (!problems.isEmpty())
        status->setText(problems.join(u'\n'));
    // Location, password and sites are handed to the task as copies, so the worker keeps none of
    // the dialog's state.
    watcher.setFuture(QtConcurrent::run(&ReadPositionsData, location, password, sites));
}

// Blocks until the worker returns, so the watcher is not destroyed while its task still runs; the
// result is then dropped.
TPositionsForm::~TPositionsForm() {
    // The worker holds its own connection; the window waits for it only when closed mid-read.
    watcher.waitForFinished();
}

// Chooses the status text by priority: a read error first, then the missing sites, and the run
// count only while the status still shows the initial "Reading" text.
void TPositionsForm::Fill(TPositionsData read) {
    data = std::move(read);
    loaded = true;
    if (!data.error.isEmpty()) {
        status->setText(data.error);
    } else if (data.sites.mine.isEmpty() && data.sites.competitors.isEmpty()) {
        status->setText(
            tr("Name your sites and competitors in the Options ([Sites] Mine, Competitors) to follow "
               "their positions"));
    } else if (status->text() == tr("Reading the history…")) {
        status->setText(tr("%n stored runs", nullptr, int(data.runs.size())));
    }
    FillGrid();
    FillVisibilityChart();
    // Signals are blocked so that clear and addItem do not call ShowRun on a partly filled combo.
    runBox->blockSignals(true);
    runBox->clear();
    for (const TRunResults& run : std::as_const(data.runs))
        runBox->addItem(tr("Run %1, %2").arg(run.id).arg(ShownDateTime(run.started)));
    runBox->blockSignals(false);
    // Runs are oldest first, so the last item is the newest run; with no runs the index is -1.
    runBox->setCurrentIndex(int(data.runs.size()) - 1);
    // Called directly because setCurrentIndex emits nothing when the index does not change. For
    // example, with one run the combo is already at 0 after addItem.
    ShowRun(runBox->currentIndex());
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
    // Emitted only after the grid, charts, combo and run view are all filled.
    emit loadedChanged();
}

void TPositionsForm::FillGrid() {
    // Starts a new line whenever a row differs from the first row of the current line. For
    // example, rows A, A, B, A give lines [0,1], [2], [3], so repeats that are not adjacent become
    // separate lines.
    lines.clear();
    for (qsizetype i = 0; i < data.rows.size(); ++i) {
        if (lines.isEmpty() || !SameLine(data.rows[lines.back().front()], data.rows[i]))
            lines.append(QList<qsizetype>());
        lines.back() << i;
    }
    // Maps each run id to its column, with runs laid out oldest on the left, in the same order as
    // data.runs.
    QHash<qint64, int> columnOf;
    QStringList headers;
    for (const TRunResults& run : std::as_const(data.runs)) {
        columnOf.insert(run.id, int(headers.size()));
        headers << tr("Run %1\n%2").arg(run.id).arg(ShownDateTime(run.started));
    }
    // Clears the items and headers left from any earlier fill before the table is resized.
    grid->clear();
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setRowCount(int(lines.size()));
    QStringList captions;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const TPositionRow& first = data.rows[lines[line].front()];
        captions << LineCaption(first);
        for (const qsizetype index : std::as_const(lines[line])) {
            const TPositionRow& row = data.rows[index];
            auto* item = new QTableWidgetItem(PositionCaption(row.site));
            item->setTextAlignment(Qt::AlignCenter);
            QStringList tip;
            if (!row.site.url.isEmpty())
                tip << row.site.url;
            // A positive change gets an explicit plus sign: 3 shows "+3" and -2 shows "-2". A zero
            // or missing change adds no text.
            if (row.change && *row.change != 0)
                tip << tr("change: %1")
                           .arg(*row.change > 0 ? u'+' + QString::number(*row.change)
                                                : QString::number(*row.change));
            if (row.urlChanged)
                tip << tr("the ranking URL changed");
            if (row.site.twoPages)
                tip << tr("two pages of the site in the top 10");
            if (row.site.wrongPage)
                tip << tr("another page than mine ranks");
            item->setToolTip(tip.join(u'\n'));
            // Gains get a green background and losses a red one. Only rows with no change and a
            // Failed status get the placeholder text colour.
            if (row.change && *row.change > 0)
                item->setBackground(QColor(0x2e, 0xa0, 0x43, 90));
            else if (row.change && *row.change < 0)
                item->setBackground(QColor(0xd0, 0x30, 0x30, 90));
            else if (row.site.status == TPositionStatus::Failed)
                item->setForeground(palette().color(QPalette::PlaceholderText));
            grid->setItem(int(line), columnOf.value(row.runId), item);
        }
    }
    // Creates the vertical header items; the loop below needs them to exist before it can set
    // their tooltips.
    grid->setVerticalHeaderLabels(captions);
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const TPositionRow& first = data.rows[lines[line].front()];
        // Lines without a best position get no tooltip, and when the worst is unknown it shows the
        // best in its place.
        if (first.best)
            grid->verticalHeaderItem(int(line))->setToolTip(
                tr("best %1, worst %2").arg(*first.best).arg(first.worst.value_or(*first.best)));
    }
    grid->resizeColumnsToContents();
}

void TPositionsForm::ShowLine(int line) {
    // Builds a fresh chart each time; ShowChart then deletes the chart it replaces.
    auto* chart = new QChart;
    chart->legend()->hide();
    QValueAxis* y = nullptr;
    if (line >= 0 && line < lines.size()) {
        const TPositionRow& first = data.rows[lines[line].front()];
        chart->setTitle(LineCaption(first));
        // A line is drawn through runs where it had a position; "not in the top" and "failed" break it.
        QHash<qint64, int> runIndex;
        // Turns each run id into its 1-based x position, matching the run axis that ShowChart
        // builds.
        for (qsizetype i = 0; i < data.runs.size(); ++i)
            runIndex.insert(data.runs[i].id, int(i) + 1);
        QLineSeries* segment = nullptr;
        // The position axis spans at least 1 to 10 and grows to the worst position drawn.
        int worst = 10;
        for (const qsizetype index : std::as_const(lines[line])) {
            const TPositionRow& row = data.rows[index];
            // Any status other than Position ends the current segment. For example, positions 3,
            // then failed, then 5 give two one-point series.
            if (row.site.status != TPositionStatus::Position) {
                segment = nullptr;
                continue;
            }
            if (!segment) {
                segment = new QLineSeries(chart);
                segment->setPointsVisible(true);
                chart->addSeries(segment);
            }
            segment->append(runIndex.value(row.runId), row.site.position);
            worst = std::max(worst, row.site.position);
        }
        y = new QValueAxis(chart);
        y->setRange(1, worst);
        // Reversed so that position 1 sits at the top of the chart.
        y->setReverse(true);
        y->setLabelFormat(QStringLiteral("%d"));
        y->setTitleText(tr("Position"));
    }
    ShowChart(positionChart, chart, y, data.runs.size());
}

void TPositionsForm::FillVisibilityChart() {
    auto* chart = new QChart;
    chart->setTitle(tr("Visibility"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // My domains and the most visible others of the newest run, each per engine and region.
    QList<TDomainVisibility> charted;
    if (!data.visibility.isEmpty()) {
        QHash<QString, int> others;
        for (const TDomainVisibility& v : data.visibility.back()) {
            if (v.mine || others[EngineGroupName(v.engine, v.region)]++ < kChartedOthers)
                charted << v;
        }
    }
    const QSet<QString> regional = RegionalEngines(data.runs);
    // Starts at 10, so the visibility axis spans at least 0 to 10.
    double top = 10;
    for (const TDomainVisibility& line : std::as_const(charted)) {
        auto* series = new QLineSeries(chart);
        series->setName(QStringLiteral("%1 (%2)").arg(line.domain, EngineCell(line, regional)));
        for (qsizetype i = 0; i < data.visibility.size(); ++i) {
            // A run with no matching entry plots 0 for that domain.
            double value = 0;
            for (const TDomainVisibility& v : data.visibility[i]) {
                if (SameDomain(v, line))
                    value = v.visibility;
            }
            series->append(double(i + 1), value);
            top = std::max(top, value);
        }
        chart->addSeries(series);
    }
    auto* y = new QValueAxis(chart);
    y->setRange(0, top);
    y->setTitleText(tr("Visibility"));
    ShowChart(visibilityChart, chart, y, data.runs.size());
}

void TPositionsForm::ShowRun(int index) {
    // Cleared first, so an index out of range, such as -1 when no runs exist, leaves both the
    // table and the list empty.
    topDomains->setRowCount(0);
    changeList->clear();
    if (index < 0 || index >= data.runs.size())
        return;
    // Valid here because `visibility` holds one list per run, in the same order as `runs`.
    const QList<TDomainVisibility>& domains = data.visibility[index];
    // Regions are judged from this run alone, so a region shows only when the engine asked in
    // several regions in the run shown.
    const QSet<QString> regional = RegionalEngines(std::span(data.runs).subspan(index, 1));
    topDomains->setRowCount(int(domains.size()));
    for (int r = 0; r < domains.size(); ++r) {
        const TDomainVisibility& v = domains[r];
        const QStringList cells{
            EngineCell(v, regional),      v.mine ? tr("%1 (mine)").arg(v.domain) : v.domain,
            ShownNumber(v.visibility, 2), QString::number(v.top3),
            QString::number(v.top10),     ShownNumber(v.meanPosition, 2)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Every cell of my domains is set in bold so they stand out among the others.
            if (v.mine) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            topDomains->setItem(r, c, item);
        }
    }
    // Worked out for the run shown alone: each run's changes look through every run before it.
    const QList<TSiteChange> changes =
        PositionChanges(data.runs, index, {data.sites.mine, data.sites.competitors}, data.sites.alertDrop);
    for (const TSiteChange& change : changes)
        changeList->addItem(ChangeText(change));
    // The list is never left empty: an explicit line says that no changes were found.
    if (changes.isEmpty())
        changeList->addItem(tr("No changes worth a look against the runs before"));
}
