#include "ui/main/TrackingControls.h"

#include "app/Schedules.h"
#include "settings/ConfigFile.h"
#include "settings/TOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

void AddTrackingControls(QMainWindow* window, TOptions& options, QPlainTextEdit* phraseEdit) {
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("dxbrMain"));
    if (!bar)
        return;
    auto* resultsOnly = new QCheckBox(TScheduleForm::tr("Results only"), bar);
    resultsOnly->setObjectName(QStringLiteral("chkResultsOnly"));
    resultsOnly->setToolTip(
        TScheduleForm::tr("Keep the results with their snippets for tracking positions, without fetching or "
                          "measuring pages"));
    resultsOnly->setChecked(!options.FetchPages());
    QObject::connect(resultsOnly, &QCheckBox::toggled, bar,
                     [&options](bool checked) { options.SetFetchPages(!checked); });
    bar->addWidget(resultsOnly);
    auto* schedule = new QToolButton(bar);
    schedule->setObjectName(QStringLiteral("btnSchedule"));
    schedule->setText(TScheduleForm::tr("Schedule this list…"));
    schedule->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QObject::connect(schedule, &QToolButton::clicked, window, [window, phraseEdit] {
        TScheduleForm form(phraseEdit->toPlainText(), window);
        form.exec();
    });
    bar->addWidget(schedule);
}

TScheduleForm::TScheduleForm(const QString& phrases, QWidget* parent) : QDialog(parent), phrases(phrases) {
    setObjectName(QStringLiteral("ScheduleForm"));
    setWindowTitle(tr("Schedule this list"));
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("edScheduleName"));
    nameEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_-]{1,64}")), nameEdit));
    nameEdit->setToolTip(tr("Letters A-Z and a-z, digits, \"_\" and \"-\""));
    everyBox = new QComboBox(this);
    everyBox->setObjectName(QStringLiteral("cbScheduleEvery"));
    everyBox->addItem(tr("Every day"), QStringLiteral("daily"));
    everyBox->addItem(tr("Every week (Monday)"), QStringLiteral("weekly"));
    const QStringList days{QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"),
                           QStringLiteral("thu"), QStringLiteral("fri"), QStringLiteral("sat"),
                           QStringLiteral("sun")};
    const QStringList dayNames{tr("Mondays"), tr("Tuesdays"),  tr("Wednesdays"), tr("Thursdays"),
                               tr("Fridays"), tr("Saturdays"), tr("Sundays")};
    for (qsizetype i = 0; i < days.size(); ++i)
        everyBox->addItem(dayNames[i], days[i]);
    atEdit = new QTimeEdit(QTime(6, 0), this);
    atEdit->setObjectName(QStringLiteral("teScheduleAt"));
    atEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    resultsOnlyBox = new QCheckBox(tr("Results only: do not fetch the result pages"), this);
    resultsOnlyBox->setObjectName(QStringLiteral("chkScheduleResultsOnly"));
    resultsOnlyBox->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->addButton(tr("Schedule"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnScheduleOk"));
    auto* form = new QFormLayout(this);
    form->addRow(tr("Name:"), nameEdit);
    form->addRow(tr("When:"), everyBox);
    form->addRow(tr("At:"), atEdit);
    form->addRow(resultsOnlyBox);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Schedule() == 0)
            accept();
    });
}

int TScheduleForm::Schedule() {
    QStringList problems;
    QStringList done;
    const TScheduleMessages messages{[&problems](const QString& text) { problems << text; },
                                     [&done](const QString& text) { done << text; }};
    TScheduleRequest request;
    request.name = nameEdit->text();
    request.every = everyBox->currentData().toString();
    request.at = atEdit->time().toString(QStringLiteral("HH:mm"));
    request.program = QCoreApplication::applicationFilePath();
    int status = 2;
    if (IsScheduleName(request.name)) {
        // The list as it stands now: the schedule keeps its own copy.
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/schedules");
        request.phrasesFile = QDir(folder).filePath(request.name + QStringLiteral(".txt"));
        QSaveFile file(request.phrasesFile);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(phrases.toUtf8()) < 0 ||
            !file.commit()) {
            problems << tr("cannot write \"%1\": %2").arg(request.phrasesFile, file.errorString());
            status = 1;
        } else {
            request.arguments << QStringLiteral("--batch=") + request.phrasesFile;
            if (resultsOnlyBox->isChecked())
                request.arguments << QStringLiteral("--results-only");
            request.arguments << QStringLiteral("--config=") + QFileInfo(ConfigFilePath()).absoluteFilePath()
                              << QStringLiteral("--notify");
            status = WriteSchedule(request, messages);
        }
    } else {
        status = WriteSchedule(request, messages); // names the bad name
    }
    lastMessages = (problems + done).join(u'\n');
    if (isVisible()) {
        QMessageBox box(status == 0 ? QMessageBox::Information : QMessageBox::Warning, windowTitle(),
                        lastMessages, QMessageBox::Ok, this);
        box.exec();
    }
    return status;
}
