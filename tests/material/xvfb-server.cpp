#include "xvfb-server.h"

#include <QtCore/qglobal.h>

#if defined(Q_OS_LINUX)
#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Reads the display number that Xvfb writes once it accepts connections; empty when it exits or
// stays silent (a server that cannot start says nothing on that pipe).
QByteArray readDisplayNumber(int fd)
{
    QByteArray number;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 10'000) <= 0)
            return {};
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0)
            return {};
        if (c == '\n')
            return number;
        number.append(c);
    }
}

} // namespace

XvfbServer::XvfbServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);

    // -displayfd lets the server pick a free display itself, so parallel tests cannot collide.
    std::string fdArg = std::to_string(fds[1]);
    std::string program = "Xvfb";
    std::string displayFd = "-displayfd";
    std::string screen = "-screen";
    std::string screenNumber = "0";
    std::string geometry = "1280x1024x24";
    std::string noListen = "-nolisten";
    std::string tcp = "tcp";
    char *argv[] = {program.data(), displayFd.data(), fdArg.data(),    screen.data(), screenNumber.data(),
                    geometry.data(), noListen.data(), tcp.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return;
    }

    const QByteArray number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.isEmpty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return;
    }
    m_pid = pid;
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
}

XvfbServer::~XvfbServer()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

#else

XvfbServer::XvfbServer() = default;
XvfbServer::~XvfbServer() = default;

#endif
