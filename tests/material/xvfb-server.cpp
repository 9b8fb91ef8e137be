// SPDX-License-Identifier: MIT

#include "xvfb-server.h"

#include <QtCore/qglobal.h>

#if defined(Q_OS_LINUX)
#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <string>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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

    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid == 0) {
        // A test that crashes never runs the destructor: tie the server's life to this process.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        // -displayfd lets the server pick a free display itself, so parallel tests cannot collide.
        const std::string displayFd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }

    close(fds[1]);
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
