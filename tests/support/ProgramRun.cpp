#include "support/ProgramRun.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

TProgramRun RunProgramAt(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                         int timeoutMs, const std::function<void()>& inChild) {
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    TProgramRun run;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

qint64 KeptRunId(const TProgramRun& run) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("kept in the history as run (\\d+)"))
                                          .match(QString::fromUtf8(run.out));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
