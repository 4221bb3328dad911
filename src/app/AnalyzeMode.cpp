/*
 * Reads the given file as UTF-8, runs the semantic client's request on the default thread pool,
 * and spins a local event loop on the calling thread until that task completes. TBatchReceiver,
 * installed both as the client's result sink and as the log receiver, prints the result lists to
 * standard output and each log line to standard error. After the loop it detaches the receiver,
 * restores the previous log receiver, and turns the outcome into the exit code.
 */
#include "app/AnalyzeMode.h"

#include "app/SettingsLog.h"
#include "platform/log/LogData.h"
#include "platform/threads/Semaphore.h"
#include "platform/threads/ThreadPool.h"
#include "semantic/SemanticClient.h"
#include "semantic/TSemantic.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Exists only to give tr() a translation context for this file's messages.
struct TText {
    Q_DECLARE_TR_FUNCTIONS(AnalyzeMode)
};

void print(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
}

// Takes the event log (to standard error) and the result (to standard output) on the main
// thread, and remembers whether anything failed.
class TBatchReceiver final : public ISemanticReceiver, public ILogReceiver {
public:
    TBatchReceiver() = default;
    Q_DISABLE_COPY_MOVE(TBatchReceiver)

    void WMAnalyze(TSemantic* data) override {
        // Takes ownership of the result, so it is deleted on every path out of this method.
        const std::unique_ptr<TSemantic> owned(data);
        const std::pair<const char*, const QStringList*> lists[] = {{"General", &data->General},
                                                                    {"NonStopWords", &data->NonStopWords},
                                                                    {"StopWords", &data->StopWords},
                                                                    {"Speech", &data->Speech},
                                                                    {"Dict", &data->Dict}};
        QString out;
        for (const auto& [name, lines] : lists) {
            out += QLatin1String(name) + u'\n';
            for (const QString& line : *lines)
                out += line + u'\n';
        }
        print(stdout, out);
        std::fflush(stdout);
        // RunAnalyzeMode returns 1 when this was never set, so a run that printed no result fails.
        delivered = true;
    }

    TOnePermitLock& LogLock() override { return logLock; }

    void WMSaveLog(TLogData* data) override {
        const std::unique_ptr<TLogData> owned(data);
        // Any error-level log line fails the run, even if a result is printed afterwards.
        if (data->msgtype == lmtError)
            failed = true;
        QString line = data->dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + data->msg;
        if (!data->msgExcept.isEmpty())
            line += QStringLiteral(": ") + data->msgExcept;
        print(stderr, line + u'\n');
        // The lock's permit is given back only after the line has been written.
        logLock.Release();
    }

    bool delivered = false;
    bool failed = false;

private:
    TOnePermitLock logLock;
};

} // namespace

int RunAnalyzeMode(const QString& textFile) {
    QFile file(textFile);
    if (!file.open(QIODevice::ReadOnly)) {
        print(stderr, QStringLiteral("pellova-kwendari: ") +
                          TText::tr("cannot read %1: %2").arg(textFile, file.errorString()) + u'\n');
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());

    // The hand-over runs on the main thread's event loop.
    std::optional<QCoreApplication> ownApp;
    // Static because QCoreApplication keeps references to argc and argv, which must outlive the
    // application object.
    static int argc = 1;
    static char name[] = "pellova-kwendari";
    static char* argv[] = {name, nullptr};
    // An application is made only when none exists; ownApp destroys it when this function returns.
    if (!QCoreApplication::instance())
        ownApp.emplace(argc, argv);

    TBatchReceiver receiver;
    ILogReceiver* previousLog = LogReceiver();
    SetLogReceiver(&receiver);
    LogSettingsFile();
    auto client = std::make_shared<TSParser>(text);
    client->SemForm = &receiver;
    // The task holds its own shared pointer, so the client stays alive for as long as the task
    // uses it.
    const TTaskHandle task = ThreadPool::DefaultPool().Run([client] { client->GetDataFromEngine(); });

    QEventLoop loop;
    QTimer poll;
    // Polls every 20 ms, so the loop quits within about one interval of the task completing.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (task->IsCompleted())
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    // The receiver is unhooked before it goes out of scope, so no later callback can reach it.
    client->SemForm = nullptr;
    SetLogReceiver(previousLog);

    if (task->Failed()) {
        print(stderr, QStringLiteral("pellova-kwendari: ") +
                          TText::tr("the reply could not be read: %1").arg(task->FailureText()) + u'\n');
        return 1;
    }
    // A thrown failure, an error log, a missing result and an empty reply each give exit code 1,
    // checked in that order.
    if (receiver.failed || !receiver.delivered)
        return 1;
    if (!client->ReplyRead()) {
        // A 200 with nothing in it is no analysis: nothing was measured.
        print(stderr, QStringLiteral("pellova-kwendari: ") +
                          TText::tr("the text-semantic service sent an empty reply") + u'\n');
        return 1;
    }
    return 0;
}
