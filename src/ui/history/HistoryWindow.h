#pragma once

#include "history/HistoryStore.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// "History": the stored runs, newest first (start, phrases, results per engine, state), with
// Open, Resume (one stopped or incomplete run), Compare (two selected runs, the older as A) and
// Delete. Opening and resuming hand the run's id to the main window through runOpenRequested
// and runResumeRequested; the window owns no database of its own.
class THistoryForm final : public QDialog {
    Q_OBJECT
public:
    // `store` is open and outlives the dialog.
    THistoryForm(THistoryStore& store, QWidget* parent = nullptr);

    // Rereads the list; false (the reason shown in the list's place) when the store fails.
    bool Reload();
    QTableWidget* List() const { return list; }
    // Ids of the selected runs, newest first.
    QList<qint64> SelectedRuns() const;

    void OpenSelected();
    void ResumeSelected();
    void CompareSelected();
    void DeleteSelected();
    // "Positions": the positions across every stored run of the configured history.
    void ShowPositions();

signals:
    void runOpenRequested(qint64 runId);
    void runResumeRequested(qint64 runId);

private:
    void UpdateButtons();

    THistoryStore& store;
    QTableWidget* list = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* resumeButton = nullptr;
    QPushButton* compareButton = nullptr;
    QPushButton* deleteButton = nullptr;
};
