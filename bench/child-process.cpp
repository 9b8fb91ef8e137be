// SPDX-License-Identifier: MIT

#include "child-process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// macOS's unistd.h does not declare it.
extern char** environ; // NOLINT(readability-redundant-declaration)

namespace {

constexpr const char* roleVariable = "VELKARO_BENCH_CHILD";
// The child reports on this descriptor: its standard output belongs to what it measures.
constexpr int reportDescriptor = 3;

std::string& programPath()
{
    static std::string path;
    return path;
}

std::int64_t peakBytesOf(const rusage& usage)
{
#ifdef __APPLE__
    return usage.ru_maxrss; // bytes on macOS
#else
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024; // KiB on Linux
#endif
}

} // namespace

void rememberProgram(const char* argv0)
{
    std::array<char, PATH_MAX> resolved{};
    programPath() = realpath(argv0, resolved.data()) ? resolved.data() : argv0;
}

std::string_view childRole()
{
    const char* role = std::getenv(roleVariable);
    return role ? role : "";
}

StartedChild startChild(std::string_view role, const QList<std::pair<QString, QString>>& environment)
{
    std::vector<std::string> variables;
    variables.push_back(std::string(roleVariable) + "=" + std::string(role));
    for (const auto& [name, value] : environment)
        variables.push_back((name + QLatin1Char('=') + value).toStdString());
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = name == roleVariable;
        for (const auto& added : environment)
            replaced = replaced || name == added.first.toStdString();
        if (!replaced)
            variables.emplace_back(text);
    }
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int report[2];
    if (pipe(report) != 0)
        throw std::runtime_error("pipe failed");
    // Both ends above the report descriptor and closed on exec, so that dup2 always makes a fresh
    // inheritable copy and the child's own children (and any other child started meanwhile) keep
    // no end open.
    for (int& end : report) {
        const int moved = fcntl(end, F_DUPFD_CLOEXEC, reportDescriptor + 1);
        close(end);
        end = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, report[1], reportDescriptor);
    std::array<char*, 2> argv{programPath().data(), nullptr};

    StartedChild child{std::string(role), 0, report[0], std::chrono::steady_clock::now()};
    pid_t processId = 0;
    const int spawnError =
        posix_spawn(&processId, programPath().c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    if (spawnError != 0) {
        close(report[0]);
        throw std::runtime_error("could not start " + programPath());
    }
    child.processId = processId;
    return child;
}

ChildRun waitForChild(StartedChild& child)
{
    ChildRun run;
    char c = 0;
    while (read(child.reportDescriptor, &c, 1) == 1 && c != '\n')
        run.report += c;
    run.secondsToReport =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - child.start).count();
    close(child.reportDescriptor);
    child.reportDescriptor = -1;

    int status = 0;
    while (waitpid(child.processId, &status, 0) < 0 && errno == EINTR) {
    }
    const std::size_t space = run.report.find(' ');
    if (space == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the " + child.role + " child ended without a report");
    run.peakBytes = std::stoll(run.report.substr(0, space));
    run.report.erase(0, space + 1);
    return run;
}

ChildRun runChild(std::string_view role, const QList<std::pair<QString, QString>>& environment)
{
    StartedChild child = startChild(role, environment);
    return waitForChild(child);
}

// The child's own peak. On Linux, ru_maxrss carries the spawning process's peak over exec (the
// kernel keeps the larger of the old and the new address space's), so a child started by a large
// benchmark program would report that program's size: the address space's own high-water mark
// does not.
std::int64_t ownPeakBytes()
{
#ifdef __linux__
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& entry : status.readAll().split('\n')) {
            if (entry.startsWith("VmHWM:"))
                return entry.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
#endif
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return peakBytesOf(usage);
}

void reportAndExit(std::string_view line)
{
    std::string text = std::to_string(ownPeakBytes()) + ' ' + std::string(line);
    text += '\n';
    [[maybe_unused]] const auto written = write(reportDescriptor, text.data(), text.size());
    _exit(0);
}

QList<std::pair<QString, QString>> simulatedToolsEnvironment(const QString& scratchFolder)
{
    return {
        {QStringLiteral("PATH"), QStringLiteral(VELKARO_SIMULATED_TOOLS ":") + qEnvironmentVariable("PATH")},
        {QStringLiteral("VELKARO_SIMULATED_STATE_DIR"),
         QDir(scratchFolder).filePath(QStringLiteral("state"))},
    };
}
