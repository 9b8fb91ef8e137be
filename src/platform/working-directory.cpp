// SPDX-License-Identifier: MIT

#include "platform/working-directory.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The last directory that we were seen in, by name, and held open: while it is held, no other
// directory can take over its identity (device and inode), so the identity tells for certain whether
// the directory we are in is that one, removed or not.
struct SeenDirectory {
    QString path;
    int descriptor = -1;
};

SeenDirectory& lastSeen()
{
    static SeenDirectory seen;
    return seen;
}

QMutex& lastSeenLock()
{
    static QMutex lock;
    return lock;
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

std::optional<struct stat> identityOfHere()
{
    struct stat here {};
    if (::stat(".", &here) != 0)
        return std::nullopt;
    return here;
}

void rememberHere(const QString& path, const struct stat& here)
{
    const QMutexLocker locker(&lastSeenLock());
    SeenDirectory& seen = lastSeen();
    struct stat held {};
    if (seen.descriptor >= 0 && ::fstat(seen.descriptor, &held) == 0 && sameFile(held, here)) {
        seen.path = path;
        return;
    }
    // Not inherited by the commands we start.
    const int descriptor = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    if (seen.descriptor >= 0)
        ::close(seen.descriptor);
    seen = SeenDirectory{path, descriptor};
}

QString pathWhereLastSeen(const struct stat& here)
{
    const QMutexLocker locker(&lastSeenLock());
    const SeenDirectory& seen = lastSeen();
    struct stat held {};
    if (seen.descriptor >= 0 && ::fstat(seen.descriptor, &held) == 0 && sameFile(held, here))
        return seen.path;
    return {};
}

QString pathOfRemovedCurrentDirectory()
{
#if defined(Q_OS_LINUX)
    // getcwd() fails once the directory is removed, but the kernel still knows where it was.
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/cwd", target, sizeof target);
    if (length > 0) {
        QString path = QFile::decodeName(QByteArray(target, length));
        const QLatin1StringView deletedMark(" (deleted)");
        if (path.endsWith(deletedMark))
            path.chop(deletedMark.size());
        return path;
    }
#elif defined(Q_OS_DARWIN)
    char target[PATH_MAX];
    const int descriptor = ::open(".", O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        const bool found = ::fcntl(descriptor, F_GETPATH, target) != -1;
        ::close(descriptor);
        if (found)
            return QFile::decodeName(target);
    }
#endif
    return {};
}

std::atomic<bool> systemRecordUsed{true};

QString nameOfRemovedCurrentDirectory()
{
    if (systemRecordUsed) {
        if (QString recorded = pathOfRemovedCurrentDirectory(); !recorded.isEmpty())
            return recorded;
    }
    if (const std::optional<struct stat> here = identityOfHere()) {
        if (QString seen = pathWhereLastSeen(*here); !seen.isEmpty())
            return seen;
    }
    // The shell's record of where it started us: right unless we changed directory since.
    return qEnvironmentVariable("PWD");
}

// The directory that the process starts in is seen before anything can remove it.
const WorkingDirectory atStart = WorkingDirectory::current();

} // namespace

// QDir::currentPath() gives an empty path once the directory is gone, and the console lines of a start
// failure must still say which directory it was.
WorkingDirectory WorkingDirectory::current()
{
    WorkingDirectory directory;
    if (char* path = ::getcwd(nullptr, 0)) {
        directory.path = QFile::decodeName(path);
        std::free(path);
    } else {
        directory.path = nameOfRemovedCurrentDirectory();
    }
    // The directory exists when its path still leads to the directory we are in.
    const std::optional<struct stat> here = identityOfHere();
    struct stat there {};
    directory.exists = !directory.path.isEmpty() && here &&
                       ::stat(QFile::encodeName(directory.path).constData(), &there) == 0 &&
                       sameFile(*here, there);
    if (directory.exists)
        rememberHere(directory.path, *here);
    return directory;
}

void WorkingDirectory::setSystemRecordUsedForTests(bool used)
{
    systemRecordUsed = used;
}
