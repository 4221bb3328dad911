// The main window while a large run comes in: the real window (offscreen), its engines pointed at
// a local server that serves the corpus pages as both engines' results (10 per phrase and engine,
// each URL its own page), the default settings, no pause, the "All" tab shown. For each page count
// a child process of its own runs the window until the run ends and reports
//   - the GUI thread's time per flush of the window's batched models (every TFlushBatcher: the
//     results grid, the log and tag grids), longest and 95th percentile, real time and the
//     thread's processor time;
//   - the event loop's stalls: a 5 ms timer on the GUI thread notes every gap between its ticks,
//     so a stall is whatever ran between two ticks (flushes, the view's delayed layout, painting,
//     hand-overs from the workers), longest and how many exceeded 20 ms;
//   - pages per second (from Start to the end of the run);
//   - scrolling the grid afterwards: one page down at a time, each step painted at once, longest
//     and 95th percentile of a step;
// and the parent adds the child's peak resident set (wait4's ru_maxrss) and, past the first count,
// the growth per page against the first count. Not a Google Benchmark program, and not part of
// ./pk bench: run it by hand (docs/benchmarks.md).
//   build/bench/window_run [PAGES...]      defaults: 2000 20000 50000
// The program's data folder (XDG_DATA_HOME) and config.ini are in a temporary folder.

#include "platform/FlushBatcher.h"
#include "results/RunController.h"
#include "settings/ConfigFile.h"
#include "support/CorpusEngines.h"
#include "ui/DataModule.h"
#include "ui/MainWindow.h"
#include "ui/ResultsModel.h"
#include "ui/ResultsView.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Filled on the GUI thread of the child.
struct TFlushTimes {
    std::vector<qint64> wall;
    std::vector<qint64> thread;
};
TFlushTimes flushTimes;

void NoteFlush(qint64 wallNsecs, qint64 threadNsecs) {
    flushTimes.wall.push_back(wallNsecs);
    flushTimes.thread.push_back(threadNsecs);
}

double Msecs(qint64 nsecs) {
    return double(nsecs) / 1e6;
}

qint64 Percentile(std::vector<qint64> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

qint64 Longest(const std::vector<qint64>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

constexpr int kTickMsecs = 5;
constexpr qint64 kStallLimitNsecs = 20'000'000;

// The child: one window, one run of `pages` pages. Prints one line of figures.
int RunWindow(int argc, char** argv, int pages, const QString& configPath) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDMMain dataModule;
    DMMain = &dataModule;
    SetConfigFilePath(configPath);
    TFlushBatcher::SetObserver(&NoteFlush);
    int exitCode = 0;
    {
        TMainForm form;
        form.resize(1600, 1000);
        form.show();
        QCoreApplication::processEvents();

        QString memo;
        const int phraseCount = pages / (2 * kCorpusResultsPerPhrase);
        for (int i = 0; i < phraseCount; ++i)
            memo += CorpusPhrase(i) + u'\n';
        form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->setPlainText(memo);

        // Every gap between two ticks beyond the tick's own interval is time the loop was busy.
        std::vector<qint64> gaps;
        QElapsedTimer clock;
        qint64 lastTick = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(kTickMsecs);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gaps.push_back(std::max<qint64>(0, now - lastTick - qint64(kTickMsecs) * 1000000));
            lastTick = now;
        });
        TRunController& controller = *form.Controller();
        // A loop of its own: QCoreApplication::quit would close the window as the program's end.
        QEventLoop loop;
        QObject::connect(
            &controller, &TRunController::runningChanged, &loop,
            [&loop](bool running) {
                if (!running)
                    loop.quit();
            },
            Qt::QueuedConnection);
        int resultFlushes = 0;
        QObject::connect(form.ResultsModel(), &TResultsModel::flushed, [&resultFlushes] { ++resultFlushes; });

        flushTimes = TFlushTimes();
        clock.start();
        form.actStartExecute();
        const qint64 startNsecs = clock.nsecsElapsed();
        if (!controller.Running()) {
            std::fprintf(stderr, "window_run: the run did not start\n");
            exitCode = 1;
        } else {
            lastTick = clock.nsecsElapsed();
            ticker.start();
            loop.exec();
            ticker.stop();
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const int rows = controller.MainTable().RecordCount();

        // Scrolling: one page down per step, painted at once, from the top to the bottom of
        // the grid (at most 400 steps spread over it).
        std::vector<qint64> steps;
        TResultsView& view = *form.ResultsView();
        QScrollBar& bar = *view.verticalScrollBar();
        const int stride = std::max(bar.pageStep(), (bar.maximum() - bar.minimum()) / 400 + 1);
        for (int value = bar.minimum(); value <= bar.maximum(); value += stride) {
            QElapsedTimer step;
            step.start();
            bar.setValue(value);
            view.viewport()->repaint();
            steps.push_back(step.nsecsElapsed());
        }

        std::printf(
            "%d pages: %d result rows, %.1f pages/s, Start took %.0f ms; %zu flushes (%d of the grid): "
            "longest %.1f ms (thread %.1f), 95th percentile %.1f ms (thread %.1f); longest stall "
            "%.1f ms, %lld stalls over 20 ms; scrolling %zu steps: longest %.1f ms, 95th "
            "percentile %.1f ms\n",
            pages, rows, rows / seconds, Msecs(startNsecs), flushTimes.wall.size(), resultFlushes,
            Msecs(Longest(flushTimes.wall)), Msecs(Longest(flushTimes.thread)),
            Msecs(Percentile(flushTimes.wall, 0.95)), Msecs(Percentile(flushTimes.thread, 0.95)),
            Msecs(Longest(gaps)),
            static_cast<long long>(
                std::count_if(gaps.begin(), gaps.end(), [](qint64 g) { return g > kStallLimitNsecs; })),
            steps.size(), Msecs(Longest(steps)), Msecs(Percentile(steps, 0.95)));
        std::fflush(stdout);
    }
    TFlushBatcher::SetObserver(nullptr);
    DMMain = nullptr;
    return exitCode;
}

struct TPoint {
    int pages = 0;
    double peakMiB = 0;
    int status = 0;
};

TPoint RunOnce(const TCorpusEngines& engines, int pages, const char* self) {
    QTemporaryDir dir;
    const QString dataHome = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(dataHome);
    const QByteArray config = dir.filePath(QStringLiteral("config.ini")).toLocal8Bit();
    {
        QFile file(QString::fromLocal8Bit(config));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(engines.ConfigIni() + "[History]\nEnabled=0\n");
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", dataHome.toLocal8Bit().constData(), 1);
        const std::string count = std::to_string(pages);
        ::execl(self, self, "--one", count.c_str(), config.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    TPoint point;
    point.pages = pages;
    point.peakMiB = usage.ru_maxrss / 1024.0;
    point.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    QDirIterator left(dataHome, QDir::Files, QDirIterator::Subdirectories);
    while (left.hasNext())
        std::printf("  left in the data folder: %s\n", qPrintable(left.next()));
    return point;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--one") == 0)
        return RunWindow(argc, argv, std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {2000, 20000, 50000};

    const TCorpusEngines engines;
    std::vector<TPoint> points;
    for (const int pages : counts) {
        const TPoint p = RunOnce(engines, pages, "/proc/self/exe");
        std::printf("  exit %d, peak resident %.0f MiB", p.status, p.peakMiB);
        if (!points.empty()) {
            const TPoint& first = points.front();
            std::printf(", %.2f KiB per page beyond the first %d",
                        (p.peakMiB - first.peakMiB) * 1024.0 / (pages - first.pages), first.pages);
        }
        std::printf("\n");
        std::fflush(stdout);
        points.push_back(p);
    }
    PrintCorpus();
    return 0;
}
