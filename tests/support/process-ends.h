// SPDX-License-Identifier: MIT

#pragma once

#include "support/time-limits.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cerrno>

#include <signal.h> // NOLINT(modernize-deprecated-headers): kill() is POSIX, not C++

// Process ids that stand-in tools append to a record file, one a line, as they start.
inline QList<qint64> processIdsIn(const QString& record)
{
    QList<qint64> processes;
    QFile file(record);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                processes.append(line.toLongLong());
    }
    return processes;
}

// True once `count` processes are in the record and the app has heard each of them end. Qt reaps
// a child in the same step in which it tells of its end, so a process that no longer exists has
// been heard of; what that settles reaches the waiting coroutine through posted events, which are
// delivered here before returning.
[[nodiscard]] inline bool waitUntilEndsAreHeard(const QString& record, qsizetype count,
                                                int timeoutMs = operationTimeLimitMs)
{
    const bool heard = QTest::qWaitFor(
        [&] {
            const QList<qint64> processes = processIdsIn(record);
            if (processes.size() < count)
                return false;
            return std::ranges::all_of(processes, [](qint64 process) {
                return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
            });
        },
        timeoutMs);
    QCoreApplication::sendPostedEvents();
    return heard;
}
