#include "app/Schedules.h"

#include "app/Console.h"
#include "settings/ConfigFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(Schedules)
};

constexpr int kSystemctlTimeoutMs = 30000;

struct TCommandResult {
    bool ok = false;
    QString output;
};

// Runs a program with an argument list, never through a shell.
TCommandResult RunCommand(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(kSystemctlTimeoutMs))
        return {false, process.errorString()};
    if (!process.waitForFinished(kSystemctlTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {false, TText::tr("%1 did not finish in time").arg(program)};
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

// Whether the user's service manager answers (it does not as root without a login session, as
// on CI).
bool UserManagerRuns() {
    return RunCommand(QStringLiteral("systemctl"),
                      {QStringLiteral("--user"), QStringLiteral("show-environment")})
        .ok;
}

QString UnitPath(const QString& name, const QString& suffix) {
    return QDir(UserUnitFolder()).filePath(ScheduleUnitName(name) + suffix);
}

bool WriteUnit(const QString& path, const QString& text, QString& error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        if (file.commit())
            return true;
    }
    error = TText::tr("cannot write \"%1\": %2").arg(path, file.errorString());
    return false;
}

// A value of the key `key` in a unit's text; empty when there is none.
QString UnitValue(const QString& text, const QString& key) {
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1).trimmed();
    }
    return QString();
}

QString NameProblem(const QString& name) {
    return (
        TText::tr("the schedule name \"%1\" may hold only the letters A-Z and a-z, digits, \"_\" and \"-\"")
            .arg(name));
}

} // namespace

bool IsScheduleName(const QString& name) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return allowed.match(name).hasMatch();
}

QString ScheduleUnitName(const QString& name) {
    return QStringLiteral("pellova-kwendari-") + name;
}

std::optional<QString> ScheduleCalendar(const QString& every, const QString& at) {
    static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    const QRegularExpressionMatch m = time.match(at);
    if (!m.hasMatch())
        return std::nullopt;
    static const QStringList days{QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"),
                                  QStringLiteral("thu"), QStringLiteral("fri"), QStringLiteral("sat"),
                                  QStringLiteral("sun")};
    QString day;
    if (every == u"weekly")
        day = QStringLiteral("Mon ");
    else if (days.contains(every))
        day = every.left(1).toUpper() + every.mid(1) + u' ';
    else if (every != u"daily")
        return std::nullopt;
    return day + QStringLiteral("*-*-* %1:%2:00").arg(m.captured(1), m.captured(2));
}

QString SystemdQuoted(const QString& argument) {
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'\\' || c == u'"')
            out += u'\\' + QString(c);
        else if (c == u'%')
            out += QStringLiteral("%%");
        else if (c == u'$')
            out += QStringLiteral("$$");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

QString ScheduleServiceText(const QString& name, const QString& program, const QStringList& arguments) {
    QStringList command{SystemdQuoted(program)};
    for (const QString& argument : arguments)
        command << SystemdQuoted(argument);
    return QStringLiteral("[Unit]\nDescription=Pellova Kwendari scheduled run %1\n\n"
                          "[Service]\nType=oneshot\nExecStart=%2\n")
        .arg(name, command.join(u' '));
}

QString ScheduleTimerText(const QString& name, const QString& calendar) {
    return QStringLiteral("[Unit]\nDescription=Pellova Kwendari schedule %1\n\n"
                          "[Timer]\nOnCalendar=%2\nPersistent=true\nUnit=%3.service\n\n"
                          "[Install]\nWantedBy=timers.target\n")
        .arg(name, calendar, ScheduleUnitName(name));
}

QString UserUnitFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/systemd/user");
}

QStringList ScheduledArguments(const TCommandLine& cmd) {
    using O = TOption;
    QStringList out;
    for (const TOptionRow& row : OptionRows()) {
        if (!cmd.Has(row.option) ||
            QList<TOption>{O::Schedule, O::Every, O::At, O::Config, O::Notify}.contains(row.option))
            continue;
        QString value = cmd.Value(row.option);
        const bool file = row.option == O::Batch || row.option == O::MyPages ||
                          row.role == TOptionRole::Output ||
                          (row.option == O::MyUrl && !value.contains(QStringLiteral("://")));
        if (file)
            value = QFileInfo(value).absoluteFilePath();
        out << (row.value == TOptionValue::None ? row.name : row.name + u'=' + value);
    }
    out << OptionName(O::Config) + u'=' + QFileInfo(ConfigFilePath()).absoluteFilePath();
    // A run kept out of the history has no changes to tell of.
    if (!cmd.Has(O::NoHistory))
        out << OptionName(O::Notify);
    return out;
}

int WriteSchedule(const TScheduleRequest& request, const TScheduleMessages& messages) {
    const QString& name = request.name;
    if (!IsScheduleName(name)) {
        messages.problem(NameProblem(name));
        return kBatchBadArguments;
    }
    const std::optional<QString> calendar = ScheduleCalendar(request.every, request.at);
    if (!calendar) {
        messages.problem(
            TText::tr("--every takes daily, weekly, mon, tue, wed, thu, fri, sat or sun and --at a "
                      "time HH:MM, not \"%1\" at \"%2\"")
                .arg(request.every, request.at));
        return kBatchBadArguments;
    }
    if (!QFileInfo(request.phrasesFile).isFile()) {
        messages.problem(TText::tr("the phrase file \"%1\" does not exist").arg(request.phrasesFile));
        return kBatchBadArguments;
    }
    // The timer would start a run that ends on its first argument error every time.
    const TCommandLine scheduled = ParseCommandLine(request.arguments);
    if (!scheduled.error.isEmpty()) {
        messages.problem(scheduled.error);
        return kBatchBadArguments;
    }
    if (!QDir().mkpath(UserUnitFolder())) {
        messages.problem(TText::tr("cannot make the folder \"%1\"").arg(UserUnitFolder()));
        return kBatchExportFailed;
    }
    const QString service = UnitPath(name, QStringLiteral(".service"));
    const QString timer = UnitPath(name, QStringLiteral(".timer"));
    if (QFile::exists(timer) || QFile::exists(service))
        messages.problem(TText::tr("Warning: the schedule \"%1\" is replaced").arg(name));
    QString error;
    if (!WriteUnit(service, ScheduleServiceText(name, request.program, request.arguments), error)) {
        messages.problem(error);
        return kBatchExportFailed;
    }
    if (!WriteUnit(timer, ScheduleTimerText(name, *calendar), error)) {
        // A service without its timer is no schedule: leave none behind.
        QFile::remove(service);
        messages.problem(error);
        return kBatchExportFailed;
    }
    messages.done(TText::tr("schedule \"%1\" written to \"%2\"").arg(name, timer));
    const QString timerUnit = ScheduleUnitName(name) + QStringLiteral(".timer");
    if (!UserManagerRuns()) {
        messages.done(
            TText::tr("no user service manager answers, so the schedule is not enabled yet. Enable it "
                      "in your login session with: systemctl --user daemon-reload; systemctl --user "
                      "enable --now %1 (to run it while you are logged out too: loginctl enable-linger)")
                .arg(timerUnit));
        return kBatchCompleted;
    }
    for (const QStringList& args : {QStringList{QStringLiteral("--user"), QStringLiteral("daemon-reload")},
                                    QStringList{QStringLiteral("--user"), QStringLiteral("enable"),
                                                QStringLiteral("--now"), timerUnit}}) {
        const TCommandResult result = RunCommand(QStringLiteral("systemctl"), args);
        if (!result.ok) {
            messages.problem(TText::tr("systemctl %1 failed: %2").arg(args.join(u' '), result.output));
            return kBatchExportFailed;
        }
    }
    messages.done(TText::tr("schedule \"%1\" enabled").arg(name));
    return kBatchCompleted;
}

int RunScheduleMode(const TCommandLine& cmd) {
    TScheduleRequest request;
    request.name = cmd.Value(TOption::Schedule);
    request.every = cmd.Value(TOption::Every);
    if (cmd.Has(TOption::At))
        request.at = cmd.Value(TOption::At);
    request.phrasesFile = cmd.phrasesFile;
    request.program = QCoreApplication::applicationFilePath();
    request.arguments = ScheduledArguments(cmd);
    return WriteSchedule(request, {&PrintError, [](const QString& line) {
                                       Print(QStringLiteral("pellova-kwendari: ") + line + u'\n');
                                   }});
}

int RunSchedulesList() {
    const QDir folder(UserUnitFolder());
    const QString prefix = ScheduleUnitName(QString());
    for (const QFileInfo& timer :
         folder.entryInfoList({prefix + QStringLiteral("*.timer")}, QDir::Files, QDir::Name)) {
        const QString name = timer.completeBaseName().mid(prefix.size());
        if (!IsScheduleName(name))
            continue;
        QFile file(timer.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString calendar = UnitValue(QString::fromUtf8(file.readAll()), QStringLiteral("OnCalendar"));
        // systemd-analyze calendar answers with lines "Next elapse: Mon 2026-12-21 06:00:00 UTC".
        QString next;
        const TCommandResult answer =
            RunCommand(QStringLiteral("systemd-analyze"), {QStringLiteral("calendar"), calendar});
        for (const QString& line : answer.output.split(u'\n')) {
            if (answer.ok && line.trimmed().startsWith(QStringLiteral("Next elapse:")))
                next = line.section(u':', 1).trimmed();
        }
        Print(QStringList{name, calendar, next}.join(u'\t') + u'\n');
    }
    return kBatchCompleted;
}

int RunUnscheduleMode(const QString& name) {
    if (!IsScheduleName(name)) {
        PrintError(NameProblem(name));
        return kBatchBadArguments;
    }
    const QString service = UnitPath(name, QStringLiteral(".service"));
    const QString timer = UnitPath(name, QStringLiteral(".timer"));
    if (!QFile::exists(timer) && !QFile::exists(service)) {
        PrintError(TText::tr("there is no schedule \"%1\"").arg(name));
        return kBatchBadArguments;
    }
    const bool manager = UserManagerRuns();
    if (manager)
        RunCommand(QStringLiteral("systemctl"),
                   {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
                    ScheduleUnitName(name) + QStringLiteral(".timer")});
    for (const QString& path : {timer, service}) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            PrintError(TText::tr("cannot remove \"%1\"").arg(path));
            return kBatchExportFailed;
        }
    }
    if (manager)
        RunCommand(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("daemon-reload")});
    Print(QStringLiteral("pellova-kwendari: ") + TText::tr("schedule \"%1\" removed").arg(name) + u'\n');
    return kBatchCompleted;
}
