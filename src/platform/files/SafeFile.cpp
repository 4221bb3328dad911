#include "platform/files/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's umask without changing it (umask() would, for a moment, for every thread):
// Linux reports it in /proc/self/status. 022 where that line is missing.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    return 022;
}

mode_t ModeOf(QFileDevice::Permissions p) {
    mode_t mode = 0;
    const auto add = [&](QFileDevice::Permission flag, mode_t bit) {
        if (p & flag)
            mode |= bit;
    };
    add(QFileDevice::ReadOwner, S_IRUSR);
    add(QFileDevice::WriteOwner, S_IWUSR);
    add(QFileDevice::ExeOwner, S_IXUSR);
    add(QFileDevice::ReadGroup, S_IRGRP);
    add(QFileDevice::WriteGroup, S_IWGRP);
    add(QFileDevice::ExeGroup, S_IXGRP);
    add(QFileDevice::ReadOther, S_IROTH);
    add(QFileDevice::WriteOther, S_IWOTH);
    add(QFileDevice::ExeOther, S_IXOTH);
    return mode;
}

// The file a write to `fileName` must replace: a symbolic link's final target (even one that
// does not exist yet), else the name itself, made absolute.
QString ResolvedTarget(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    QString target = info.absoluteFilePath();
    // A dangling link: follow it as far as it goes (a bounded number of hops, as the system does).
    for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

} // namespace

TSafeFile::TSafeFile(const QString& fileName) : fileName(fileName) {}

TSafeFile::~TSafeFile() {
    Discard();
}

bool TSafeFile::Fail(const QString& reason) {
    if (!failed) {
        failed = true;
        error = reason;
    }
    Discard();
    return false;
}

bool TSafeFile::FailErrno(int code) {
    return Fail(qt_error_string(code));
}

void TSafeFile::Discard() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!temporary.isEmpty()) {
        ::unlink(QFile::encodeName(temporary).constData());
        temporary.clear();
    }
}

bool TSafeFile::Open() {
    if (failed)
        return false;
    if (fileName.isEmpty())
        return FailErrno(ENOENT);
    target = ResolvedTarget(fileName);
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat existing {};
    if (::stat(targetPath.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return FailErrno(EISDIR);
        // A file its owner made read-only is not replaced behind the owner's back.
        if (::access(targetPath.constData(), W_OK) != 0)
            return FailErrno(errno);
    }
    const QFileInfo info(target);
    // Hidden, and named after the target, so that a left-over one (power cut) says what it was.
    QByteArray pattern =
        QFile::encodeName(info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX")));
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return FailErrno(errno);
    temporary = QFile::decodeName(pattern);
    written = 0;
    return true;
}

bool TSafeFile::Write(QByteArrayView bytes) {
    if (failed)
        return false;
    if (fd < 0)
        return FailErrno(EBADF);
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t taken = ::write(fd, data, static_cast<size_t>(left));
        if (taken < 0) {
            if (errno == EINTR)
                continue;
            return FailErrno(errno);
        }
        // Nothing taken and no reason given: the disk has no room for even one more byte.
        if (taken == 0)
            return FailErrno(ENOSPC);
        data += taken;
        left -= taken;
        written += taken;
    }
    return true;
}

bool TSafeFile::Commit() {
    if (failed)
        return false;
    if (fd < 0)
        return FailErrno(EBADF);
    mode_t mode = 0;
    if (forcedPermissions) {
        mode = ModeOf(*forcedPermissions);
    } else {
        struct stat existing {};
        mode = ::stat(QFile::encodeName(target).constData(), &existing) == 0 ? existing.st_mode & 07777
                                                                             : (0666 & ~CurrentUmask());
    }
    if (::fchmod(fd, mode) != 0)
        return FailErrno(errno);
    // A file system may report a failed write only here (a full disk behind a cache, NFS).
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return FailErrno(errno);
    // ... or not at all: the file must hold every byte it took.
    struct stat kept {};
    if (::fstat(fd, &kept) != 0)
        return FailErrno(errno);
    if (qint64(kept.st_size) != written)
        return Fail(QCoreApplication::translate("SafeFile", "%1 bytes were written but the file holds %2")
                        .arg(written)
                        .arg(qint64(kept.st_size)));
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0)
        return FailErrno(errno);
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        return FailErrno(errno);
    temporary.clear();
    return true;
}

QString WriteFileSafely(const QString& fileName, QByteArrayView bytes,
                        std::optional<QFileDevice::Permissions> permissions) {
    TSafeFile file(fileName);
    if (permissions)
        file.SetPermissions(*permissions);
    if (file.Open() && file.Write(bytes) && file.Commit())
        return QString();
    return file.ErrorString();
}
