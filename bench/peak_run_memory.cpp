// Peak memory of whole batch runs (the built program, --batch) as their page count grows: a
// local server serves the corpus pages as both engines' results (10 per phrase and engine, each
// URL its own page), and the program runs with the default settings, no pause, until its CSV
// export is written. For each page count the figure is the program's peak resident set
// (wait4's ru_maxrss), pages per second (real time of the whole process) and, past the first
// count, the growth per page against the first count. Not a Google Benchmark program, and not
// part of ./pk bench: run it by hand (docs/benchmarks.md).
//   build/bench/peak_run_memory [history|nohistory] [PAGES...]
//     defaults: nohistory 2000 20000 50000. With history, the run history goes to a SQLite file
//     in a temporary folder. The program's data folder (XDG_DATA_HOME) is a temporary folder too;
//     the driver says whether any file was left in it.
//   PK_PROGRAM=/path/to/pellova-kwendari measures another build of the program.

#include "support/BenchSupport.h"
#include "support/CorpusEngines.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TPoint {
    int pages = 0;
    double peakMiB = 0;
    double pagesPerSecond = 0;
    int exportLines = 0;
    int status = 0;
};

TPoint RunOnce(const TCorpusEngines& engines, int pages, bool history, const QByteArray& program) {
    QTemporaryDir dir;
    dir.setAutoRemove(!qEnvironmentVariableIsSet("PK_KEEP"));
    if (!dir.autoRemove())
        std::printf("  kept: %s\n", qPrintable(dir.path()));
    const QString dataHome = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(dataHome);
    const QByteArray config = dir.filePath(QStringLiteral("config.ini")).toLocal8Bit();
    const QByteArray phrases = dir.filePath(QStringLiteral("phrases.txt")).toLocal8Bit();
    const QByteArray csv = dir.filePath(QStringLiteral("out.csv")).toLocal8Bit();
    const QByteArray historyFile = dir.filePath(QStringLiteral("history.sqlite")).toLocal8Bit();
    {
        QFile file(QString::fromLocal8Bit(config));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(engines.ConfigIni() + "[History]\n" +
                   (history ? "Enabled=1\nDatabase=" + historyFile + "\n" : QByteArray("Enabled=0\n")));
        QFile list(QString::fromLocal8Bit(phrases));
        if (!list.open(QIODevice::WriteOnly))
            return {};
        const int phraseCount = pages / (2 * kCorpusResultsPerPhrase);
        for (int i = 0; i < phraseCount; ++i)
            list.write((CorpusPhrase(i) + u'\n').toUtf8());
    }

    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", dataHome.toLocal8Bit().constData(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(program.constData(), program.constData(), "--batch", phrases.constData(), "--export",
                csv.constData(), "--config", config.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    TPoint point;
    point.pages = pages;
    point.pagesPerSecond = pages / (timer.elapsed() / 1000.0);
    point.peakMiB = usage.ru_maxrss / 1024.0;
    point.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    QFile exported(QString::fromLocal8Bit(csv));
    point.exportLines = exported.open(QIODevice::ReadOnly) ? int(exported.readAll().count("\r\n")) : -1;
    QDirIterator left(dataHome, QDir::Files, QDirIterator::Subdirectories);
    while (left.hasNext())
        std::printf("  left in the data folder: %s\n", qPrintable(left.next()));
    return point;
}

} // namespace

int main(int argc, char** argv) {
    const bool history = argc > 1 && std::strcmp(argv[1], "history") == 0;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {2000, 20000, 50000};
    const QByteArray program =
        qEnvironmentVariableIsSet("PK_PROGRAM") ? qgetenv("PK_PROGRAM") : QByteArray(PK_PROGRAM_PATH);

    const TCorpusEngines engines;
    std::vector<TPoint> points;
    for (const int pages : counts) {
        const TPoint p = RunOnce(engines, pages, history, program);
        std::printf("%s, %d pages: exit %d, %d export lines, peak resident %.0f MiB, %.1f pages/s",
                    history ? "history" : "no history", pages, p.status, p.exportLines, p.peakMiB,
                    p.pagesPerSecond);
        if (!points.empty()) {
            const TPoint& first = points.front();
            std::printf(", %.2f KiB per page beyond the first %d, rate %.2f of the first's",
                        (p.peakMiB - first.peakMiB) * 1024.0 / (pages - first.pages), first.pages,
                        p.pagesPerSecond / first.pagesPerSecond);
        }
        std::printf("\n");
        std::fflush(stdout);
        points.push_back(p);
    }
    PrintCorpus();
    return 0;
}
