#pragma once

#include "ui/advice/ClustersWindow.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QPlainTextEdit;
class QWidget;
class THistoryRecorder;
class THistoryStore;
class TResultsPanel;
class TRunController;

// The main window's history actions: "History" (the stored runs, to open, compare, delete or
// resume), a stored run shown in place of the window's own run with the bar "Back to the
// current run" over it, and a stored run resumed as the current one. While a stored run is
// shown, "Requests" holds its phrases and the typed text waits for the way back. The pages of
// one's own of each run the window stores are kept with it, so that its brief can be made again.
//
// GUI thread; the window checks that it is not closing before it calls any of these.
// `controller` and `history` are the window's own pointers, null once the window has closed.
class THistoryActions final : public QObject {
    Q_OBJECT
public:
    THistoryActions(QWidget* window, const std::unique_ptr<TRunController>& controller,
                    const std::unique_ptr<THistoryRecorder>& history, QPlainTextEdit* phraseEdit,
                    TResultsPanel& results);
    ~THistoryActions() override;
    Q_DISABLE_COPY_MOVE(THistoryActions)

    // actHistoryExecute: the History window, then the run it chose to open or resume.
    void actHistoryExecute();
    // See TMainForm::ShowStoredRun, ResumeStoredRun and BackToCurrentRun.
    bool ShowStoredRun(qint64 runId);
    bool ResumeStoredRun(qint64 runId);
    void BackToCurrentRun();
    // A new run is the current one: the stored run's bar goes and the typed text is forgotten.
    void LeaveStoredRun();
    // The "Requests" text as the user typed it, also while a stored run's phrases are shown.
    QString TypedPhrases() const;
    // The history's id of the run on screen: the stored run shown, else the window's latest run
    // (going or ended); none without history.
    std::optional<qint64> RunIdShown() const;

signals:
    // The grid's rows are being replaced: no result stays focused.
    void focusCleared();
    // Another run is on screen (a stored run, or a resumed one).
    void runShown(const TClusterRunView& run);

private:
    // The history store the window reads, opened on first use; null (after a message) if it fails.
    THistoryStore* OpenHistory();
    // The stored run on screen: the stored run shown, else the window's latest run once its
    // history is written; none while a run goes or without history.
    std::optional<qint64> ShownRunId() const;
    // The pages of one's own, as the user set them on the run on screen, stored with that run.
    void StoreShownRunsPages();

    QWidget* window;
    const std::unique_ptr<TRunController>& controller;
    const std::unique_ptr<THistoryRecorder>& history;
    QPlainTextEdit* phraseEdit;
    TResultsPanel& results;
    std::unique_ptr<THistoryStore> historyStore;
    // The phrase memo's text from before a stored run was shown; none while the current run is.
    std::optional<QString> memoBeforeStoredRun;
    // The stored run shown in place of the window's own; none while the current run is.
    std::optional<qint64> storedRunShown;
};
