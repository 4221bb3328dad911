#pragma once

#include "platform/threads/StopFlag.h"

#include <QByteArray>
#include <QString>

// What reading a local file gave.
struct TRegularFileRead {
    QByteArray bytes; // at most the limit's bytes
    bool cut = false; // the file holds more than the limit: `bytes` are its first ones
    QString error;    // set when nothing was read: the system's reason, or why the file was refused
};

// Reads a file that the user named as input (a page of one's own, a list of them). Only a regular
// file is read: a device (/dev/zero, /dev/urandom), a FIFO, a socket or a folder is refused, and
// opening never waits for a writer. At most `maxBytes` bytes are read; `stop`, when given, is
// looked at between reads and ends the reading with an error. Any thread.
TRegularFileRead ReadRegularFile(const QString& path, qsizetype maxBytes, const TStopFlag* stop = nullptr);
