/*
 * Lists the runs of a history store, one per row, and acts on the selection. Reload fills the list
 * from ListRuns in reverse order. It stores the run id and a resumable flag in every cell, so any
 * cell of a selected row answers for its run. UpdateButtons enables each action from the
 * selection, and each action checks the selection again before acting. Open and Resume emit a
 * signal with the run id and close the dialog with accept. Compare and Positions open a modal
 * window on top, and Delete asks, deletes and reloads.
 */
#include "ui/history/HistoryWindow.h"

#include "collect/Engines.h"
#include "history/HistorySettings.h"
#include "history/StoredRun.h"
#include "platform/system/Translations.h"
#include "ui/history/CompareWindow.h"
#include "ui/history/PositionsWindow.h"
#include "ui/look/MarkColours.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The run id comes first: Compare and the command line's --run name runs by it.
enum class THistoryColumn : int { Run, Started, Phrases, Results, Errors, State, Count };
constexpr int ColumnIndex(THistoryColumn column) {
    return static_cast<int>(column);
}
constexpr int kColumnCount = ColumnIndex(THistoryColumn::Count);
// Each cell also holds whether its run can be resumed (stopped or incomplete).
constexpr int kResumableRole = Qt::UserRole + 1;

// Joins each engine's caption and count, so two engines with 10 and 8 results give E1: 10, E2: 8.
// A run with no engines gives none.
QString ResultsText(const THistoryRunInfo& run) {
    QStringList parts;
    for (const auto& [engine, count] : run.resultsPerEngine)
        parts << QStringLiteral("%1: %2").arg(EngineCaption(engine)).arg(count);
    return parts.isEmpty() ? THistoryForm::tr("none") : parts.join(QStringLiteral(", "));
}

// A failed run says why: its first error follows the state. A run whose every page failed says so.
QString StateText(const THistoryRunInfo& run) {
    // For a failed run with 5 results, all 5 failed and first error x, the text is the caption,
    // then ", every page failed", then ": x". A run with no results never counts as all failed,
    // because resultCount > 0 excludes 0 == 0.
    QString text = HistoryRunStateCaption(run.state);
    if (run.resultCount > 0 && run.failedCount == run.resultCount)
        text = THistoryForm::tr("%1, every page failed").arg(text);
    if (run.state == THistoryRunState::Failed && !run.firstError.isEmpty())
        text += QStringLiteral(": ") + run.firstError;
    return text;
}

// Whether the list marks the run: it did not complete, or none of its pages could be measured.
bool MarkedRun(const THistoryRunInfo& run) {
    // Any state but Completed marks the run. A completed run is marked only when it has results
    // and all of them failed.
    return run.state != THistoryRunState::Completed ||
           (run.resultCount > 0 && run.failedCount == run.resultCount);
}

} // namespace

THistoryForm::THistoryForm(THistoryStore& s, QWidget* parent) : QDialog(parent), store(s) {
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(tr("History"));
    resize(760, 420);

    list = new QTableWidget(0, kColumnCount, this);
    list->setObjectName(QStringLiteral("tvHistory"));
    list->setHorizontalHeaderLabels(
        {tr("Run"), tr("Started"), tr("Phrases"), tr("Results per engine"), tr("Errors"), tr("State")});
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be selected: Compare needs exactly two, and Delete takes any number.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setSectionResizeMode(ColumnIndex(THistoryColumn::Phrases),
                                                   QHeaderView::Stretch);
    list->setAlternatingRowColors(true);

    auto* buttons = new QDialogButtonBox(this);
    openButton = buttons->addButton(tr("Open"), QDialogButtonBox::ActionRole);
    openButton->setObjectName(QStringLiteral("btnOpen"));
    resumeButton = buttons->addButton(tr("Resume"), QDialogButtonBox::ActionRole);
    resumeButton->setObjectName(QStringLiteral("btnResume"));
    resumeButton->setToolTip(tr("Finish a stopped or incomplete run: ask what it lacks and append to it"));
    compareButton = buttons->addButton(tr("Compare"), QDialogButtonBox::ActionRole);
    compareButton->setObjectName(QStringLiteral("btnCompare"));
    auto* positionsButton = buttons->addButton(tr("Positions"), QDialogButtonBox::ActionRole);
    positionsButton->setObjectName(QStringLiteral("btnPositions"));
    positionsButton->setToolTip(tr("Where my sites and competitors stand across the stored runs"));
    connect(positionsButton, &QPushButton::clicked, this, &THistoryForm::ShowPositions);
    deleteButton = buttons->addButton(tr("Delete"), QDialogButtonBox::DestructiveRole);
    deleteButton->setObjectName(QStringLiteral("btnDelete"));
    buttons->addButton(QDialogButtonBox::Close);
    // Enter opens the selected run; no other button is pressed by it, Delete least of all.
    for (QPushButton* button : buttons->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    openButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);

    connect(openButton, &QPushButton::clicked, this, &THistoryForm::OpenSelected);
    connect(resumeButton, &QPushButton::clicked, this, &THistoryForm::ResumeSelected);
    connect(compareButton, &QPushButton::clicked, this, &THistoryForm::CompareSelected);
    connect(deleteButton, &QPushButton::clicked, this, &THistoryForm::DeleteSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QTableWidget::itemSelectionChanged, this, &THistoryForm::UpdateButtons);
    // A double-click does what Open does. OpenSelected ignores the clicked cell and reads the
    // selection.
    connect(list, &QTableWidget::cellDoubleClicked, this, &THistoryForm::OpenSelected);
    Reload();
}

// Empties the list first. After a failed ListRuns the list stays empty, the store's error is shown
// and the buttons match the empty selection. Returns whether loading succeeded.
bool THistoryForm::Reload() {
    list->setRowCount(0);
    const auto runs = store.ListRuns();
    if (!runs) {
        QMessageBox::warning(this, windowTitle(), store.LastError());
        UpdateButtons();
        return false;
    }
    list->setRowCount(static_cast<int>(runs->size()));
    int row = 0;
    // Walks the runs from last to first, so the row index climbs while the iterator goes back.
    for (auto it = runs->crbegin(); it != runs->crend(); ++it, ++row) {
        const THistoryRunInfo& run = *it;
        const QString cells[kColumnCount] = {QString::number(run.id),
                                             ShownDateTime(run.started, true),
                                             run.phrases.join(QStringLiteral(" | ")),
                                             ResultsText(run),
                                             QString::number(run.errorCount),
                                             StateText(run)};
        for (int c = 0; c < kColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // UserRole holds the id that SelectedRuns and ResumeSelected read. kResumableRole is
            // true only for Stopped and Incomplete runs.
            item->setData(Qt::UserRole, run.id);
            item->setData(kResumableRole, run.state == THistoryRunState::Stopped ||
                                              run.state == THistoryRunState::Incomplete);
            if (c == ColumnIndex(THistoryColumn::Run) || c == ColumnIndex(THistoryColumn::Errors))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // With a first error appended, the state text can outgrow its column, so the tooltip
            // shows it whole.
            if (c == ColumnIndex(THistoryColumn::State))
                item->setToolTip(StateText(run));
            if ((c == ColumnIndex(THistoryColumn::State) && MarkedRun(run)) ||
                (c == ColumnIndex(THistoryColumn::Errors) && run.errorCount > 0))
                item->setForeground(ReadableTextColour(QColor(192, 0, 0), list->palette()));
            list->setItem(row, c, item);
        }
    }
    // Phrases stretches and State keeps its width; the other four fit their contents.
    list->resizeColumnToContents(ColumnIndex(THistoryColumn::Run));
    list->resizeColumnToContents(ColumnIndex(THistoryColumn::Started));
    list->resizeColumnToContents(ColumnIndex(THistoryColumn::Results));
    list->resizeColumnToContents(ColumnIndex(THistoryColumn::Errors));
    UpdateButtons();
    return true;
}

// selectedRows lists rows whose every column is selected, which row selection ensures. The ids are
// sorted largest first, so with two selected, ids[0] is the newer run and ids[1] the older.
QList<qint64> THistoryForm::SelectedRuns() const {
    QList<qint64> ids;
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    for (const QModelIndex& index : rows)
        ids << index.data(Qt::UserRole).toLongLong();
    std::sort(ids.begin(), ids.end(), std::greater<>());
    return ids;
}

void THistoryForm::UpdateButtons() {
    const qsizetype selected = SelectedRuns().size();
    openButton->setEnabled(selected == 1);
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    // Resume needs exactly one selected row that Reload flagged as resumable.
    resumeButton->setEnabled(selected == 1 && rows.size() == 1 && rows.first().data(kResumableRole).toBool());
    compareButton->setEnabled(selected == 2);
    deleteButton->setEnabled(selected > 0);
}

void THistoryForm::OpenSelected() {
    const QList<qint64> ids = SelectedRuns();
    if (ids.size() != 1)
        return;
    // The dialog closes with accept only after the request has been emitted.
    emit runOpenRequested(ids.first());
    accept();
}

void THistoryForm::ResumeSelected() {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.size() != 1 || !rows.first().data(kResumableRole).toBool())
        return;
    emit runResumeRequested(rows.first().data(Qt::UserRole).toLongLong());
    accept();
}

void THistoryForm::CompareSelected() {
    const QList<qint64> ids = SelectedRuns();
    if (ids.size() != 2)
        return;
    // Ids grow with time, so the smaller one is the older run.
    TStoredRun a;
    TStoredRun b;
    TComparedRun compareA;
    TComparedRun compareB;
    // Both runs are loaded, then read for comparison, older first. The chain stops at the first
    // failure and shows the store's last error without opening the window.
    if (!a.Load(store, ids[1], true) || !b.Load(store, ids[0], true) ||
        !ReadComparedRun(store, a.info, a.mainTable, compareA) ||
        !ReadComparedRun(store, b.info, b.mainTable, compareB)) {
        QMessageBox::warning(this, windowTitle(), store.LastError());
        return;
    }
    // The comparison window is modal and lives on the stack until closed; block changes are added
    // before it is shown.
    TCompareForm form(a.info, compareA, b.info, compareB, this);
    form.SetFeatures(a.features, b.features);
    form.exec();
}

void THistoryForm::ShowPositions() {
    // Opens the positions window modally, on the history database path and password.
    TPositionsForm form(HistoryDatabasePath(), HistoryDatabasePassword(), this);
    form.exec();
}

void THistoryForm::DeleteSelected() {
    const QList<qint64> ids = SelectedRuns();
    if (ids.isEmpty())
        return;
    // Deleting cannot be undone: Enter (the default) keeps the runs.
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         tr("Delete %n stored run(s) from the history?", nullptr, int(ids.size())),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("msgDeleteRuns"));
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    // Deletes the largest id first. On the first failure the error is shown and the remaining ids
    // are left, while runs already deleted stay deleted. The list is reloaded either way.
    for (const qint64 id : ids) {
        if (!store.DeleteRun(id)) {
            QMessageBox::warning(this, windowTitle(), store.LastError());
            break;
        }
    }
    Reload();
}
