// SPDX-License-Identifier: MIT

#include "apps/data-container-clearing.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace apps {

namespace {

// Kept when a container is cleared: appsOnDisk matches a data container to its app by the
// identifier in this file, so without it the app would be listed with no data container.
const char* const metadataName = ".com.apple.mobile_container_manager.metadata.plist";

// A folder's descriptor, closed with this object.
class FolderHandle {
public:
    explicit FolderHandle(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~FolderHandle()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // The source is left at -1, so that only one of the two objects closes the descriptor.
    FolderHandle(FolderHandle&& other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    FolderHandle& operator=(FolderHandle&&) = delete;

    [[nodiscard]] int descriptor() const { return m_descriptor; }
    [[nodiscard]] bool isOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

// Opens a folder in `parent` by name, refusing a link in its place.
FolderHandle openFolderIn(int parent, const std::string& name)
{
    // The name is a single entry looked up from the open parent, so no folder higher up is
    // resolved again and O_NOFOLLOW covers the whole look-up.
    return FolderHandle(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// One clearing of a container. A failure is noted and the work goes on with the next entry, so one
// stubborn file doesn't keep the rest. Entries are reached from their parent's open descriptor;
// the path strings serve the messages and tell the container's top level, where the path is empty.
class Clearing {
public:
    QStringList failures;

    void fail(const std::string& path, int error)
    {
        failures << QStringLiteral("%1: %2").arg(QFile::decodeName(path.c_str()), reasonOf(error));
    }

    // The names in an open folder, read whole before any of them is removed.
    std::vector<std::string> namesIn(const FolderHandle& folder, const std::string& path)
    {
        std::vector<std::string> names;
        // closedir() closes the descriptor that fdopendir() took, while the caller still needs its
        // own to remove the entries; hence a duplicate. The two share a read position, so a second
        // reading of the same handle would need a rewind.
        const int reading = ::dup(folder.descriptor());
        DIR* entries = reading >= 0 ? ::fdopendir(reading) : nullptr;
        if (entries == nullptr) {
            // Noted before close(), which may overwrite errno.
            fail(path, errno);
            if (reading >= 0)
                ::close(reading);
            return names;
        }
        while (const dirent* entry = ::readdir(entries)) {
            const std::string name = entry->d_name;
            // Following ".." would carry the removal out of the container.
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(entries);
        return names;
    }

    // Removes what the folder holds; `path` names it in the failures ("" for the container).
    void removeContents(const FolderHandle& folder, const std::string& path)
    {
        for (const std::string& name : namesIn(folder, path)) {
            // Spared at the top level only; a file of this name deeper down goes like any other.
            if (path.empty() && name == metadataName)
                continue;
            // "Caches" inside "Library" is reported as "Library/Caches", "Library" itself without
            // a slash in front.
            remove(folder, name, path.empty() ? name : path + '/' + name);
        }
    }

    void remove(const FolderHandle& parent, const std::string& name, const std::string& path)
    {
        struct stat info {};
        // A link is described as itself, so one that points to a folder is unlinked below and its
        // target stays untouched.
        if (::fstatat(parent.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            fail(path, errno);
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            // Opened without following: a folder swapped for a link since is refused, not entered.
            const FolderHandle folder = openFolderIn(parent.descriptor(), name);
            if (!folder.isOpen()) {
                fail(path, errno);
                return;
            }
            // Each level of nesting holds a descriptor open until its contents are gone.
            removeContents(folder, path);
            // A folder left non-empty has its remains' lines already.
            if (::unlinkat(parent.descriptor(), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY &&
                errno != EEXIST)
                fail(path, errno);
            return;
        }
        if (::unlinkat(parent.descriptor(), name.c_str(), 0) != 0)
            fail(path, errno);
    }

    // Makes a folder in `parent` unless one is there (what could not be removed); gives it open.
    FolderHandle makeFolder(const FolderHandle& parent, const std::string& name, const std::string& path)
    {
        if (::mkdirat(parent.descriptor(), name.c_str(), 0755) != 0 && errno != EEXIST) {
            fail(path, errno);
            return FolderHandle(-1);
        }
        // EEXIST also stands for a file or a link of that name; opening it as a folder fails then,
        // and that is reported.
        FolderHandle folder = openFolderIn(parent.descriptor(), name);
        if (!folder.isOpen())
            fail(path, errno);
        return folder;
    }

    void makeFreshFolders(const FolderHandle& container)
    {
        for (const char* name : {"Documents", "tmp"})
            makeFolder(container, name, name);
        const FolderHandle library = makeFolder(container, "Library", "Library");
        if (!library.isOpen())
            return;
        for (const char* name : {"Caches", "Preferences"})
            makeFolder(library, name, std::string("Library/") + name);
    }
};

} // namespace

QStringList clearDataContainer(const QString& container)
{
    Clearing clearing;
    const QByteArray path = QFile::encodeName(container);
    struct stat info {};
    // Gives a link its own wording; O_NOFOLLOW below still refuses one put there after this check.
    // Where lstat fails, the open reports why.
    if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        clearing.failures << QStringLiteral("%1: a link, which is not followed").arg(container);
        return clearing.failures;
    }
    const FolderHandle folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        clearing.failures << QStringLiteral("%1: %2").arg(container, reasonOf(errno));
        return clearing.failures;
    }
    // Clearing comes first, or it would remove the fresh folders again.
    clearing.removeContents(folder, {});
    clearing.makeFreshFolders(folder);
    return clearing.failures;
}

} // namespace apps
