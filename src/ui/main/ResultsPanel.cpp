/*
 * Builds the results side of the main window and keeps its parts in step with the active phrase
 * tab. A tab change filters the controller's main table by the phrase stored in that tab's data.
 * It then passes the phrase to the chart, brief, terms and features strip and drops the cached
 * engine-group feature texts. The results model gets callbacks that read the controller when
 * asked, for greyed left-out rows, feature marks, group feature text and failure reasons, and
 * controller signals make it refresh. Nested splitters put the grid over the brief and terms, all
 * beside the chart, whose width survives hiding.
 */
#include "ui/main/ResultsPanel.h"

#include "analysis/Brief.h"
#include "collect/Engines.h"
#include "control/RunController.h"
#include "pages/SiteInfo.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "run/RunFeatures.h"
#include "run/RunTables.h"
#include "run/TabFilter.h"
#include "ui/advice/BriefPanel.h"
#include "ui/advice/TermsPanel.h"
#include "ui/charts/ResultsChart.h"
#include "ui/look/DataModule.h"
#include "ui/main/StoredRunBar.h"
#include "ui/results/FeaturesStrip.h"
#include "ui/results/GroupByBox.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsFooter.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A tab shows this many characters of its phrase at most; the whole phrase is its tooltip.
constexpr int kTabCaptionChars = 40;

} // namespace

// The controller must be non-null while this runs, because the chart is built on its main table;
// only the callbacks given to the model test it for null later.
TResultsPanel::TResultsPanel(const std::unique_ptr<TRunController>& controller, TResultsModel* model,
                             QAction* reportAction, QWidget* parent)
    : QWidget(parent), controller(controller), resultsModel(model) {
    setObjectName(QStringLiteral("pnlMain"));
    resultsMenu = new QMenu(this);
    resultsMenu->setObjectName(QStringLiteral("pmMain"));
    // The icon falls back to an empty one when DMMain is null.
    analyzeAction = resultsMenu->addAction(DMMain ? DMMain->SmallIcon(TImageIndex::ContentAnalyze) : QIcon(),
                                           tr("Content analyze"));
    analyzeAction->setObjectName(QStringLiteral("mniAnalize1"));
    connect(analyzeAction, &QAction::triggered, this, &TResultsPanel::analyzeRequested);
    leaveOutAction = resultsMenu->addAction(tr("Leave out of the brief"));
    leaveOutAction->setObjectName(QStringLiteral("mniLeaveOut"));
    leaveOutAction->setCheckable(true);
    // The action reads menuRecId, which ShowResultsMenu sets just before the menu pops up, so it
    // acts on the row the menu was opened on.
    connect(leaveOutAction, &QAction::triggered, this, [this] { ToggleLeftOut(menuRecId); });

    phraseTabs = new TPhraseTabBar;
    phraseTabs->setObjectName(QStringLiteral("cxgrdMain"));
    phraseTabs->addTab(tr("All")); // lvlMain
    // Tab 0 carries kAllTabCaption as data, so ActivePhrase and the tab filter receive that
    // caption rather than the translated label.
    phraseTabs->setTabData(0, kAllTabCaption.toString());

    resultsView = new TResultsView;
    resultsView->SetResultsModel(resultsModel);
    resultsView->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* footer = new TResultsFooterBar(resultsView, resultsModel);

    auto* grid = new QWidget;
    auto* gridLayout = new QVBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    // The group-by box: only "Content" can be dragged there.
    groupByBox = new TGroupByBox;
    connect(groupByBox, &TGroupByBox::groupByRequested, this, [this] { SetGroupByContent(true); });
    connect(groupByBox, &TGroupByBox::ungroupRequested, this, [this] { SetGroupByContent(false); });
    gridLayout->addWidget(groupByBox);
    // The blocks of the phrase's results pages beside their links.
    featuresStrip = new TFeaturesStrip(controller.get());
    gridLayout->addWidget(featuresStrip);
    briefPanel = new TBriefPanel(controller.get());
    gridLayout->addWidget(briefPanel->MyPageRow());
    briefPanel->FollowColumns(resultsView->header());
    gridLayout->addWidget(resultsView, 1);
    gridLayout->addWidget(footer);
    // The model is the window's and may outlive the panel: it asks the window's controller.
    resultsModel->SetGreyedRows(
        [&controller](qint32 recId) { return controller && controller->LeftOut().contains(recId); });
    // Greying is read through the callback above, not stored, so a change to the left-out set only
    // has to make the model redraw its rows.
    connect(controller.get(), &TRunController::leftOutChanged, resultsModel, &TResultsModel::RowLookChanged);
    // The features' marks: the results their page's answers cite, and on "All" each engine's blocks.
    resultsModel->SetFeatureMarks(
        [&controller](int row) {
            // With no features read yet, no row is marked.
            if (!controller || controller->Features().IsEmpty())
                return false;
            const TMemTable& table = controller->MainTable();
            // A row is marked only when the features cite its keyword, engine and URL together.
            return controller->Features().IsCited(table.TextValue(row, FieldIndexOf(TResultField::Keyword)),
                                                  table.TextValue(row, FieldIndexOf(TResultField::Engine)),
                                                  table.TextValue(row, FieldIndexOf(TResultField::Url)));
        },
        [panel = QPointer<TResultsPanel>(this)](const QString& engine) {
            return panel ? panel->GroupFeatures(engine) : QString();
        });
    // Both reading and resetting the features drop the cached group texts before the model is
    // told, so GroupFeatures recomputes them from the new features.
    const auto featuresChanged = [this] {
        groupFeatures.clear();
        resultsModel->FeaturesChanged();
    };
    connect(controller.get(), &TRunController::featuresRead, this, featuresChanged);
    connect(controller.get(), &TRunController::featuresReset, this, featuresChanged);
    resultsModel->SetFailureReasons([&controller](qint32 recId) {
        // The failure reason is the row's tag named kFailureTagName in the controller's tag table,
        // and empty once the controller is gone.
        return controller ? TagValueOf(controller->TagTable(), recId, kFailureTagName) : QString();
    });

    // The chart of the active tab beside the grid, shown on demand.
    chartView = new TResultsChartView(&controller->MainTable(), resultsModel);
    chartView->SetTabCaption(kAllTabCaption.toString());
    // The chart stays hidden until the chart button is checked; ShowChart shows and sizes it.
    chartView->hide();
    chartSplitter = new QSplitter(Qt::Horizontal);
    chartSplitter->setObjectName(QStringLiteral("spltChart"));
    // Non-collapsible children keep a pane from being dragged down to nothing; the brief and terms
    // splitters below do the same.
    chartSplitter->setChildrenCollapsible(false);
    // The brief of the active phrase under its grid.
    briefSplitter = new QSplitter(Qt::Vertical);
    briefSplitter->setObjectName(QStringLiteral("spltBrief"));
    briefSplitter->setChildrenCollapsible(false);
    briefSplitter->addWidget(grid);
    // The terms of the same phrase beside its brief.
    termsPanel = new TTermsPanel(controller.get());
    termsSplitter = new QSplitter(Qt::Horizontal);
    termsSplitter->setObjectName(QStringLiteral("spltTerms"));
    termsSplitter->setChildrenCollapsible(false);
    termsSplitter->addWidget(briefPanel);
    termsSplitter->addWidget(termsPanel);
    briefSplitter->addWidget(termsSplitter);
    // On resize the grid takes three parts to the brief-and-terms row's two, and the same ratio
    // holds between grid and chart.
    briefSplitter->setStretchFactor(0, 3);
    briefSplitter->setStretchFactor(1, 2);
    chartSplitter->addWidget(briefSplitter);
    chartSplitter->addWidget(chartView);
    chartSplitter->setStretchFactor(0, 3);
    chartSplitter->setStretchFactor(1, 2);
    chartButton = new QToolButton;
    chartButton->setObjectName(QStringLiteral("btnChart"));
    chartButton->setText(tr("Chart"));
    chartButton->setCheckable(true);
    chartButton->setAutoRaise(true);
    connect(chartButton, &QToolButton::toggled, this, &TResultsPanel::ShowChart);
    // The width the user drags the chart to is the one it keeps.
    connect(chartSplitter, &QSplitter::splitterMoved, this, [this] {
        // Drags are recorded only while the chart shows, so chartWidth holds the last width the
        // user gave a visible chart.
        if (chartView->isVisible())
            chartWidth = chartSplitter->sizes().value(1);
    });
    connect(chartView, &TResultsChartView::rowClicked, this, &TResultsPanel::SelectResultRow);
    // The chart of a phrase tab marks the value of the page of one's own.
    chartView->SetMyValue([this](TResultField field) -> std::optional<double> {
        if (!this->controller || !briefPanel)
            return std::nullopt;
        // A phrase without an own page yields a default-constructed TMyPage from value().
        const TMyPage mine = this->controller->MyPages().value(briefPanel->Phrase());
        const int measure = BriefMeasureOf(ResultFieldName(field));
        // There is no mark when the own page failed or the field has no brief measure (a negative
        // index).
        if (mine.failed || measure < 0)
            return std::nullopt;
        return mine.values[size_t(measure)];
    });
    // A hidden chart is not redrawn here; ShowChart refreshes it when it opens.
    connect(controller.get(), &TRunController::myPageChanged, chartView, [this] {
        if (chartView->isVisible())
            chartView->Refresh();
    });

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->addWidget(phraseTabs, 1);
    tabRow->addWidget(chartButton);
    auto* reportButton = new QToolButton;
    reportButton->setObjectName(QStringLiteral("btnSaveReport"));
    // The report button mirrors the window's action, so its text, icon and enabled state follow
    // that action.
    reportButton->setDefaultAction(reportAction);
    reportButton->setAutoRaise(true);
    tabRow->addWidget(reportButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    storedRunBar = new TStoredRunBar;
    layout->addWidget(storedRunBar);
    layout->addLayout(tabRow);
    layout->addWidget(chartSplitter, 1);

    // Tab changes drive the filtering and the phrase handed to every sub-panel, while
    // double-clicks and the context menu feed the content analysis.
    connect(phraseTabs, &TPhraseTabBar::currentChanged, this, &TResultsPanel::cxgrdMainActiveTabChanged);
    connect(resultsView, &TResultsView::dataCellDoubleClicked, this, &TResultsPanel::AnalyzeCell);
    connect(resultsView, &QWidget::customContextMenuRequested, this, &TResultsPanel::ShowResultsMenu);
}

// Worked: total 1000 gives max(min(560,500), min(400,1120)) = 500; total 2000 gives max(560,800) =
// 800; total 4000 gives max(560,1120) = 1120. Half the panel wins up to 1120 px, 560 holds up to
// 1400, then two fifths apply, capped at 1120 from 2800.
int TResultsPanel::OpeningChartWidth(int total) {
    // Room for the positions of a top of 10 to 50 and their captions, and at most half the panel.
    constexpr int kReadableWidth = 560;
    return qMax(qMin(kReadableWidth, total / 2), qMin(total * 2 / 5, kReadableWidth * 2));
}

void TResultsPanel::ShowChart(bool on) {
    // Hiding first remembers a visible chart's width, so the next show restores it.
    if (!on) {
        if (chartView->isVisible())
            chartWidth = chartSplitter->sizes().value(1);
        chartView->hide();
        return;
    }
    const QList<int> before = chartSplitter->sizes();
    // Before the splitter has been laid out its sizes sum to 0, so the widget's width stands in.
    const int total =
        before.value(0) + before.value(1) > 0 ? before.value(0) + before.value(1) : chartSplitter->width();
    chartView->show();
    // The grid keeps a useful width whatever the chart was given.
    const int wanted = chartWidth > 0 ? chartWidth : OpeningChartWidth(total);
    // qBound puts its minimum first: when total minus 300 is below the chart's minimum size hint,
    // the hint wins and the grid gets less than 300. Worked: total 1000 with no stored width wants
    // 500, which lies within [hint, 700], so grid and chart get 500 each.
    const int width = qBound(chartView->minimumSizeHint().width(), wanted, qMax(0, total - 300));
    chartSplitter->setSizes({total - width, width});
    chartView->Refresh();
}

void TResultsPanel::SetPhraseTabs(const QStringList& phrases) {
    // One tab per memo line after "All"; the previous run's tabs go. "All" becomes active
    // first, so that removing the others changes no active tab.
    phraseTabs->setCurrentIndex(0);
    // Removing from the end keeps the indexes of the remaining tabs stable.
    while (phraseTabs->count() > 1)
        phraseTabs->removeTab(phraseTabs->count() - 1);
    for (const QString& line : phrases) {
        // The caption is shown as typed: an ampersand is no shortcut marker here.
        // A long phrase (thousands of characters) would push every other tab out of sight.
        QString shown = line;
        // Worked: a 50-character phrase becomes its first 39 characters plus an ellipsis, 40 in
        // all; when index 38 holds a high surrogate, it becomes 38 characters plus the ellipsis.
        if (line.size() > kTabCaptionChars) {
            // Never between the two halves of a surrogate pair.
            const qsizetype cut =
                line.at(kTabCaptionChars - 2).isHighSurrogate() ? kTabCaptionChars - 2 : kTabCaptionChars - 1;
            shown = line.left(cut) + u'…';
        }
        shown.replace(u'&', QStringLiteral("&&"));
        const int tab = phraseTabs->addTab(shown);
        // The tab data keeps the phrase untruncated and unescaped; TabPhrases, ActivePhrase and
        // the filter read it, never the caption.
        phraseTabs->setTabData(tab, line);
        phraseTabs->setTabToolTip(tab, line);
    }
}

QStringList TResultsPanel::TabPhrases() const {
    QStringList phrases;
    // The loop starts at 1 to skip "All".
    for (int tab = 1; tab < phraseTabs->count(); ++tab)
        phrases.append(phraseTabs->tabData(tab).toString());
    return phrases;
}

QString TResultsPanel::ActivePhrase() const {
    return phraseTabs->tabData(phraseTabs->currentIndex()).toString();
}

void TResultsPanel::cxgrdMainActiveTabChanged(int index) {
    // QTabBar reports -1 when it has no current tab, and a closed window's null controller also
    // stops here.
    if (!controller || index < 0)
        return;
    // Filtering changes the rows the grid shows, so every group is opened again afterwards.
    ApplyTabFilter(controller->MainTable(), phraseTabs->tabData(index).toString());
    resultsView->expandAll();
    chartView->SetTabCaption(phraseTabs->tabData(index).toString());
    briefPanel->SetPhrase(phraseTabs->tabData(index).toString());
    termsPanel->SetPhrase(phraseTabs->tabData(index).toString());
    featuresStrip->SetPhrase(phraseTabs->tabData(index).toString());
    // The group feature texts depend on the active phrase (they are empty off "All"), so the cache
    // is dropped and the model repaints.
    groupFeatures.clear();
    resultsModel->FeaturesChanged();
}

QString TResultsPanel::GroupFeatures(const QString& engine) {
    // Off the "All" tab, or without features, the text is empty and nothing is cached.
    if (!controller || ActivePhrase() != kAllTabCaption || controller->Features().IsEmpty())
        return {};
    const auto cached = groupFeatures.constFind(engine);
    if (cached != groupFeatures.constEnd())
        return *cached;
    const TRunFeatures::TEngineTally tally = controller->Features().Tally(engine);
    QString text;
    // Worked: 4 pages of which all 4 are unavailable gives the "not visible" text, while 4 pages
    // with 1 unavailable go on to the per-kind counts.
    if (tally.pages > 0 && tally.unavailable == tally.pages) {
        text = tr("Features: not visible with this source");
    } else if (tally.pages > 0) {
        QStringList parts;
        // Worked: with 6 pages, where two show kind 0 and five show kind 3, the text reads "pages
        // with each of 6:" followed by "<label 0> 2 · <label 3> 5".
        for (int k = 0; k < kSerpFeatureKindCount; ++k)
            if (tally.pagesWith[size_t(k)] > 0)
                parts << tr("%1 %2")
                             .arg(FeatureShortLabel(TSerpFeatureKind(k)))
                             .arg(tally.pagesWith[size_t(k)]);
        text = parts.isEmpty() ? tr("Features: none on %n page(s)", nullptr, tally.pages)
                               : tr("Features, pages with each of %1: %2")
                                     .arg(tally.pages)
                                     .arg(parts.join(QStringLiteral(" · ")));
    }
    // An engine with zero pages caches an empty text too, so each engine is tallied once until the
    // cache is cleared.
    groupFeatures.insert(engine, text);
    return text;
}

void TResultsPanel::ShowActiveTab() {
    // Replacing the table's rows leaves the tab unchanged and emits no currentChanged, so the
    // handler is run directly with the current index.
    cxgrdMainActiveTabChanged(phraseTabs->currentIndex());
}

void TResultsPanel::SetGroupByContent(bool on) {
    // The model is regrouped first, then the box shows the grouped state, and the rebuilt groups
    // are opened again.
    resultsModel->SetGroupByContent(on);
    groupByBox->SetGrouped(on);
    resultsView->expandAll();
}

void TResultsPanel::SelectResultRow(qint32 recId) {
    // The model is flushed before the recId lookup; an unknown recId leaves the selection as it
    // was.
    resultsModel->Flush();
    const QModelIndex index = resultsModel->IndexOfRecId(recId);
    if (!index.isValid())
        return;
    // When rows are grouped, the row sits in a group that may be collapsed, and opening its parent
    // lets scrollTo reach it.
    resultsView->expand(index.parent());
    resultsView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    resultsView->scrollTo(index);
}

void TResultsPanel::ToggleLeftOut(qint32 recId) {
    // recId 0 is menuRecId's "no row" value and is ignored; otherwise the row's membership in the
    // left-out set flips.
    if (controller && recId != 0)
        controller->SetLeftOut(recId, !controller->LeftOut().contains(recId));
}

void TResultsPanel::ShowResultsMenu(const QPoint& pos) {
    // Only a data cell offers the menu; headers and footers do not.
    const QModelIndex index = resultsView->indexAt(pos);
    if (!index.isValid() || resultsModel->RowKind(index) != TResultsRowKind::Data)
        return;
    // The text and recId are stored before the popup, because the menu's actions run after this
    // returns and read them.
    semText = index.data(Qt::DisplayRole).toString();
    menuRecId = resultsModel->RecIdOf(index);
    // The check mark shows whether the row is already left out.
    leaveOutAction->setChecked(controller && controller->LeftOut().contains(menuRecId));
    // For a scroll area, customContextMenuRequested gives viewport coordinates, hence the
    // viewport's mapping to global.
    resultsMenu->popup(resultsView->viewport()->mapToGlobal(pos));
}

void TResultsPanel::AnalyzeCell(const QModelIndex& index) {
    // This takes the same path as the menu's "Content analyze": semText is set, then the signal is
    // emitted, whose receiver reads SemText().
    semText = index.data(Qt::DisplayRole).toString();
    emit analyzeRequested();
}
