#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QTimeEdit;
class TOptions;

// The main toolbar's tracking controls beside "Reuse cached answers": the box "Results only"
// (chkResultsOnly: runs keep the results and snippets without fetching the pages; it follows and
// sets TOptions::FetchPages) and "Schedule this list…" (btnSchedule). GUI thread; `options` and
// `phraseEdit` outlive the window's toolbar.
void AddTrackingControls(QMainWindow* window, TOptions& options, QPlainTextEdit* phraseEdit);

// "Schedule this list…": the phrase memo as a schedule of its own (a systemd user timer, as
// --schedule writes it), results-only unless the user unticks it. The phrases are kept in a file
// of the schedule's name in the user's data folder.
class TScheduleForm final : public QDialog {
    Q_OBJECT
public:
    TScheduleForm(const QString& phrases, QWidget* parent = nullptr);

    // Writes the phrase file and the schedule; the messages are shown in a box. The batch exit
    // status of WriteSchedule.
    int Schedule();
    QLineEdit* NameEdit() const { return nameEdit; }
    QComboBox* EveryBox() const { return everyBox; }
    QCheckBox* ResultsOnlyBox() const { return resultsOnlyBox; }
    // Messages of the last Schedule(), one per line.
    QString LastMessages() const { return lastMessages; }

private:
    QString phrases;
    QLineEdit* nameEdit = nullptr;
    QComboBox* everyBox = nullptr;
    QTimeEdit* atEdit = nullptr;
    QCheckBox* resultsOnlyBox = nullptr;
    QString lastMessages;
};
