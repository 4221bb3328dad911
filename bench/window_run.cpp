// The main window while a large run comes in: the real window (offscreen), its engines pointed at
// a local server that serves the corpus pages as both engines' results (10 per phrase and engine,
// each URL its own page), the default settings, no pause, the "All" tab shown. For each page count
// a child process of its own runs the window until the run ends and reports
//   - the GUI thread's time per flush of the window's batched models (every TFlushBatcher: the
//     results grid, the log and tag grids, the status bar), longest and 95th percentile, real
//     time and the thread's processor time;
//   - the event loop's stalls: a 5 ms timer on the GUI thread notes every gap between its ticks,
//     so a stall is whatever ran between two ticks (flushes, the view's delayed layout, painting,
//     hand-overs from the workers), longest and how many exceeded 20 ms, in real time and in the
//     GUI thread's processor time (on a busy machine most of the real time is other processes');
//   - the events that took more than 15 ms of the GUI thread, by receiver and type;
//   - pages per second (from Start to the end of the run);
//   - scrolling the grid afterwards: one page down at a time, each step painted at once, longest
//     and 95th percentile of a step;
// and the parent adds the child's peak resident set (wait4's ru_maxrss) and, past the first count,
// the growth per page against the first count. Not a Google Benchmark program, and not part of
// ./pk bench: run it by hand (docs/benchmarks.md).
//   build/bench/window_run [PAGES...]      defaults: 2000 20000 50000
//   build/bench/window_run --grid ROWS     the grid alone at ROWS rows filled directly, no run
//   build/bench/window_run --start [PHRASES...]   defaults: 1000 10000
//       pressing Start with PHRASES phrases in the memo: how long the press held the GUI thread
//       (the phrase tabs are made then), and the stalls and flushes of the next seconds of the
//       run; then Stop. A child process per count, as above.
// The program's data folder (XDG_DATA_HOME) and config.ini are in a temporary folder.

#include "control/RunController.h"
#include "platform/tables/MemTable.h"
#include "platform/threads/FlushBatcher.h"
#include "settings/ConfigFile.h"
#include "support/CorpusEngines.h"
#include "support/ResultRows.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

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
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

// The GUI thread's processor time: on a busy machine the real time of a step also holds the
// time other processes had the processor, which this does not.
qint64 ThreadNsecs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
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

// Every event the GUI thread handles is timed; those over kSlowEventNsecs are counted by what
// handled them (the receiver's class, its parent's class, the event's type), nested ones (a
// hand-over serves the events waiting meanwhile) apart from the outer ones, so that a stall can
// be told apart by its cause.
constexpr qint64 kSlowEventNsecs = 15'000'000;

class TTimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        const qint64 start = ThreadNsecs();
        ++depth;
        const QEvent::Type type = event->type();
        const bool result = QApplication::notify(receiver, event);
        --depth;
        const qint64 nsecs = ThreadNsecs() - start;
        if (nsecs > kSlowEventNsecs) {
            const QObject* parent = receiver->parent();
            const std::string key = std::to_string(depth) + " " + receiver->metaObject()->className() + "(" +
                                    receiver->objectName().toStdString() + ") in " +
                                    (parent ? parent->metaObject()->className() : "-") + ", event " +
                                    std::to_string(int(type));
            TSlow& slow = slowEvents[key];
            ++slow.count;
            slow.longest = std::max(slow.longest, nsecs);
        }
        return result;
    }

    void PrintSlowEvents() const {
        std::vector<std::pair<std::string, TSlow>> sorted(slowEvents.begin(), slowEvents.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
        for (size_t i = 0; i < sorted.size() && i < 10; ++i)
            std::printf("    slow events, depth %s: %d, longest %.1f ms\n", sorted[i].first.c_str(),
                        sorted[i].second.count, Msecs(sorted[i].second.longest));
    }

private:
    struct TSlow {
        int count = 0;
        qint64 longest = 0;
    };
    int depth = 0;
    std::map<std::string, TSlow> slowEvents;
};

constexpr int kTickMsecs = 5;
constexpr qint64 kStallLimitNsecs = 20'000'000;

// Every gap between two ticks of a 5 ms timer on the GUI thread, beyond the tick's own interval,
// is time the event loop was busy: a stall, in real time and in the GUI thread's processor time.
class TStallWatch final {
public:
    TStallWatch() {
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(kTickMsecs);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 nowThread = ThreadNsecs();
            gaps.push_back(std::max<qint64>(0, now - lastTick - qint64(kTickMsecs) * 1000000));
            gapThread.push_back(nowThread - lastTickThread);
            lastTick = now;
            lastTickThread = nowThread;
        });
        clock.start();
    }
    void Start() {
        lastTick = clock.nsecsElapsed();
        lastTickThread = ThreadNsecs();
        ticker.start();
    }
    void Stop() { ticker.stop(); }

    std::vector<qint64> gaps;
    std::vector<qint64> gapThread;

private:
    QTimer ticker;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 lastTickThread = 0;
};

long long CountOver(const std::vector<qint64>& values, qint64 limit) {
    return static_cast<long long>(
        std::count_if(values.begin(), values.end(), [limit](qint64 v) { return v > limit; }));
}

// The child: one window, one run of `pages` pages. Prints one line of figures.
int RunWindow(int argc, char** argv, int pages, const QString& configPath) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TTimedApplication app(argc, argv);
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

        TStallWatch watch;
        QElapsedTimer clock;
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
            watch.Start();
            loop.exec();
            watch.Stop();
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const int rows = controller.MainTable().RecordCount();

        // Scrolling: one page down per step, painted at once, from the top to the bottom of
        // the grid (at most 400 steps spread over it).
        std::vector<qint64> steps;
        std::vector<qint64> stepThread;
        TResultsView& view = *form.ResultsView();
        QScrollBar& bar = *view.verticalScrollBar();
        const int stride = std::max(bar.pageStep(), (bar.maximum() - bar.minimum()) / 400 + 1);
        for (int value = bar.minimum(); value <= bar.maximum(); value += stride) {
            QElapsedTimer step;
            step.start();
            const qint64 stepStart = ThreadNsecs();
            bar.setValue(value);
            view.viewport()->repaint();
            steps.push_back(step.nsecsElapsed());
            stepThread.push_back(ThreadNsecs() - stepStart);
        }

        const auto over = [](const std::vector<qint64>& values) {
            return CountOver(values, kStallLimitNsecs);
        };
        const std::vector<qint64>& gaps = watch.gaps;
        const std::vector<qint64>& gapThread = watch.gapThread;
        std::printf("%d pages: %d result rows, %.1f pages/s, Start took %.0f ms\n", pages, rows,
                    rows / seconds, Msecs(startNsecs));
        std::printf("  %zu flushes (%d of the grid): longest %.1f ms (thread %.1f), 95th percentile %.1f ms "
                    "(thread %.1f)\n",
                    flushTimes.wall.size(), resultFlushes, Msecs(Longest(flushTimes.wall)),
                    Msecs(Longest(flushTimes.thread)), Msecs(Percentile(flushTimes.wall, 0.95)),
                    Msecs(Percentile(flushTimes.thread, 0.95)));
        std::printf(
            "  stalls: longest %.1f ms, %lld over 20 ms; GUI thread's time between two ticks: longest "
            "%.1f ms, 95th percentile %.1f ms, %lld over 20 ms\n",
            Msecs(Longest(gaps)), over(gaps), Msecs(Longest(gapThread)), Msecs(Percentile(gapThread, 0.95)),
            over(gapThread));
        std::printf(
            "  scrolling %zu steps: longest %.1f ms (thread %.1f), 95th percentile %.1f ms (thread %.1f)\n",
            steps.size(), Msecs(Longest(steps)), Msecs(Longest(stepThread)), Msecs(Percentile(steps, 0.95)),
            Msecs(Percentile(stepThread, 0.95)));
        app.PrintSlowEvents();
        std::fflush(stdout);
    }
    TFlushBatcher::SetObserver(nullptr);
    DMMain = nullptr;
    return exitCode;
}

constexpr int kStartWatchMsecs = 4000;
constexpr qint64 kLongStallNsecs = 100'000'000;

// The child of --start: the window given `phrases` phrases, Start pressed from the event loop,
// and the loop watched for kStartWatchMsecs: how long the press held the GUI thread, then the
// longest stall after it while the run goes on (the batched flushes keep coming), then Stop.
int WatchStart(int argc, char** argv, int phrases, const QString& configPath) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TTimedApplication app(argc, argv);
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
        for (int i = 0; i < phrases; ++i)
            memo += CorpusPhrase(i) + u'\n';
        form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->setPlainText(memo);
        QCoreApplication::processEvents();

        TStallWatch watch;
        qint64 pressWall = 0;
        qint64 pressThread = 0;
        size_t firstGapAfter = 0;
        QEventLoop watching;
        QTimer::singleShot(0, &form, [&] {
            QElapsedTimer press;
            press.start();
            const qint64 pressStart = ThreadNsecs();
            form.actStartExecute();
            pressWall = press.nsecsElapsed();
            pressThread = ThreadNsecs() - pressStart;
            // The next gap holds the press itself.
            firstGapAfter = watch.gaps.size() + 1;
            flushTimes = TFlushTimes();
            QTimer::singleShot(kStartWatchMsecs, &watching, &QEventLoop::quit);
        });
        watch.Start();
        watching.exec();
        watch.Stop();

        TRunController& controller = *form.Controller();
        if (!controller.Running()) {
            std::fprintf(stderr, "window_run: the run did not start or ended early\n");
            exitCode = 1;
        }
        const auto after = [&](const std::vector<qint64>& values) {
            return std::vector<qint64>(
                values.begin() + std::ptrdiff_t(std::min(firstGapAfter, values.size())), values.end());
        };
        const std::vector<qint64> gaps = after(watch.gaps);
        const std::vector<qint64> gapThread = after(watch.gapThread);
        std::printf("%d phrases: Start held the GUI thread %.0f ms (thread %.0f ms), %d tabs\n", phrases,
                    Msecs(pressWall), Msecs(pressThread), int(controller.Phrases().size()) + 1);
        std::printf("  the %d s after it: longest stall %.1f ms (thread %.1f), %lld over 20 ms, %lld over "
                    "100 ms; %zu flushes, longest %.1f ms (thread %.1f)\n",
                    kStartWatchMsecs / 1000, Msecs(Longest(gaps)), Msecs(Longest(gapThread)),
                    CountOver(gaps, kStallLimitNsecs), CountOver(gaps, kLongStallNsecs),
                    flushTimes.wall.size(), Msecs(Longest(flushTimes.wall)),
                    Msecs(Longest(flushTimes.thread)));
        app.PrintSlowEvents();
        std::fflush(stdout);

        QEventLoop stopping;
        QObject::connect(
            &controller, &TRunController::runningChanged, &stopping,
            [&stopping](bool running) {
                if (!running)
                    stopping.quit();
            },
            Qt::QueuedConnection);
        QTimer::singleShot(60000, &stopping, &QEventLoop::quit);
        form.actStopExecute();
        if (controller.Running())
            stopping.exec();
    }
    TFlushBatcher::SetObserver(nullptr);
    DMMain = nullptr;
    return exitCode;
}

// The grid alone at `rows` rows, without a run: the window's result table is filled directly
// (an empty run opens it), then 50 times 20 rows more are flushed to the view and the events
// that follow handled (the view's delayed layout, painting), timed in the GUI thread's
// processor time. Prints one line.
int MeasureGridAt(int argc, char** argv, int rows) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDMMain dataModule;
    DMMain = &dataModule;
    QTemporaryDir dir;
    SetConfigFilePath(dir.filePath(QStringLiteral("config.ini")));
    {
        TMainForm form;
        form.resize(1600, 1000);
        form.show();
        TRunController& controller = *form.Controller();
        controller.Start(QStringList());
        while (controller.Running())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        TMemTable& table = controller.MainTable();
        int added = 0;
        const auto add = [&](int count) {
            for (int i = 0; i < count; ++i, ++added) {
                const int phrase = added / (2 * kCorpusResultsPerPhrase);
                table.AppendRecord(
                    TResultRow()
                        .Set(TResultField::Num, added % kCorpusResultsPerPhrase + 1)
                        .Set(TResultField::Engine,
                             added % 2 ? QStringLiteral("Google") : QStringLiteral("Яндекс"))
                        .Set(TResultField::RespCode, 200)
                        .Set(TResultField::Keyword, CorpusPhrase(phrase))
                        .Set(TResultField::Url, QStringLiteral("http://127.0.0.1/page?n=%1").arg(added))
                        .Set(TResultField::Title, QStringLiteral("Result %1").arg(added))
                        .Set(TResultField::TitleChars, 9)
                        .Set(TResultField::Content, QStringLiteral("text of page %1").arg(added))
                        .Set(TResultField::ContentWords, 4));
            }
        };
        add(rows);
        form.ResultsModel()->Flush();
        QCoreApplication::processEvents();
        std::vector<qint64> steps;
        for (int step = 0; step < 50; ++step) {
            add(20);
            const qint64 start = ThreadNsecs();
            form.ResultsModel()->Flush();
            QCoreApplication::processEvents();
            steps.push_back(ThreadNsecs() - start);
        }
        std::printf(
            "grid at %d rows: a flush of 20 rows and the events after it, GUI thread: longest %.1f ms, "
            "median %.1f ms\n",
            rows, Msecs(Longest(steps)), Msecs(Percentile(steps, 0.5)));
    }
    DMMain = nullptr;
    return 0;
}

struct TPoint {
    int pages = 0;
    double peakMiB = 0;
    int status = 0;
};

// A child of this program for one count: `mode` is --one or --start-one.
TPoint RunOnce(const TCorpusEngines& engines, int pages, const char* self, const char* mode) {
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
        ::execl(self, self, mode, count.c_str(), config.constData(), static_cast<char*>(nullptr));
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
    if (argc == 3 && std::strcmp(argv[1], "--grid") == 0)
        return MeasureGridAt(argc, argv, std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--one") == 0)
        return RunWindow(argc, argv, std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--start-one") == 0)
        return WatchStart(argc, argv, std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    const bool start = argc > 1 && std::strcmp(argv[1], "--start") == 0;
    std::vector<int> counts;
    for (int i = start ? 2 : 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = start ? std::vector<int>{1000, 10000} : std::vector<int>{2000, 20000, 50000};

    const TCorpusEngines engines;
    std::vector<TPoint> points;
    for (const int pages : counts) {
        const TPoint p = RunOnce(engines, pages, "/proc/self/exe", start ? "--start-one" : "--one");
        std::printf("  exit %d, peak resident %.0f MiB", p.status, p.peakMiB);
        if (!points.empty() && !start) {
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
