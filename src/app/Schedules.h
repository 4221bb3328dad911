#pragma once

#include "app/commandline/CommandLine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Runs on their own: a systemd user service and timer per schedule, named
// pellova-kwendari-NAME, in $XDG_CONFIG_HOME/systemd/user. The units are written from checked
// parts only: the name is [A-Za-z0-9_-], the times come from a fixed list of forms and every
// argument of the service's command line is quoted for systemd, so no input can add a line, a
// specifier or a variable to a unit.

// A schedule's name may hold only ASCII letters, digits, "_" and "-".
bool IsScheduleName(const QString& name);
// "pellova-kwendari-NAME".
QString ScheduleUnitName(const QString& name);

// The timer's OnCalendar for `every` (daily, weekly (Monday), mon ... sun) at `at` (HH:MM); none
// when either is not one of the forms.
std::optional<QString> ScheduleCalendar(const QString& every, const QString& at);

// One argument of ExecStart as systemd reads it back unchanged: in double quotes, "\" and """
// escaped, "%" written "%%" and "$" written "$$", control characters as \xNN.
QString SystemdQuoted(const QString& argument);

// The service's and the timer's text for a run of `program` with `arguments` (absolute paths
// already), on the calendar `calendar`.
QString ScheduleServiceText(const QString& name, const QString& program, const QStringList& arguments);
QString ScheduleTimerText(const QString& name, const QString& calendar);

// The folder of the user's units: $XDG_CONFIG_HOME/systemd/user (~/.config when unset).
QString UserUnitFolder();

// The modes of the command line; each returns a batch exit status (0 done, 1 a file or systemctl
// failed, 2 a bad name, time or argument).
//
// A schedule to write: the run is `program` with `arguments` (absolute paths already, --notify
// among them), on `every` at `at`; `phrasesFile` must exist.
struct TScheduleRequest {
    QString name;
    QString every;
    QString at = QStringLiteral("06:00");
    QString phrasesFile;
    QString program;
    QStringList arguments;
};
// Where the messages go: problems and warnings, and what was done.
struct TScheduleMessages {
    std::function<void(const QString&)> problem;
    std::function<void(const QString&)> done;
};
// Checks the request, writes the units (replacing a schedule of that name, with a warning), then
// enables the timer when a user service manager runs, else says how to enable it. A batch exit
// status: 0 done, 1 a file or systemctl failed, 2 a bad name, time, phrase file or arguments the
// command line refuses; nothing is written on a bad one, nor is a service left without its timer.
int WriteSchedule(const TScheduleRequest& request, const TScheduleMessages& messages);

// The scheduled run's arguments from `cmd`: every option but the schedule's own, each file made
// absolute, each value after "=", then --config with the settings file in force and --notify
// (unless --no-history keeps the run out of the history the changes are read from).
QStringList ScheduledArguments(const TCommandLine& cmd);
// --schedule NAME --every ... [--at HH:MM] --batch ...: writes the units (replacing a schedule of
// that name, with a warning), then enables the timer when a user service manager runs, else says
// how to enable it.
int RunScheduleMode(const TCommandLine& cmd);
// --schedules: NAME, calendar and next run per schedule.
int RunSchedulesList();
// --unschedule NAME
int RunUnscheduleMode(const QString& name);
