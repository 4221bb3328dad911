// Runs on their own: schedule names, calendars and the quoting of a unit's command line, and the
// program writing, listing and removing schedules whose units systemd-analyze verifies, as root
// without a user service manager (as CI runs).

#include "app/Schedules.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The arguments of a service's ExecStart as systemd reads them, the program first.
QStringList ExecStartArguments(const QString& serviceText) {
    const QString line = serviceText.section(u"\nExecStart="_s, 1).section(u'\n', 0, 0);
    QStringList out;
    QString argument;
    bool quoted = false;
    // A QChar past the end reads as 0.
    const auto at = [&line](qsizetype i) { return i < line.size() ? line[i] : QChar(); };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quoted) {
            quoted = c == u'"';
            argument.clear();
        } else if (c == u'"') {
            out << argument;
            quoted = false;
        } else if (c == u'\\' && at(i + 1) == u'x') {
            argument += QChar(line.mid(i + 2, 2).toUShort(nullptr, 16));
            i += 3;
        } else if (c == u'\\' || ((c == u'%' || c == u'$') && at(i + 1) == c)) {
            argument += at(++i);
        } else {
            argument += c;
        }
    }
    return out;
}

} // namespace

class TestSchedules final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
    void calendars_data();
    void calendars();
    void quoting_data();
    void quoting();
    void scheduleVerifiedListedRemoved();
    void badSchedules_data();
    void badSchedules();
    void scheduledArgumentsParse_data();
    void scheduledArgumentsParse();
    void noServiceWithoutTimer();

private:
    TProgramRun program(const QStringList& args) const;
    QString unitFolder() const { return dir.filePath(u"config/systemd/user"_s); }

    QTemporaryDir dir;
};

void TestSchedules::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(u"runtime"_s)));
    QFile phrases(dir.filePath(u"phrases.txt"_s));
    QVERIFY(phrases.open(QIODevice::WriteOnly));
    phrases.write("купить слона\n");
    QFile config(dir.filePath(u"config.ini"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[General]\nFetchPages=0\n");
}

// The program with its units under the test's folder and no user service manager to reach, so
// that nothing is enabled on the machine that runs the test.
TProgramRun TestSchedules::program(const QStringList& args) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, dir.filePath(u"runtime"_s));
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    return RunProgramAt(QStringLiteral(PK_PROGRAM_PATH), args, env);
}

void TestSchedules::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addRow("letters, digits, _ and -") << u"morning_Run-2"_s << true;
    QTest::addRow("empty") << QString() << false;
    QTest::addRow("path") << u"../x"_s << false;
    QTest::addRow("space") << u"a b"_s << false;
    QTest::addRow("specifier") << u"a%n"_s << false;
    QTest::addRow("non-ASCII letter") << u"утро"_s << false;
    QTest::addRow("line break") << u"a\nExecStart=/bin/sh"_s << false;
}

void TestSchedules::names() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(IsScheduleName(name), valid);
}

void TestSchedules::calendars_data() {
    QTest::addColumn<QString>("every");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("calendar"); // empty: refused
    QTest::addRow("daily") << u"daily"_s << u"06:00"_s << u"*-*-* 06:00:00"_s;
    QTest::addRow("weekly is Monday") << u"weekly"_s << u"23:59"_s << u"Mon *-*-* 23:59:00"_s;
    QTest::addRow("a day") << u"sun"_s << u"00:05"_s << u"Sun *-*-* 00:05:00"_s;
    QTest::addRow("unknown form") << u"hourly"_s << u"06:00"_s << QString();
    QTest::addRow("capitalised day") << u"Mon"_s << u"06:00"_s << QString();
    QTest::addRow("hour 24") << u"daily"_s << u"24:00"_s << QString();
    QTest::addRow("no leading zero") << u"daily"_s << u"6:00"_s << QString();
}

void TestSchedules::calendars() {
    QFETCH(QString, every);
    QFETCH(QString, at);
    QFETCH(QString, calendar);
    QCOMPARE(ScheduleCalendar(every, at).value_or(QString()), calendar);
}

void TestSchedules::quoting_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");
    QTest::addRow("plain") << u"/home/u/out.csv"_s << u"\"/home/u/out.csv\""_s;
    QTest::addRow("specifier and variable") << u"%h$HOME"_s << u"\"%%h$$HOME\""_s;
    QTest::addRow("quote and backslash") << u"a\"b\\c"_s << u"\"a\\\"b\\\\c\""_s;
    QTest::addRow("line break") << u"a\nb"_s << u"\"a\\x0ab\""_s;
    QTest::addRow("space and semicolon") << u"a b;c"_s << u"\"a b;c\""_s;
}

void TestSchedules::quoting() {
    QFETCH(QString, argument);
    QTEST(SystemdQuoted(argument), "quoted");
}

void TestSchedules::scheduleVerifiedListedRemoved() {
    const QString out = dir.filePath(u"out %u $HOME.csv"_s);
    const QStringList args{u"--schedule"_s,
                           u"tracking"_s,
                           u"--every"_s,
                           u"tue"_s,
                           u"--at"_s,
                           u"07:30"_s,
                           u"--batch"_s,
                           dir.filePath(u"phrases.txt"_s),
                           u"--results-only"_s,
                           u"--export"_s,
                           out,
                           u"--config"_s,
                           dir.filePath(u"config.ini"_s)};
    const TProgramRun made = program(args);
    QVERIFY2(made.exitCode == 0, made.err.constData());
    // No user manager here: the program says how to enable the timer instead.
    QVERIFY2(made.out.contains("systemctl --user enable --now pellova-kwendari-tracking.timer"),
             made.out.constData());
    const QString service = QDir(unitFolder()).filePath(u"pellova-kwendari-tracking.service"_s);
    const QString timer = QDir(unitFolder()).filePath(u"pellova-kwendari-tracking.timer"_s);
    const QString serviceText = QString::fromUtf8(ReadAll(service));
    const QString timerText = QString::fromUtf8(ReadAll(timer));
    QVERIFY2(
        serviceText.contains(
            u"ExecStart=\"%1\" \"--batch=%2\" \"--export=%3\" \"--results-only\" \"--config=%4\" \"--notify\"\n"_s
                .arg(QFileInfo(QStringLiteral(PK_PROGRAM_PATH)).absoluteFilePath(),
                     dir.filePath(u"phrases.txt"_s), dir.filePath(u"out %%u $$HOME.csv"_s),
                     dir.filePath(u"config.ini"_s))),
        qPrintable(serviceText));
    QVERIFY2(timerText.contains(u"OnCalendar=Tue *-*-* 07:30:00\nPersistent=true\n"_s),
             qPrintable(timerText));
    // The timer's run is one the program takes.
    const QStringList execStart = ExecStartArguments(serviceText);
    QCOMPARE(execStart.value(4), u"--config="_s + dir.filePath(u"config.ini"_s));
    const TCommandLine scheduled = ParseCommandLine(execStart.mid(1));
    QCOMPARE(scheduled.error, QString());
    QCOMPARE(scheduled.mode, TCommandMode::Batch);
    QCOMPARE(scheduled.Value(TOption::Export), out);

    const QString analyze = QStandardPaths::findExecutable(u"systemd-analyze"_s);
    if (analyze.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("PK_TEST"))
            QFAIL("systemd-analyze is not installed");
        QSKIP("systemd-analyze is not installed (./pk test installs systemd)");
    }
    const TProgramRun verified = RunProgramAt(analyze, {u"verify"_s, u"--man=no"_s, service, timer});
    QVERIFY2(verified.exitCode == 0 && verified.err.trimmed().isEmpty(), verified.err.constData());

    // Replacing warns; the list gives the calendar and the next run.
    const TProgramRun replaced = program(args);
    QCOMPARE(replaced.exitCode, 0);
    QVERIFY2(replaced.err.contains("\"tracking\""), replaced.err.constData());
    const TProgramRun listed = program({u"--schedules"_s});
    QCOMPARE(listed.exitCode, 0);
    QVERIFY2(listed.out.startsWith("tracking\tTue *-*-* 07:30:00\tTue "), listed.out.constData());

    const TProgramRun removed = program({u"--unschedule"_s, u"tracking"_s});
    QVERIFY2(removed.exitCode == 0, removed.err.constData());
    QVERIFY(!QFile::exists(service) && !QFile::exists(timer));
    QCOMPARE(program({u"--unschedule"_s, u"tracking"_s}).exitCode, 2);
}

void TestSchedules::badSchedules_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    QTest::addRow("name with a separator")
        << QStringList{u"--schedule"_s, u"a;b"_s, u"--every"_s, u"daily"_s} << u"a;b"_s;
    QTest::addRow("every not a form")
        << QStringList{u"--schedule"_s, u"x"_s, u"--every"_s, u"hourly"_s} << u"--every"_s;
    QTest::addRow("bad time") << QStringList{u"--schedule"_s, u"x"_s,    u"--every"_s,
                                             u"daily"_s,      u"--at"_s, u"7pm"_s}
                              << u"--at"_s;
    QTest::addRow("without every") << QStringList{u"--schedule"_s, u"x"_s} << u"--every"_s;
    QTest::addRow("unschedule a path") << QStringList{u"--unschedule"_s, u"../../x"_s} << u"../../x"_s;
    QTest::addRow("a run that keeps nothing")
        << QStringList{u"--schedule"_s, u"x"_s, u"--every"_s, u"daily"_s, u"--no-history"_s}
        << u"--batch needs"_s;
}

void TestSchedules::badSchedules() {
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    if (!args.contains(u"--unschedule"_s))
        args << u"--batch"_s << dir.filePath(u"phrases.txt"_s);
    const TProgramRun run = program(args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(named), run.err.constData());
    QVERIFY(QDir(unitFolder()).entryList(QDir::Files).isEmpty());
}

// Each schedule the command line takes is written with a run the command line takes too.
void TestSchedules::scheduledArgumentsParse_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addRow("no output: the history keeps it") << QStringList{};
    QTest::addRow("results only, changes") << QStringList{u"--results-only"_s, u"--changes"_s, u"c.csv"_s};
    QTest::addRow("an export kept out of the history")
        << QStringList{u"--export"_s, u"o.csv"_s, u"--no-history"_s};
}

void TestSchedules::scheduledArgumentsParse() {
    QFETCH(QStringList, given);
    const TCommandLine cmd = ParseCommandLine(
        QStringList{u"--schedule"_s, u"s"_s, u"--every"_s, u"daily"_s, u"--batch"_s, u"p.txt"_s} + given);
    QCOMPARE(cmd.error, QString());
    const TCommandLine scheduled = ParseCommandLine(ScheduledArguments(cmd));
    QCOMPARE(scheduled.error, QString());
    QCOMPARE(scheduled.mode, TCommandMode::Batch);
}

// A timer that cannot be written takes its service away with it.
void TestSchedules::noServiceWithoutTimer() {
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QDir units(home.filePath(u"systemd/user"_s));
    QVERIFY(units.mkpath(u"pellova-kwendari-blocked.timer"_s)); // a folder where the timer goes
    TScheduleRequest request;
    request.name = u"blocked"_s;
    request.every = u"daily"_s;
    request.phrasesFile = dir.filePath(u"phrases.txt"_s);
    request.program = QStringLiteral(PK_PROGRAM_PATH);
    request.arguments = {u"--batch="_s + request.phrasesFile, u"--notify"_s};
    QStringList problems;
    const int status =
        WriteSchedule(request, {[&problems](const QString& p) { problems << p; }, [](auto&) {}});
    qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(status, 1);
    QVERIFY2(problems.join(u'\n').contains(u"pellova-kwendari-blocked.timer"_s),
             qPrintable(problems.join(u'\n')));
    QVERIFY(!units.exists(u"pellova-kwendari-blocked.service"_s));
}

QTEST_GUILESS_MAIN(TestSchedules)
#include "test_schedules.moc"
