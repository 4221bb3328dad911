#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <optional>

// Writes one file so that it is either wholly replaced or left as it was: the bytes go to a
// temporary file in the same folder, every write and the final sync and close are checked, and
// only then is the temporary renamed over the target. A write the system takes only in part is
// followed by the rest, and a write that makes no progress at all fails (a full disk); before the
// rename the temporary's size must be every byte written, so that a file system that took fewer
// bytes than it said never replaces the target with a cut file. On any failure the temporary is removed,
// the previous file stays untouched and ErrorString() holds the system's reason ("No space left
// on device", "Permission denied", ...). A target that is a symbolic link is replaced where the
// link points, so the link stays. The new file keeps the permissions of the one it replaces; a
// new one gets the usual mode of a new file (0666 less the umask) unless a mode is given.
//
// Usage: Open(), any number of Write(), Commit(); each returns false once something failed, and
// the first failure's reason stays. Destroying an object that was not committed removes the
// temporary. One object per file, used from one thread.
class TSafeFile final {
public:
    explicit TSafeFile(const QString& fileName);
    ~TSafeFile();
    Q_DISABLE_COPY_MOVE(TSafeFile)

    // The mode the file gets at Commit, whatever it had before (owner-only for a file that
    // holds secrets). Call before Commit.
    void SetPermissions(QFileDevice::Permissions permissions) { forcedPermissions = permissions; }

    bool Open();
    bool Write(QByteArrayView bytes);
    bool Commit();

    // The target as given.
    QString FileName() const { return fileName; }
    // The system's reason for the first failure; empty while all went well.
    QString ErrorString() const { return error; }

private:
    bool Fail(const QString& reason);
    bool FailErrno(int code);
    void Discard();

    QString fileName;
    QString target;
    QString temporary;
    int fd = -1;
    qint64 written = 0; // bytes the system has taken
    bool failed = false;
    QString error;
    std::optional<QFileDevice::Permissions> forcedPermissions;
};

// The whole file in one call: writes `bytes` as TSafeFile does and returns the system's reason
// on failure, an empty string on success. With `permissions` the file gets that mode.
QString WriteFileSafely(const QString& fileName, QByteArrayView bytes,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);
