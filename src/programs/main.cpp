#include "app/AnalyzeMode.h"
#include "app/BatchMode.h"
#include "app/HistoryMode.h"
#include "app/PositionsMode.h"
#include "app/QueueMode.h"
#include "app/Schedules.h"
#include "app/TerminalText.h"
#include "app/VersionInfo.h"
#include "app/commandline/CommandLine.h"
#include "platform/system/MemoryPolicy.h"
#include "settings/ConfigFile.h"
#include "settings/LanguageSetting.h"
#include "ui/charts/ChartBatch.h"
#include "ui/main/GuiEntry.h"

#ifdef PK_WITH_BROWSER
#include "browser/BrowserEnvironment.h"
#include "browser/BrowserProfile.h"
#include "browser/BrowserRenderer.h"
#include "settings/RenderSettings.h"
#include "settings/Settings.h"
#include "settings/SourceSettings.h"
#include "ui/charts/ResultsChart.h"

#include <QApplication>
#include <QGuiApplication>
#endif

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// Standard error carries messages for people, with any control character of an argument shown
// escaped; standard output is escaped on a terminal only.
void Print(FILE* stream, const QString& text) {
    const QString shown = stream == stderr ? EscapedControls(text) : ForStream(stream, text);
    std::fputs(shown.toUtf8().constData(), stream);
}

QStringList Arguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

#ifdef PK_WITH_BROWSER
// The embedded browser, registered for the collection. Block-page windows only where a window
// can be seen.
std::unique_ptr<TBrowserRenderer> StartBrowser(bool windows) {
    const QString platform = QGuiApplication::platformName();
    windows = windows && platform != u"offscreen" && platform != u"minimal";
    auto renderer = std::make_unique<TBrowserRenderer>(DefaultBrowserFolder(), windows);
    SetPageRenderer(renderer.get());
    return renderer;
}

// Whether a batch run needs the browser: an engine's source is the browser, or pages are to be
// measured as rendered.
bool BatchNeedsBrowser() {
    for (const QString& section : {QStringLiteral("Google"), QStringLiteral("Yandex")})
        if (LoadSourceParams(section).Source == TSourceKind::Browser)
            return true;
    return RenderPagesInBrowser();
}

// A batch run with the browser: it needs the application object of the widgets, on the offscreen
// platform when there is no display; block pages become error lines.
int RunBatchWithBrowser(int& argc, char** argv, TBatchRequest request) {
    if (!HaveDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserEnvironment();
    QApplication app(argc, argv);
    ApplyLanguageSetting();
    const std::unique_ptr<TBrowserRenderer> browser = StartBrowser(false);
    // Called only when a chart is asked for.
    request.writeChart = &SaveTabChart;
    return RunBatchMode(request);
}
#endif

} // namespace

int main(int argc, char** argv) {
    KeepLargeAllocationsApart();
    const QStringList args = Arguments(argc, argv);
    TCommandLine cmd = ParseCommandLine(args);

    // Before anything reads a setting: the language is one of them. The window creates a missing
    // file when it saves; a run without a window would silently fall back to the defaults, which
    // is never what was meant.
    const bool missingConfig = cmd.error.isEmpty() && !cmd.configFile.isEmpty() &&
                               cmd.mode != TCommandLine::TMode::Gui && !QFileInfo(cmd.configFile).isFile();
    if (cmd.error.isEmpty()) {
        if (!cmd.configFile.isEmpty() && !missingConfig)
            SetConfigFilePath(cmd.configFile);
    } else if (const QString named = ConfigFileOf(args); QFileInfo(named).isFile()) {
        // Arguments that cannot be read still name the file whose language tells them so.
        SetConfigFilePath(named);
    }

    const bool endsAtOnce = !cmd.error.isEmpty() || missingConfig || cmd.mode == TCommandLine::TMode::Help ||
                            cmd.mode == TCommandLine::TMode::Version;
    if (endsAtOnce) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        // Read again, so that its messages are in the language now in force.
        cmd = ParseCommandLine(args);
        if (!cmd.error.isEmpty()) {
            Print(stderr,
                  QStringLiteral("pellova-kwendari: ") + cmd.error + QStringLiteral("\n\n") + UsageText());
            return kBatchBadArguments;
        }
        if (cmd.mode == TCommandLine::TMode::Help) {
            Print(stdout, UsageText());
            return 0;
        }
        if (cmd.mode == TCommandLine::TMode::Version) {
            // What the About window shows: the record in the program file, not a compiled-in text.
            const QString version = FileVersion(RunningProgramPath());
            if (version.isEmpty()) {
                Print(stderr,
                      QStringLiteral("pellova-kwendari: ") +
                          QCoreApplication::translate("Main", "the program file has no version record") +
                          u'\n');
                return 1;
            }
            Print(stdout, version + u'\n');
            return 0;
        }
        Print(stderr, QStringLiteral("pellova-kwendari: ") +
                          QCoreApplication::translate("Main", "the settings file \"%1\" does not exist")
                              .arg(cmd.configFile) +
                          u'\n');
        return kBatchBadArguments;
    }

    if (cmd.mode == TCommandLine::TMode::Batch && !cmd.queueName.isEmpty()) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunQueueWorker({cmd.queueName, cmd.phrasesFile, cmd.Value(TOption::Export), cmd.waitSeconds});
    }
    if (cmd.mode == TCommandLine::TMode::QueueExport) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunQueueExport({cmd.queueName, QString(), cmd.Value(TOption::Export), cmd.waitSeconds});
    }
    if (cmd.mode == TCommandLine::TMode::QueueStatus) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunQueueStatus(cmd.queueName);
    }
    if (cmd.mode == TCommandLine::TMode::Batch) {
        TBatchRequest request;
        request.phrasesFile = cmd.phrasesFile;
        request.outputs = OutputFilesOf(cmd.given);
        request.tab = cmd.tab;
        request.measure = cmd.measure;
        request.keepHistory = !cmd.noHistory;
        request.myUrl = cmd.myUrl;
        request.myPagesFile = cmd.myPagesFile;
        request.resumeRunId = cmd.resumeRunId;
        request.reuseAnswers = !cmd.noCache;
        request.resultsOnly = cmd.Has(TOption::ResultsOnly);
        request.notify = cmd.Has(TOption::Notify);
#ifdef PK_WITH_BROWSER
        if (BatchNeedsBrowser())
            return RunBatchWithBrowser(argc, argv, request);
#endif
        if (cmd.Has(TOption::Chart))
            return RunBatchWithChart(argc, argv, request);
        // No window and no display: the core application is enough.
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunBatchMode(request);
    }
    if (cmd.mode == TCommandLine::TMode::History) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunHistoryList();
    }
    if (cmd.mode == TCommandLine::TMode::StoredRun) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunStoredExport(cmd.runId, cmd.tab, OutputFilesOf(cmd.given));
    }
    if (cmd.mode == TCommandLine::TMode::Compare) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunCompareExport(cmd.compareA, cmd.compareB, cmd.Value(TOption::Export));
    }
    if (cmd.mode == TCommandLine::TMode::Schedule || cmd.mode == TCommandLine::TMode::Schedules ||
        cmd.mode == TCommandLine::TMode::Unschedule) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        if (cmd.mode == TCommandLine::TMode::Schedules)
            return RunSchedulesList();
        if (cmd.mode == TCommandLine::TMode::Unschedule)
            return RunUnscheduleMode(cmd.Value(TOption::Unschedule));
        return RunScheduleMode(cmd);
    }
    if (cmd.mode == TCommandLine::TMode::Positions) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunPositionsMode(cmd.runIds, OutputFilesOf(cmd.given));
    }
    if (cmd.mode == TCommandLine::TMode::Analyze) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        return RunAnalyzeMode(cmd.analyzeFile);
    }

    if (!HaveDisplay()) {
        QCoreApplication app(argc, argv);
        ApplyLanguageSetting();
        Print(stderr, QCoreApplication::translate(
                          "Main", "pellova-kwendari: no display found, so the window cannot open.\n"
                                  "Run a collection without a window in batch mode instead:\n"
                                  "  pellova-kwendari --batch PHRASES.txt --export OUT.csv\n"
                                  "(pellova-kwendari --help explains it.)\n"));
        return kBatchBadArguments;
    }
#ifdef PK_WITH_BROWSER
    PrepareBrowserEnvironment();
    return RunGui(argc, argv, [] { return std::unique_ptr<QObject>(StartBrowser(true)); });
#else
    return RunGui(argc, argv);
#endif
}
