#include "ui/main/HistoryActions.h"

#include "app/ResumedRun.h"
#include "app/outputs/PositionWriters.h"
#include "collect/Parser.h"
#include "control/HistoryRecorder.h"
#include "control/RunController.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "settings/SitesSettings.h"
#include "ui/history/HistoryWindow.h"
#include "ui/main/ResultsPanel.h"
#include "ui/main/StoredRunBar.h"

#include <QFutureWatcher>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

THistoryActions::THistoryActions(QWidget* window, const std::unique_ptr<TRunController>& controller,
                                 const std::unique_ptr<THistoryRecorder>& history, QPlainTextEdit* phraseEdit,
                                 TResultsPanel& results)
    : QObject(window), window(window), controller(controller), history(history), phraseEdit(phraseEdit),
      results(results) {
    // The pages of one's own go with the stored run, so that its brief can be made again.
    connect(history.get(), &THistoryRecorder::runStored, this, [this](qint64 runId) {
        if (!this->controller || this->controller->MyPages().isEmpty())
            return;
        THistoryStore store;
        if (store.Open(HistoryDatabasePath(), HistoryDatabasePassword()))
            store.StoreMyPages(runId, this->controller->MyPages());
    });
    // The changes worth a look of a stored run are event-log warnings; they are worked out on a worker
    // thread with a connection of its own, since they read every earlier run.
    connect(history.get(), &THistoryRecorder::runStored, this, [this](qint64 runId) {
        const TSitesSettings sites = SitesSettingsFromConfig(nullptr);
        if (sites.mine.isEmpty() && sites.competitors.isEmpty())
            return;
        auto* watcher = new QFutureWatcher<QStringList>(this);
        connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher] {
            watcher->deleteLater();
            if (!this->controller)
                return;
            for (const QString& row : watcher->result())
                this->controller->AddLogRow(lmtWarning, row);
        });
        watcher->setFuture(QtConcurrent::run([runId] {
            QString error;
            QStringList rows;
            if (const auto changes = StoredRunChanges(runId, error)) {
                for (const TSiteChange& change : *changes)
                    rows << ChangeText(change);
            }
            return rows;
        }));
    });
    // A page of one's own set after the run ended belongs to the run on screen, at once.
    connect(controller.get(), &TRunController::myPageSet, this, &THistoryActions::StoreShownRunsPages);
}

std::optional<qint64> THistoryActions::RunIdShown() const {
    if (storedRunShown)
        return storedRunShown;
    return history ? history->RunId() : std::nullopt;
}

std::optional<qint64> THistoryActions::ShownRunId() const {
    if (!controller || controller->Running())
        return std::nullopt;
    if (storedRunShown)
        return storedRunShown;
    // The window's own run, once its ending is written; until then runStored keeps its pages.
    if (!history || history->Recording())
        return std::nullopt;
    return history->RunId();
}

void THistoryActions::StoreShownRunsPages() {
    const std::optional<qint64> runId = ShownRunId();
    const QString path = HistoryDatabasePath();
    if (!runId || path.isEmpty())
        return;
    THistoryStore store;
    if (!store.Open(path, HistoryDatabasePassword()) || !store.StoreMyPages(*runId, controller->MyPages()))
        controller->AddLogRow(
            lmtError,
            tr("My page was not kept with run %1: %2").arg(QString::number(*runId), store.LastError()));
}

THistoryActions::~THistoryActions() = default;

void THistoryActions::LeaveStoredRun() {
    results.StoredRunBar()->hide();
    memoBeforeStoredRun.reset();
    storedRunShown.reset();
}

QString THistoryActions::TypedPhrases() const {
    return memoBeforeStoredRun.value_or(phraseEdit->toPlainText());
}

THistoryStore* THistoryActions::OpenHistory() {
    const QString path = HistoryDatabasePath();
    if (path.isEmpty()) {
        QMessageBox::information(window, window->windowTitle(),
                                 tr("The history is switched off ([History] Enabled=0)."));
        return nullptr;
    }
    if (!historyStore)
        historyStore = std::make_unique<THistoryStore>();
    if (historyStore->IsOpenAt(path))
        return historyStore.get();
    if (!historyStore->Open(path, HistoryDatabasePassword())) {
        QMessageBox::critical(window, window->windowTitle(), historyStore->LastError());
        return nullptr;
    }
    return historyStore.get();
}

void THistoryActions::actHistoryExecute() {
    THistoryStore* store = OpenHistory();
    if (!store)
        return;
    THistoryForm form(*store, window);
    qint64 chosen = 0;
    qint64 resumed = 0;
    connect(&form, &THistoryForm::runOpenRequested, this, [&chosen](qint64 id) { chosen = id; });
    connect(&form, &THistoryForm::runResumeRequested, this, [&resumed](qint64 id) { resumed = id; });
    form.exec();
    if (chosen != 0)
        ShowStoredRun(chosen);
    else if (resumed != 0)
        ResumeStoredRun(resumed);
}

bool THistoryActions::ResumeStoredRun(qint64 runId) {
    if (!controller)
        return false;
    const auto refuse = [this](const QString& text) {
        QMessageBox box(QMessageBox::Information, window->windowTitle(), text, QMessageBox::Ok, window);
        box.setObjectName(QStringLiteral("msgResumeRefused"));
        box.exec();
        return false;
    };
    if (!history)
        return refuse(tr("No history is kept, so no run can be resumed."));
    THistoryStore* store = OpenHistory();
    if (!store)
        return false;
    const auto run = store->Run(runId);
    if (!run)
        return refuse(store->LastError());
    const TResumeOutcome outcome = StartResumedRun(*controller, *history, runId);
    if (outcome.failure != TResumeFailure::None)
        return refuse(outcome.message);
    // The resumed run is the current one; its phrases are what "Start" would repeat.
    LeaveStoredRun();
    phraseEdit->setPlainText(run->phrases.join(u'\n'));
    results.SetPhraseTabs(run->phrases);
    emit focusCleared();
    results.ShowActiveTab();
    emit runShown({controller->Phrases(), controller->Frequencies(), controller->YParser()->Name()});
    return true;
}

bool THistoryActions::ShowStoredRun(qint64 runId) {
    if (!controller)
        return false;
    if (controller->Running()) {
        QMessageBox::information(window, window->windowTitle(),
                                 tr("A stored run can be opened once the current run has finished."));
        return false;
    }
    THistoryStore* store = OpenHistory();
    if (!store)
        return false;
    const auto run = store->Run(runId);
    if (!run) {
        QMessageBox::critical(window, window->windowTitle(), store->LastError());
        return false;
    }
    results.SetPhraseTabs(run->phrases);
    emit focusCleared();
    if (!controller->ShowStoredRun(*store, runId)) {
        QMessageBox::critical(window, window->windowTitle(), store->LastError());
        return false;
    }
    results.ShowActiveTab();
    emit runShown({run->phrases, run->frequencies, run->yandexName});
    // The window's own latest run is what "Back" returns to; it is shown like any stored run.
    const std::optional<qint64> current = history ? history->RunId() : std::nullopt;
    if (current && *current == runId) {
        BackToCurrentRun();
        return true;
    }
    storedRunShown = runId;
    // What the user had typed comes back with "Back"; meanwhile "Requests" holds the shown
    // run's phrases, so that "Start" repeats it.
    if (!memoBeforeStoredRun)
        memoBeforeStoredRun = phraseEdit->toPlainText();
    phraseEdit->setPlainText(run->phrases.join(u'\n'));
    results.StoredRunBar()->ShowRun(runId, run->started);
    return true;
}

void THistoryActions::BackToCurrentRun() {
    if (!controller || controller->Running())
        return;
    results.StoredRunBar()->hide();
    storedRunShown.reset();
    if (memoBeforeStoredRun)
        phraseEdit->setPlainText(*std::exchange(memoBeforeStoredRun, std::nullopt));
    emit focusCleared();
    const std::optional<qint64> current = history ? history->RunId() : std::nullopt;
    THistoryStore* store = current ? OpenHistory() : nullptr;
    if (store) {
        if (const auto run = store->Run(*current)) {
            results.SetPhraseTabs(run->phrases);
            if (controller->ShowStoredRun(*store, *current)) {
                results.ShowActiveTab();
                return;
            }
        }
    }
    // No run of this window to return to: an empty grid, as before the first run.
    results.SetPhraseTabs({});
    controller->ClearShownRun();
    results.ShowActiveTab();
}
