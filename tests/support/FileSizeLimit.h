#pragma once

#include <QtGlobal>

#include <functional>

#include <sys/resource.h>

// Stands in for a full disk. While an object lives, this process may not make a file larger
// than `bytes`: a write beyond fails with EFBIG ("File too large") where a full disk fails with
// ENOSPC, and both take the same way through a writer. The SIGXFSZ it would raise is ignored.
class TFileSizeLimit final {
public:
    explicit TFileSizeLimit(qint64 bytes);
    ~TFileSizeLimit();
    Q_DISABLE_COPY_MOVE(TFileSizeLimit)

private:
    struct rlimit previous {};
};

// The same limit for a child program only (QProcess::setChildProcessModifier): runs in the
// child between fork and exec, so it only sets the limit and the ignored signal.
std::function<void()> FileSizeLimitInChild(qint64 bytes);
