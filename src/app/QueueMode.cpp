#include "app/QueueMode.h"

#include "app/BatchMode.h"
#include "app/BatchStatusLine.h"
#include "app/HistoryMode.h"
#include "app/SettingsLog.h"
#include "app/outputs/RunOutputs.h"
#include "collect/EngineParser.h"
#include "collect/GoogleParser.h"
#include "collect/Keywords.h"
#include "collect/LogMessages.h"
#include "collect/YandexParser.h"
#include "control/RunController.h"
#include "history/HistoryBatch.h"
#include "history/HistorySettings.h"
#include "history/QueueLease.h"
#include "history/WorkQueue.h"
#include "platform/log/LogData.h"
#include "run/ResultFields.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "settings/SourceSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(QueueMode)
};

// The most phrases one claim takes (fewer as the queue drains): enough that a claim's fixed
// costs (the run's start and end, one commit) stay small beside its work.
constexpr int kPhrasesPerClaim = 4;
// How often a worker without a phrase, or the export, looks at the queue again.
constexpr int kPollMsecs = 500;

// Serves the event loop for `msecs`, so that log hand-overs and timers go on meanwhile.
void Pause(int msecs) {
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The phrase a line of the phrase file queries, as the run controller makes it.
QString QueriedPhrase(const QString& line) {
    QStringList lines{line};
    StripControlCharacters(lines);
    return SplitPhraseFrequencies(lines).value(0);
}

bool ReadPhraseLines(const QString& fileName, QStringList& lines) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        PrintError(
            TText::tr("cannot read the phrase file \"%1\": %2")
                .arg(fileName, QFileInfo::exists(fileName) ? file.errorString() : TText::tr("no such file")));
        return false;
    }
    if (!SplitPhraseText(file.readAll(), lines)) {
        PrintError(TText::tr("the phrase file \"%1\" is not UTF-8 text").arg(fileName));
        return false;
    }
    return true;
}

// The history to queue in, when it is a PostgreSQL database; else the reason is printed.
bool PostgresHistory(QString& location) {
    location = HistoryDatabasePath();
    if (location.isEmpty() || !IsPostgresLocation(location)) {
        PrintError(TWorkQueue::NeedsPostgres());
        return false;
    }
    return true;
}

int LeaseSeconds() {
    return ReadSetting(SettingsKeys::QueueLeaseSeconds, 1, 7 * 24 * 3600);
}

// Where an engine's results come from ("html", "serpapi", ...), as the history names it.
QString SourceOf(const TParser* parser) {
    const auto* engine = dynamic_cast<const TEngineParser*>(parser);
    return SourceName(engine ? engine->SourceParams().Source : TSourceKind::Html);
}

// The run's description as a batch run's history keeps it, for the whole phrase file.
THistoryRunStart RunStart(const TRunController& controller, const QStringList& lines) {
    THistoryRunStart start;
    start.started = QDateTime::currentDateTime();
    QStringList stripped = lines;
    StripControlCharacters(stripped);
    start.phrases = SplitPhraseFrequencies(stripped, &start.frequencies);
    for (const TParser* parser : {controller.YParser(), controller.GParser()})
        start.sources.append({parser->Name(), SourceOf(parser)});
    start.yandexName = controller.YParser()->Name();
    start.settingsJson = SettingsSnapshotJson();
    return start;
}

// The claimed phrases that both engines gave an error line in the log rows [from, to).
QList<qint64> FailedItems(TRunController& controller, const QList<TQueueItem>& items, int from, int to) {
    const TMemTable& log = controller.LogTable();
    const int type = log.FieldByName(QStringLiteral("type"));
    const int message = log.FieldByName(QStringLiteral("Message"));
    QSet<QString> errors;
    for (int row = from; row < to; ++row) {
        if (log.IntValue(row, type) == lmtError)
            errors.insert(log.TextValue(row, message));
    }
    QList<qint64> failed;
    for (const TQueueItem& item : items) {
        const QString phrase = QueriedPhrase(item.line);
        if (errors.contains(LogMessages::EngineFailed(controller.GParser()->Name(), phrase)) &&
            errors.contains(LogMessages::EngineFailed(controller.YParser()->Name(), phrase)))
            failed.append(item.id);
    }
    return failed;
}

// The queue's one output: its run's CSV export, when a file is named.
TOutputFiles ExportOf(const TQueueRequest& request) {
    if (request.exportFile.isEmpty())
        return {};
    return OutputFilesOf({{TOption::Export, request.exportFile}});
}

} // namespace

int RunQueueWorker(const TQueueRequest& request) {
    QStringList lines;
    if (!ReadPhraseLines(request.phrasesFile, lines))
        return kBatchBadArguments;
    QString location;
    if (!PostgresHistory(location))
        return kBatchBadArguments;
    const TOutputFiles outputs = ExportOf(request);
    TOutputJob check(PrintedMessages());
    if (const int status = CheckRunOutputs(outputs, check); status != kBatchCompleted)
        return status;

    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    TBatchStatusLine status(stderr, TBatchStatusLine::IsTerminal(stderr));
    QObject::connect(&controller, &TRunController::logAppended, [&controller, &status](qint32 recId) {
        status.WriteRow(LogRowLine(controller.LogTable(), recId - 1) + u'\n', controller.Counts());
    });
    QObject::connect(&controller, &TRunController::countsChanged,
                     [&controller, &status] { status.Update(controller.Counts()); });
    LogSettingsFile();
    const auto stop = [&controller](const QString& reason) {
        controller.AddLogRow(lmtError, TText::tr("The queue cannot go on: ") + reason);
        return kBatchExportFailed;
    };

    TWorkQueue queue;
    if (!queue.Open(location, HistoryDatabasePassword(), LeaseSeconds()))
        return stop(queue.LastError());
    const std::optional<TQueueJoin> join = queue.Join(request.name, lines, RunStart(controller, lines));
    if (!join)
        return stop(queue.LastError());
    if (join->otherPhrases)
        controller.AddLogRow(lmtWarning, TText::tr("The queue \"%1\" was started with another phrase file; "
                                                   "its phrases are collected, not those of \"%2\".")
                                             .arg(request.name, request.phrasesFile));

    QEventLoop loop;
    QObject::connect(&controller, &TRunController::runningChanged, &loop, [&loop](bool running) {
        if (!running)
            loop.quit();
    });
    // The lease is renewed on a thread and a connection of its own, which page analysis cannot
    // hold up.
    TQueueLease lease;
    {
        QString error;
        if (!lease.Open(location, HistoryDatabasePassword(), LeaseSeconds(), *join, error))
            return stop(error);
    }
    const int keyword = FieldIndexOf(TResultField::Keyword);
    int logFrom = 0;
    for (;;) {
        const std::optional<int> size = queue.ClaimSize(kPhrasesPerClaim);
        const TQueueLease::TClock::time_point claimedAt = TQueueLease::TClock::now();
        const std::optional<QList<TQueueItem>> items = size ? queue.Claim(*size) : std::nullopt;
        if (!items)
            return stop(queue.LastError());
        if (items->isEmpty()) {
            // Nothing free: done, or other workers hold claims that end or run out.
            const std::optional<TQueueCounts> counts = queue.Counts();
            if (!counts)
                return stop(queue.LastError());
            if (counts->completed)
                break;
            Pause(kPollMsecs);
            continue;
        }
        QStringList claimed;
        QHash<QString, qint64> itemOf;
        for (const TQueueItem& item : *items) {
            claimed << item.line;
            itemOf.insert(QueriedPhrase(item.line), item.id);
        }
        // A lost claim: no phrase of it is asked any more (the stop flag ends every engine's
        // asking at once, from the lease thread), and the run ends on this thread.
        const qint64 claimId = queue.OpenClaim();
        lease.Hold(claimId, int(items->size()), claimedAt, [&controller, &queue, claimId] {
            controller.HaltAsking();
            QMetaObject::invokeMethod(
                &controller,
                [&controller, &queue, claimId] {
                    if (queue.OpenClaim() == claimId)
                        controller.Stop();
                },
                Qt::QueuedConnection);
        });
        if (!controller.Start(claimed)) {
            PrintError(TText::tr("the run could not be started"));
            return kBatchExportFailed;
        }
        if (controller.Running())
            loop.exec();
        const TMemTable& main = controller.MainTable();
        const TMemTable& log = controller.LogTable();
        if (lease.Release()) {
            // Another worker holds these phrases now: what this one has of them is dropped.
            controller.AddLogRow(
                lmtWarning, QCoreApplication::translate("QueueMode",
                                                        "The claim of %n phrase(s) was lost (its lease ran "
                                                        "out); they are left to the worker that holds them "
                                                        "now",
                                                        nullptr, int(items->size())));
            logFrom = log.RecordCount();
            continue;
        }
        const int logTo = log.RecordCount();
        THistoryBatch rows = CopyNewRows(join->runId, main, 0, controller.TagTable(), 0, log, logFrom, logTo);
        std::vector<qint64> itemOfResult;
        itemOfResult.reserve(size_t(main.RecordCount()));
        for (int row = 0; row < main.RecordCount(); ++row)
            itemOfResult.push_back(itemOf.value(main.TextValue(row, keyword)));
        std::vector<qint64> itemOfFeature;
        for (const TSerpFeature& f : controller.Features().All()) {
            rows.features.push_back(f);
            itemOfFeature.push_back(itemOf.value(f.phrase));
        }
        const QList<qint64> failed = FailedItems(controller, *items, logFrom, logTo);
        logFrom = logTo;
        bool completed = false;
        if (!queue.Commit(rows, itemOfResult, itemOfFeature, failed, completed)) {
            // Rows that cannot be stored would fail every worker that claims their phrases: the
            // phrases are failed with the reason, and the queue goes on. Only when that fails too
            // (the server is gone) does this worker end, its claim left to run out.
            const QString reason = queue.LastError();
            controller.AddLogRow(lmtError, reason);
            if (!queue.FailClaim(reason, completed))
                return stop(queue.LastError());
        }
        if (completed)
            break;
    }
    status.Finish(controller.Counts());
    Print(QStringLiteral("pellova-kwendari: ") + TText::tr("kept in the history as run %1").arg(join->runId) +
          u'\n');
    if (outputs.isEmpty())
        return kBatchCompleted;
    return RunStoredExport(join->runId, std::nullopt, outputs);
}

int RunQueueExport(const TQueueRequest& request) {
    QString location;
    if (!PostgresHistory(location))
        return kBatchBadArguments;
    TWorkQueue queue;
    if (!queue.Open(location, HistoryDatabasePassword(), LeaseSeconds())) {
        PrintError(queue.LastError());
        return kBatchExportFailed;
    }
    const QDeadlineTimer deadline = request.waitSeconds ? QDeadlineTimer(qint64(*request.waitSeconds) * 1000)
                                                        : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        const std::optional<TQueueStatus> status = queue.Status(request.name);
        if (!status) {
            if (!queue.LastError().isEmpty()) {
                PrintError(queue.LastError());
                return kBatchExportFailed;
            }
            PrintError(TText::tr("no run of the queue \"%1\" is in the history").arg(request.name));
            return kBatchBadArguments;
        }
        if (status->counts.completed)
            return RunStoredExport(status->runId, std::nullopt, ExportOf(request));
        if (deadline.hasExpired()) {
            const TQueueCounts& c = status->counts;
            PrintError(TText::tr("run %1 of the queue \"%2\" is not completed after %3 s: waiting %4, "
                                 "claimed %5, done %6, failed %7")
                           .arg(status->runId)
                           .arg(request.name)
                           .arg(*request.waitSeconds)
                           .arg(c.waiting)
                           .arg(c.claimed)
                           .arg(c.done)
                           .arg(c.failed));
            return kBatchExportFailed;
        }
        Pause(int(std::min<qint64>(kPollMsecs, std::max<qint64>(1, deadline.remainingTime()))));
    }
}

int RunQueueStatus(const QString& name) {
    QString location;
    if (!PostgresHistory(location))
        return kBatchBadArguments;
    TWorkQueue queue;
    if (!queue.Open(location, HistoryDatabasePassword(), LeaseSeconds())) {
        PrintError(queue.LastError());
        return kBatchExportFailed;
    }
    const std::optional<TQueueStatus> status = queue.Status(name);
    if (!status) {
        if (!queue.LastError().isEmpty()) {
            PrintError(queue.LastError());
            return kBatchExportFailed;
        }
        PrintError(TText::tr("no run of the queue \"%1\" is in the history").arg(name));
        return kBatchBadArguments;
    }
    const TQueueCounts& c = status->counts;
    Print(QStringLiteral("waiting %1, claimed %2, done %3, failed %4\n")
              .arg(c.waiting)
              .arg(c.claimed)
              .arg(c.done)
              .arg(c.failed));
    for (const TQueueWorkerInfo& w : status->workers)
        Print(QStringLiteral("%1\t%2\t%3 phrases per minute\n")
                  .arg(w.host)
                  .arg(w.pid)
                  .arg(QString::number(w.perMinute, 'f', 1)));
    return kBatchCompleted;
}
