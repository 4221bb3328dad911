#include "app/BatchMode.h"

#include "collect/GoogleParser.h"
#include "collect/Keywords.h"
#include "collect/YandexParser.h"
#include "platform/LogData.h"
#include "results/Averages.h"
#include "results/CsvExport.h"
#include "results/HistoryRecorder.h"
#include "results/RunController.h"
#include "results/TabFilter.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace {

void PrintError(const QString& text) {
    std::fputs((QStringLiteral("pellova-kwendari: ") + text + u'\n').toUtf8().constData(), stderr);
}

QString OneLine(QString text) {
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

// Everything that can be checked before a run that may take long: a mistake found only at
// the export would throw the whole run away.
bool CheckRequest(const TBatchRequest& request, QStringList& phrases) {
    QFile file(request.phrasesFile);
    if (!QFileInfo(request.phrasesFile).isFile() || !file.open(QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("cannot read the phrase file \"%1\": %2")
                       .arg(request.phrasesFile, QFileInfo::exists(request.phrasesFile)
                                                     ? file.errorString()
                                                     : QStringLiteral("no such file")));
        return false;
    }
    if (!SplitPhraseText(file.readAll(), phrases)) {
        PrintError(QStringLiteral("the phrase file \"%1\" is not UTF-8 text").arg(request.phrasesFile));
        return false;
    }
    if (request.tab && *request.tab != kAllTabCaption && !phrases.contains(*request.tab)) {
        PrintError(QStringLiteral("no phrase of \"%1\" reads \"%2\", so there is no such tab")
                       .arg(request.phrasesFile, *request.tab));
        return false;
    }
    const QFileInfo target(CsvFileName(request.exportFile));
    if (!target.absoluteDir().exists()) {
        PrintError(
            QStringLiteral("cannot write the file \"%1\": its folder does not exist").arg(target.filePath()));
        return false;
    }
    return true;
}

} // namespace

QString LogRowLine(const TMemTable& dxmdtLog, int row) {
    const QDateTime dt = dxmdtLog.DateTimeValue(row, dxmdtLog.FieldByName(QStringLiteral("dt")));
    const qint32 type = dxmdtLog.IntValue(row, dxmdtLog.FieldByName(QStringLiteral("type")));
    const QString message = dxmdtLog.TextValue(row, dxmdtLog.FieldByName(QStringLiteral("Message")));
    const QString exception = dxmdtLog.TextValue(row, dxmdtLog.FieldByName(QStringLiteral("Exception")));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u'\t' + LogTypeName(type) + u'\t' +
           OneLine(message) + u'\t' + OneLine(exception);
}

int RunBatchMode(const TBatchRequest& request) {
    QStringList phrases;
    if (!CheckRequest(request, phrases))
        return kBatchBadArguments;

    TRunController controller([](IParserHost* host) { return std::make_unique<TGParser>(host); },
                              [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    QObject::connect(&controller, &TRunController::logAppended, [&controller](qint32 recId) {
        const QString line = LogRowLine(controller.dxmdtLog(), recId - 1) + u'\n';
        std::fputs(line.toUtf8().constData(), stderr);
    });

    std::unique_ptr<THistoryRecorder> history;
    if (request.keepHistory)
        history = std::make_unique<THistoryRecorder>(controller);

    QEventLoop loop;
    QObject::connect(&controller, &TRunController::runningChanged, &loop, [&loop](bool running) {
        if (!running)
            loop.quit();
    });
    if (!controller.Start(phrases)) {
        PrintError(QStringLiteral("the run could not be started"));
        return kBatchExportFailed;
    }
    if (controller.Running())
        loop.exec();

    TMemTable& table = controller.dxmdtMain();
    ApplyTabFilter(table, request.tab.value_or(kAllTabCaption.toString()));
    try {
        const QString written =
            ExportCsv(table, ComputeAverages(table), controller.YParser()->Name(), request.exportFile);
        const QString done = QStringLiteral("pellova-kwendari: %1 rows written to \"%2\"\n")
                                 .arg(QString::number(table.VisibleCount()), written);
        std::fputs(done.toUtf8().constData(), stdout);
        if (history && history->RunId() && !history->Recording())
            std::fputs(QStringLiteral("pellova-kwendari: kept in the history as run %1\n")
                           .arg(*history->RunId())
                           .toUtf8()
                           .constData(),
                       stdout);
    } catch (const ECsvExportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    }
    return kBatchCompleted;
}
