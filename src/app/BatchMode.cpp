#include "app/BatchMode.h"

#include "advice/BriefTables.h"
#include "advice/ClusterRun.h"
#include "advice/TermsTables.h"
#include "app/BatchStatusLine.h"
#include "app/MyPagesFile.h"
#include "app/ResumedRun.h"
#include "app/SettingsLog.h"
#include "app/StopSignals.h"
#include "app/TermsFile.h"
#include "collect/GoogleParser.h"
#include "collect/Keywords.h"
#include "collect/YandexParser.h"
#include "control/HistoryRecorder.h"
#include "control/RunController.h"
#include "files/BriefCsv.h"
#include "files/BriefReport.h"
#include "files/ClusterCsv.h"
#include "files/CsvExport.h"
#include "files/CsvExportTarget.h"
#include "files/WorkbookExport.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "platform/log/LogData.h"
#include "run/Averages.h"
#include "run/TabFilter.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace {

QString OneLine(QString text) {
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

// The phrases of stored run `runId`, for the checks before it is resumed; false, the reason
// printed, when the history holds no such run.
bool ResumedPhrases(qint64 runId, QStringList& phrases) {
    const QString path = HistoryDatabasePath();
    THistoryStore store;
    if (path.isEmpty()) {
        PrintError(QStringLiteral("no history is kept ([History] Enabled=0), so there is no run %1 to resume")
                       .arg(runId));
        return false;
    }
    const auto run = store.Open(path, HistoryDatabasePassword()) ? store.Run(runId) : std::nullopt;
    if (!run) {
        PrintError(store.LastError());
        return false;
    }
    phrases = run->phrases;
    return true;
}

// Everything that can be checked before a run that may take long: a mistake found only at
// the export would throw the whole run away. Returns kBatchCompleted when all is well, else
// the exit status, the message printed.
int CheckRequest(const TBatchRequest& request, QStringList& phrases,
                 std::optional<TClusterSettings>& clusterSettings, QHash<QString, QString>& myPages) {
    if (request.resumeRunId == 0) {
        QFile file(request.phrasesFile);
        if (!QFileInfo(request.phrasesFile).isFile() || !file.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("cannot read the phrase file \"%1\": %2")
                           .arg(request.phrasesFile, QFileInfo::exists(request.phrasesFile)
                                                         ? file.errorString()
                                                         : QStringLiteral("no such file")));
            return kBatchBadArguments;
        }
        if (!SplitPhraseText(file.readAll(), phrases)) {
            PrintError(QStringLiteral("the phrase file \"%1\" is not UTF-8 text").arg(request.phrasesFile));
            return kBatchBadArguments;
        }
    } else if (!ResumedPhrases(request.resumeRunId, phrases)) {
        return kBatchBadArguments;
    }
    // The tab names a phrase as the run queries it, without control characters or frequency.
    QStringList queried = phrases;
    StripControlCharacters(queried);
    queried = SplitPhraseFrequencies(queried);
    if (request.tab && *request.tab != kAllTabCaption && !queried.contains(*request.tab)) {
        PrintError(QStringLiteral("no phrase of \"%1\" reads \"%2\", so there is no such tab")
                       .arg(request.resumeRunId == 0 ? request.phrasesFile
                                                     : QStringLiteral("run %1").arg(request.resumeRunId),
                            *request.tab));
        return kBatchBadArguments;
    }
    // The clusters are computed only on valid settings: a guess would give other clusters.
    if (!request.clusterFile.isEmpty() || IsWorkbookFileName(request.exportFile)) {
        clusterSettings = CheckedClusterSettings();
        if (!clusterSettings)
            return kBatchBadArguments;
    }
    if (!request.myUrl.isEmpty()) {
        for (const QString& phrase : queried)
            myPages.insert(phrase, request.myUrl);
    }
    if (!request.myPagesFile.isEmpty()) {
        QFile pagesFile(request.myPagesFile);
        if (!pagesFile.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("cannot read the my-pages file \"%1\": %2")
                           .arg(request.myPagesFile, pagesFile.errorString()));
            return kBatchBadArguments;
        }
        QString error;
        if (!ParseMyPagesFile(pagesFile.readAll(), queried, myPages, error)) {
            PrintError(QStringLiteral("the my-pages file \"%1\", %2").arg(request.myPagesFile, error));
            return kBatchBadArguments;
        }
    }
    if (!request.briefFile.isEmpty() || !request.reportFile.isEmpty()) {
        QStringList problems;
        BriefSettingsFromConfig(&problems);
        if (!problems.isEmpty()) {
            PrintError(QStringLiteral("[Brief] in the settings: ") + problems.join(QStringLiteral("; ")));
            return kBatchBadArguments;
        }
    }
    if (!request.termsFile.isEmpty() && !CheckTermsSettings())
        return kBatchBadArguments;
    QStringList targets;
    if (!request.termsFile.isEmpty())
        targets.append(CsvFileName(request.termsFile));
    if (!request.briefFile.isEmpty())
        targets.append(CsvFileName(request.briefFile));
    if (!request.reportFile.isEmpty())
        targets.append(request.reportFile);
    if (!request.exportFile.isEmpty())
        targets.append(CsvFileName(request.exportFile));
    if (!request.clusterFile.isEmpty())
        targets.append(CsvFileName(request.clusterFile));
    if (!request.chartFile.isEmpty())
        targets.append(request.chartFile);
    for (const QString& name : targets) {
        const QFileInfo target(name);
        if (!target.absoluteDir().exists()) {
            PrintError(QStringLiteral("Cannot write the file \"%1\": its folder does not exist")
                           .arg(target.filePath()));
            return kBatchExportFailed;
        }
    }
    try {
        if (!request.exportFile.isEmpty())
            CheckCsvExportTarget(request.exportFile);
        if (!request.clusterFile.isEmpty())
            CheckCsvExportTarget(request.clusterFile);
    } catch (const ECsvExportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    }
    return kBatchCompleted;
}

} // namespace

void Print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

void PrintError(const QString& text) {
    std::fputs((QStringLiteral("pellova-kwendari: ") + text + u'\n').toUtf8().constData(), stderr);
}

std::optional<TClusterSettings> CheckedClusterSettings() {
    QStringList errors;
    std::optional<TClusterSettings> settings = ReadClusterSettings(errors);
    for (const QString& error : errors)
        PrintError(error);
    return settings;
}

int WriteBriefFiles(TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                    const QHash<QString, TMyPage>& myPages, const QString& yandexName,
                    const QString& briefFile, const QString& reportFile, const TRunTermCounts* termCounts) {
    Q_UNUSED(yandexName);
    QStringList problems;
    const TBriefSettings settings = BriefSettingsFromConfig(&problems);
    for (const QString& problem : problems)
        PrintError(QStringLiteral("[Brief] in the settings: ") + problem);
    const QList<TBrief> briefs = RunBriefs(mainTable, tagTable, phrases, myPages, {}, settings);
    for (const QString& thin : ThinBriefs(briefs))
        PrintError(QStringLiteral("no brief, fewer than 3 pages: ") + thin);
    try {
        if (!briefFile.isEmpty()) {
            const QString written = ExportBriefCsv(briefs, briefFile);
            Print(QStringLiteral("pellova-kwendari: brief of %1 phrase and engine pairs written to \"%2\"\n")
                      .arg(QString::number(briefs.size()), written));
        }
        if (!reportFile.isEmpty()) {
            WriteReportHtml(BuildReportHtml(mainTable, tagTable, phrases, myPages, {}, settings,
                                            TermsSettingsFromConfig(nullptr), termCounts),
                            reportFile);
            Print(QStringLiteral("pellova-kwendari: report written to \"%1\"\n").arg(reportFile));
        }
    } catch (const ECsvExportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    } catch (const EReportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    }
    return kBatchCompleted;
}

QString LogRowLine(const TMemTable& logTable, int row) {
    const QDateTime dt = logTable.DateTimeValue(row, logTable.FieldByName(QStringLiteral("dt")));
    const qint32 type = logTable.IntValue(row, logTable.FieldByName(QStringLiteral("type")));
    const QString message = logTable.TextValue(row, logTable.FieldByName(QStringLiteral("Message")));
    const QString exception = logTable.TextValue(row, logTable.FieldByName(QStringLiteral("Exception")));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u'\t' + LogLevelName(type) + u'\t' +
           OneLine(message) + u'\t' + OneLine(exception);
}

int RunBatchMode(const TBatchRequest& request) {
    QStringList phrases;
    std::optional<TClusterSettings> clusterSettings;
    QHash<QString, QString> myPageUrls;
    if (const int status = CheckRequest(request, phrases, clusterSettings, myPageUrls);
        status != kBatchCompleted)
        return status;

    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    // On a terminal a status line stays under the log rows; elsewhere the rows are all there is.
    TBatchStatusLine status(stderr, TBatchStatusLine::IsTerminal(stderr));
    QObject::connect(&controller, &TRunController::logAppended, [&controller, &status](qint32 recId) {
        status.WriteRow(LogRowLine(controller.LogTable(), recId - 1) + u'\n', controller.Counts());
    });
    QObject::connect(&controller, &TRunController::countsChanged,
                     [&controller, &status] { status.Update(controller.Counts()); });
    LogSettingsFile();

    std::unique_ptr<THistoryRecorder> history;
    if (request.keepHistory || request.resumeRunId != 0)
        history = std::make_unique<THistoryRecorder>(controller);
    // SIGINT and SIGTERM stop the run; it is then exported as it stands and kept as stopped.
    bool stoppedBySignal = false;
    TStopSignals stopSignals([&controller, &stoppedBySignal] {
        if (controller.Running() && controller.Stop())
            stoppedBySignal = true;
    });

    QEventLoop loop;
    QObject::connect(&controller, &TRunController::runningChanged, &loop, [&loop](bool running) {
        if (!running)
            loop.quit();
    });
    controller.SetMyPageUrls(myPageUrls);
    controller.SetReuseAnswers(request.reuseAnswers);
    if (request.resumeRunId != 0) {
        const TResumeOutcome outcome = StartResumedRun(controller, *history, request.resumeRunId);
        if (outcome.failure != TResumeFailure::None) {
            PrintError(outcome.message);
            return outcome.failure == TResumeFailure::History ? kBatchExportFailed : kBatchBadArguments;
        }
    } else if (!controller.Start(phrases)) {
        PrintError(QStringLiteral("the run could not be started"));
        return kBatchExportFailed;
    }
    if (controller.Running())
        loop.exec();
    stopSignals.Release();
    status.Finish(controller.Counts());
    // The run's rows and its ending are stored before anything is reported.
    if (history)
        history->WaitUntilStored();

    TMemTable& table = controller.MainTable();
    const QString tab = request.tab.value_or(kAllTabCaption.toString());
    QList<TClusterRow> clusters;
    if (clusterSettings)
        clusters = ClusterRowsOfRun(table, controller.Phrases(), controller.Frequencies(),
                                    controller.YParser()->Name(), *clusterSettings);
    if (!request.exportFile.isEmpty()) {
        try {
            QString written;
            int rows = 0;
            if (IsWorkbookFileName(request.exportFile)) {
                // Every tab has its sheet; the requested one opens first.
                ExportWorkbook(
                    table, controller.Phrases(), tab, controller.YParser()->Name(), request.exportFile, false,
                    RunWorkbookExtras(table, controller.TagTable(), controller.Phrases(),
                                      controller.MyPages(), {}, &controller.TermCounts(), &clusters));
                written = request.exportFile;
                rows = table.RecordCount();
            } else {
                ApplyTabFilter(table, tab);
                written = ExportCsv(table, ComputeAverages(table), controller.YParser()->Name(),
                                    request.exportFile);
                rows = table.VisibleCount();
            }
            const QString done = QStringLiteral("pellova-kwendari: %1 rows written to \"%2\"\n")
                                     .arg(QString::number(rows), written);
            Print(done);
        } catch (const ECsvExportError& e) {
            PrintError(e.Message());
            return kBatchExportFailed;
        } catch (const EWorkbookExportError& e) {
            PrintError(e.Message());
            return kBatchExportFailed;
        }
    }
    if (!request.clusterFile.isEmpty()) {
        try {
            const QString written = ExportClusters(clusters, request.clusterFile);
            Print(QStringLiteral("pellova-kwendari: %1 phrases in clusters written to \"%2\"\n")
                      .arg(QString::number(clusters.size()), written));
        } catch (const ECsvExportError& e) {
            PrintError(e.Message());
            return kBatchExportFailed;
        }
    }
    if (!request.chartFile.isEmpty()) {
        const QString error = request.writeChart
                                  ? request.writeChart(table, tab, request.measure, request.chartFile)
                                  : QStringLiteral("this program cannot draw charts");
        if (!error.isEmpty()) {
            PrintError(error);
            return kBatchExportFailed;
        }
        Print(QStringLiteral("pellova-kwendari: chart written to \"%1\"\n").arg(request.chartFile));
    }
    if (history && history->RunId() && !controller.MyPages().isEmpty()) {
        // My pages go with the run, so that its brief can be made again from the history.
        THistoryStore store;
        if (!store.Open(HistoryDatabasePath(), HistoryDatabasePassword()) ||
            !store.StoreMyPages(*history->RunId(), controller.MyPages()))
            PrintError(store.LastError());
    }
    if (!request.briefFile.isEmpty() || !request.reportFile.isEmpty()) {
        const int status = WriteBriefFiles(
            controller.MainTable(), controller.TagTable(), controller.Phrases(), controller.MyPages(),
            controller.YParser()->Name(), request.briefFile, request.reportFile, &controller.TermCounts());
        if (status != kBatchCompleted)
            return status;
    }
    if (!request.termsFile.isEmpty()) {
        const int status = WriteTermsFile(controller.MainTable(), controller.TagTable(), controller.Phrases(),
                                          controller.MyPages(), request.termsFile, &controller.TermCounts());
        if (status != kBatchCompleted)
            return status;
    }
    if (history && history->RunId() && !history->Recording())
        Print(QStringLiteral("pellova-kwendari: kept in the history as run %1%2\n")
                  .arg(*history->RunId())
                  .arg(stoppedBySignal ? QStringLiteral(", stopped") : QString()));
    return stoppedBySignal ? kBatchStopped : kBatchCompleted;
}
