#include "platform/files/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kChunkBytes = 1 << 20;

} // namespace

TRegularFileRead ReadRegularFile(const QString& path, qsizetype maxBytes, const TStopFlag* stop) {
    TRegularFileRead read;
    // Without blocking: opening a FIFO would otherwise wait for a writer, for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        read.error = qt_error_string(errno);
        return read;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        read.error = qt_error_string(errno);
        ::close(fd);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        read.error =
            S_ISDIR(info.st_mode)
                ? qt_error_string(EISDIR)
                : QCoreApplication::translate(
                      "RegularFile", "not a regular file (a device, a pipe or a socket is not read)");
        return read;
    }
    // One byte beyond the limit tells whether the file is longer.
    const qsizetype wanted = maxBytes + 1;
    read.bytes.reserve(std::min<qsizetype>(wanted, qsizetype(info.st_size) + 1));
    while (read.bytes.size() < wanted) {
        if (stop && stop->load()) {
            ::close(fd);
            return {QByteArray(), false,
                    QCoreApplication::translate("RegularFile", "the reading was stopped")};
        }
        const qsizetype at = read.bytes.size();
        const qsizetype want = std::min(kChunkBytes, wanted - at);
        read.bytes.resize(at + want);
        const ssize_t got = ::read(fd, read.bytes.data() + at, size_t(want));
        if (got < 0) {
            read.bytes.truncate(at);
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return {QByteArray(), false, qt_error_string(code)};
        }
        read.bytes.truncate(at + got);
        if (got == 0)
            break;
    }
    ::close(fd);
    if (read.bytes.size() > maxBytes) {
        read.bytes.truncate(maxBytes);
        read.cut = true;
    }
    return read;
}
