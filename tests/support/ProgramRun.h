#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What a run of a built program gave: its exit code (-1 when it crashed or was killed after the
// time limit) and everything it printed.
struct TProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` with `args` to its end, at most `timeoutMs`; an empty `env` keeps the test's own.
// `inChild`, when set, runs in the child before the program starts (QProcess's child modifier).
TProgramRun RunProgramAt(const QString& program, const QStringList& args,
                         const QProcessEnvironment& env = QProcessEnvironment(), int timeoutMs = 180000,
                         const std::function<void()>& inChild = {});

// The id that a batch run reports for the run it kept; 0 when it kept none.
qint64 KeptRunId(const TProgramRun& run);

// A file's bytes; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
