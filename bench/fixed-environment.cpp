// SPDX-License-Identifier: MIT

#include "fixed-environment.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>

#include <cstdlib>

// macOS's unistd.h does not declare it.
extern char** environ; // NOLINT(readability-redundant-declaration)

namespace {

#ifdef __APPLE__
constexpr const char* systemPath = "/usr/bin:/bin:/usr/sbin:/sbin";
constexpr const char* locale = "en_US.UTF-8";
#else
constexpr const char* systemPath = "/usr/bin:/bin";
constexpr const char* locale = "C.UTF-8";
#endif

} // namespace

void useFixedEnvironment(const QString& scratchFolder, const QString& toolsFolder)
{
    // Names are gathered first and unset afterwards, because unsetenv shifts the entries of
    // environ and removing them during the walk would skip some. Each name is a copy, so it
    // outlives its entry.
    QByteArrayList names;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray entryText(*entry);
        const QByteArray name = entryText.left(entryText.indexOf('='));
        if (!name.startsWith("VELKARO_BENCH_"))
            names << name;
    }
    for (const QByteArray& name : names)
        unsetenv(name.constData());

    const QDir scratch(scratchFolder);
    for (const char* folder : {"home", "cache", "config", "runtime"})
        scratch.mkpath(QLatin1String(folder));
    // mkpath leaves the mode to the umask, while the XDG rules want the runtime folder open to its
    // owner alone (0700). The folder must exist by now, or there is nothing to change.
    QFile::setPermissions(scratch.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Runs after the clearing loop, which would otherwise remove these values again. With `/t` as
    // the tools folder, PATH on Linux becomes `/t:/usr/bin:/bin`, so a tool there shadows a system
    // one of the same name.
    const auto set = [](const char* name, const QString& value) { qputenv(name, value.toLocal8Bit()); };
    set("PATH", toolsFolder + u':' + QLatin1String(systemPath));
    set("HOME", scratch.filePath(QStringLiteral("home")));
    set("XDG_CACHE_HOME", scratch.filePath(QStringLiteral("cache")));
    set("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")));
    set("XDG_RUNTIME_DIR", scratch.filePath(QStringLiteral("runtime")));
    set("LANG", QLatin1String(locale));
    set("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
}
