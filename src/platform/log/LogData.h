#pragma once

#include <QDateTime>
#include <QString>

class TOnePermitLock;

enum TTypeLogMessage : quint8 { lmtInfo = 0, lmtWarning = 1, lmtError = 2 };

class TLogData;

// The receiving side of the event log, living on the GUI thread: it takes over the message,
// stores it, and gives its LogLock back (WMSaveLog).
class ILogReceiver {
public:
    virtual ~ILogReceiver() = default;
    virtual TOnePermitLock& LogLock() = 0;
    // Runs on the GUI thread; owns `data` from here on and releases LogLock.
    virtual void WMSaveLog(TLogData* data) = 0;
};

// How a kind is shown in the log grid: "Info" or "Error"; a warning has no caption of its own
// there (its icon-less row says enough).
QString LogTypeName(int type);
// The level field of a log row written as a text line (batch mode's standard error): "Info",
// "Warning" or "Error", never empty, so that a script can tell a warning from the others.
QString LogLevelName(int type);

// The receiver that SendToLog delivers to; null sends messages to standard error.
void SetLogReceiver(ILogReceiver* receiver);
ILogReceiver* LogReceiver();

// One event log message, its texts masked of every registered secret (SecretMask.h) as it is
// made. Senders create and send it in one expression and keep no reference:
//   (new TLogData(lmtInfo, msg))->SendToLog();
class TLogData final {
public:
    TLogData(TTypeLogMessage msgType, const QString& message, const QString& exceptionText = QString());

    // Hands the message to the GUI thread and returns once it has been stored there.
    // Ownership passes with it: the sender must not touch the object afterwards.
    void SendToLog();

    QDateTime dt;
    TTypeLogMessage msgtype;
    QString msg;
    QString msgExcept;
};

// Convenience for the senders: create and send in one call.
void SendToLog(TTypeLogMessage type, const QString& msg, const QString& msgExcept = QString());
