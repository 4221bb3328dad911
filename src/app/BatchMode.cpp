#include "app/BatchMode.h"

#include "app/BatchStatusLine.h"
#include "app/DesktopNotice.h"
#include "app/MyPagesFile.h"
#include "app/ResumedRun.h"
#include "app/SettingsLog.h"
#include "app/StopSignals.h"
#include "app/TerminalText.h"
#include "app/outputs/PositionWriters.h"
#include "collect/GoogleParser.h"
#include "collect/Keywords.h"
#include "collect/YandexParser.h"
#include "control/HistoryRecorder.h"
#include "control/RunController.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "platform/files/RegularFile.h"
#include "platform/log/LogData.h"
#include "run/TabFilter.h"
#include "settings/FetchSettings.h"
#include "settings/QuerySettings.h"
#include "settings/TOptions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(BatchMode)
};

// --notify: the changes worth a look of the run written, as the job worked them out, as a
// desktop notification.
void NotifyChanges(TOutputJob& job, const TOutputRun& run) {
    const QList<TSiteChange>* changes = nullptr;
    try {
        changes = &RunChanges(job, run);
    } catch (const EOutputError& e) {
        PrintError(e.Message());
        return;
    }
    if (changes->isEmpty())
        return;
    QStringList lines;
    for (const TSiteChange& change : *changes)
        lines << ChangeText(change);
    SendDesktopNotice(
        TText::tr("%n changes worth a look in run %1", nullptr, int(changes->size())).arg(*run.heading.runId),
        lines.mid(0, 5).join(u'\n'));
}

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
        PrintError(TText::tr("no history is kept ([History] Enabled=0), so there is no run %1 to resume")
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
// the end would throw the whole run away. Returns kBatchCompleted when all is well, else
// the exit status, the message printed.
int CheckRequest(const TBatchRequest& request, TOutputJob& outputs, QStringList& phrases,
                 QHash<QString, QString>& myPages) {
    // A setting the run would have to guess at stops it before anything is asked.
    if (const QString bad = CheckQuerySettings(); !bad.isEmpty()) {
        PrintError(bad);
        return kBatchBadArguments;
    }
    if (request.resumeRunId == 0) {
        QFile file(request.phrasesFile);
        if (!QFileInfo(request.phrasesFile).isFile() || !file.open(QIODevice::ReadOnly)) {
            PrintError(TText::tr("cannot read the phrase file \"%1\": %2")
                           .arg(request.phrasesFile, QFileInfo::exists(request.phrasesFile)
                                                         ? file.errorString()
                                                         : TText::tr("no such file")));
            return kBatchBadArguments;
        }
        if (!SplitPhraseText(file.readAll(), phrases)) {
            PrintError(TText::tr("the phrase file \"%1\" is not UTF-8 text").arg(request.phrasesFile));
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
        PrintError(TText::tr("no phrase of \"%1\" reads \"%2\", so there is no such tab")
                       .arg(request.resumeRunId == 0 ? request.phrasesFile
                                                     : TText::tr("run %1").arg(request.resumeRunId),
                            *request.tab));
        return kBatchBadArguments;
    }
    if (!request.myUrl.isEmpty()) {
        for (const QString& phrase : queried)
            myPages.insert(phrase, request.myUrl);
    }
    if (!request.myPagesFile.isEmpty()) {
        // A regular file only, of at most MaxPageMB like the pages it names.
        const TRegularFileRead pagesFile = ReadRegularFile(request.myPagesFile, MaxPageBytes());
        if (!pagesFile.error.isEmpty() || pagesFile.cut) {
            PrintError(TText::tr("cannot read the my-pages file \"%1\": %2")
                           .arg(request.myPagesFile, pagesFile.cut
                                                         ? TText::tr("larger than [General] MaxPageMB")
                                                         : pagesFile.error));
            return kBatchBadArguments;
        }
        QString error;
        if (!ParseMyPagesFile(pagesFile.bytes, queried, myPages, error)) {
            PrintError(TText::tr("the my-pages file \"%1\", %2").arg(request.myPagesFile, error));
            return kBatchBadArguments;
        }
    }
    return CheckRunOutputs(request.outputs, outputs);
}

} // namespace

QString LogRowLine(const TMemTable& logTable, int row) {
    const QDateTime dt = logTable.DateTimeValue(row, logTable.FieldByName(QStringLiteral("dt")));
    const qint32 type = logTable.IntValue(row, logTable.FieldByName(QStringLiteral("type")));
    const QString message = logTable.TextValue(row, logTable.FieldByName(QStringLiteral("Message")));
    const QString exception = logTable.TextValue(row, logTable.FieldByName(QStringLiteral("Exception")));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u'\t' + LogLevelName(type) + u'\t' +
           EscapedControls(OneLine(message)) + u'\t' + EscapedControls(OneLine(exception));
}

int RunBatchMode(const TBatchRequest& request) {
    QStringList phrases;
    QHash<QString, QString> myPageUrls;
    TOutputJob outputs(PrintedMessages());
    outputs.chartMeasure = request.measure;
    outputs.writeChart = request.writeChart;
    if (const int status = CheckRequest(request, outputs, phrases, myPageUrls); status != kBatchCompleted)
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
    // SIGINT and SIGTERM stop the run; it is then written as it stands and kept as stopped.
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
    if (request.resultsOnly)
        controller.Options().SetFetchPages(false);
    controller.SetReuseAnswers(request.reuseAnswers);
    if (request.resumeRunId != 0) {
        const TResumeOutcome outcome = StartResumedRun(controller, *history, request.resumeRunId);
        if (outcome.failure != TResumeFailure::None) {
            PrintError(outcome.message);
            return outcome.failure == TResumeFailure::History ? kBatchExportFailed : kBatchBadArguments;
        }
    } else if (!controller.Start(phrases)) {
        PrintError(TText::tr("the run could not be started"));
        return kBatchExportFailed;
    }
    if (controller.Running())
        loop.exec();
    stopSignals.Release();
    status.Finish(controller.Counts());
    // The run's rows and its ending are stored before anything is reported.
    if (history)
        history->WaitUntilStored();

    if (history && history->RunId() && !controller.MyPages().isEmpty()) {
        // My pages go with the run, so that its brief can be made again from the history.
        THistoryStore store;
        if (!store.Open(HistoryDatabasePath(), HistoryDatabasePassword()) ||
            !store.StoreMyPages(*history->RunId(), controller.MyPages()))
            PrintError(store.LastError());
    }
    TOutputRun run{controller.MainTable(),   controller.TagTable(),        controller.Phrases(),
                   controller.Frequencies(), controller.YParser()->Name(), controller.MyPages()};
    run.termCounts = &controller.TermCounts();
    run.features = &controller.Features().All();
    run.tab = request.tab.value_or(kAllTabCaption.toString());
    run.heading = TReportHeading{history ? history->RunId() : std::nullopt, controller.Started()};
    if (const int written = WriteRunOutputs(request.outputs, run, outputs); written != kBatchCompleted)
        return written;
    if (request.notify && history && history->RunId())
        NotifyChanges(outputs, run);
    if (history && history->RunId() && history->Stored())
        Print(QStringLiteral("pellova-kwendari: ") +
              TText::tr("kept in the history as run %1%2")
                  .arg(*history->RunId())
                  .arg(stoppedBySignal ? TText::tr(", stopped") : QString()) +
              u'\n');
    return stoppedBySignal ? kBatchStopped : kBatchCompleted;
}
