#include "support/ProgramRun.h"

#include <QProcess>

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
