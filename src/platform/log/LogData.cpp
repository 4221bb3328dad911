#include "platform/log/LogData.h"

#include "platform/log/SecretMask.h"
#include "platform/threads/MainThread.h"
#include "platform/threads/Semaphore.h"

#include <QTextStream>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<ILogReceiver*>& receiverSlot() {
    static std::atomic<ILogReceiver*> slot{nullptr};
    return slot;
}
} // namespace

QString LogTypeName(int type) {
    switch (type) {
    case lmtInfo:
        return QStringLiteral("Info");
    case lmtError:
        return QStringLiteral("Error");
    default:
        return QString();
    }
}

QString LogLevelName(int type) {
    return type == lmtWarning ? QStringLiteral("Warning") : LogTypeName(type);
}

void SetLogReceiver(ILogReceiver* receiver) {
    receiverSlot().store(receiver);
}

ILogReceiver* LogReceiver() {
    return receiverSlot().load();
}

TLogData::TLogData(TTypeLogMessage msgType, const QString& message, const QString& exceptionText)
    : dt(QDateTime::currentDateTime()), msgtype(msgType), msg(MaskRegisteredSecrets(message)),
      msgExcept(MaskRegisteredSecrets(exceptionText)) {}

void TLogData::SendToLog() {
    ILogReceiver* receiver = LogReceiver();
    if (!receiver) {
        const QString line = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\t') +
                             LogLevelName(msgtype) + QLatin1Char('\t') + msg + QLatin1Char('\t') + msgExcept +
                             QLatin1Char('\n');
        std::fputs(line.toUtf8().constData(), stderr);
        delete this;
        return;
    }
    receiver->LogLock().Acquire();
    RunOnMainThread([this, receiver] { receiver->WMSaveLog(this); });
}

void SendToLog(TTypeLogMessage type, const QString& msg, const QString& msgExcept) {
    (new TLogData(type, msg, msgExcept))->SendToLog();
}
