#pragma once

#include "support/time-limits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <signal.h>

// Puts the simulated developer tools first on PATH, remembering booted devices in a folder of
// this test's own. Child processes take the environment of their start.
inline void useSimulatedTools(const QTemporaryDir& folder)
{
    qputenv("PATH", qgetenv("VELKARO_SIMULATED_TOOLS") + ':' + qgetenv("PATH"));
    qputenv("VELKARO_SIMULATED_STATE_DIR", folder.filePath(QStringLiteral("state")).toUtf8());
}

// Makes the simulated listing print exactly these bytes.
inline void useSimulatedListing(const QTemporaryDir& folder, const QByteArray& output,
                                const QString& fileName = QStringLiteral("listing.json"))
{
    QFile file(folder.filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(output);
    file.close();
    qputenv("VELKARO_SIMULATED_LISTING", file.fileName().toUtf8());
}

// Forgets every answer scripted so far, so that each command answers as it does unscripted; where
// the tools are, their state folder and their log stay as they are.
inline void resetSimulatedTools()
{
    for (const char* command : {"LIST", "BOOT", "OPEN"}) {
        for (const char* part : {"DELAY", "EXIT_CODE", "STDERR", "STDOUT_FILE", "HOLD_UNTIL"})
            qunsetenv(QByteArray("VELKARO_SIMULATED_") + command + '_' + part);
    }
    qunsetenv("VELKARO_SIMULATED_LISTING");
    qunsetenv("VELKARO_SIMULATED_XCODE27");
}

// Holds runs of one simulated command (LIST, BOOT or OPEN) before they answer, until the test
// releases them: an order of ends that no delay can promise. Runs started between holdNewRuns()
// and stopHoldingNewRuns() wait; the hold file is one per object, so name each one apart.
class SimulatedCommandHold {
public:
    SimulatedCommandHold(const QTemporaryDir& folder, const char* command, const QString& name)
        : m_variable(QByteArray("VELKARO_SIMULATED_") + command + "_HOLD_UNTIL")
        , m_release(folder.filePath(name))
    {
    }
    ~SimulatedCommandHold() { stopHoldingNewRuns(); }
    SimulatedCommandHold(const SimulatedCommandHold&) = delete;
    SimulatedCommandHold& operator=(const SimulatedCommandHold&) = delete;

    void holdNewRuns() { qputenv(m_variable.constData(), m_release.toUtf8()); }
    void stopHoldingNewRuns() { qunsetenv(m_variable.constData()); }

    void release()
    {
        QFile file(m_release);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(m_release));
    }

    // True once this many held runs have ended and the app has heard of it. Qt reaps a child in
    // the same step in which it tells of its end, and what that settles reaches the waiting
    // coroutine through posted events, which are delivered here before returning.
    [[nodiscard]] bool waitUntilEnded(int runs = 1) const
    {
        const bool ended = QTest::qWaitFor(
            [&] {
                const QList<qint64> held = heldProcesses();
                if (held.size() < runs)
                    return false;
                for (const qint64 process : held) {
                    if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH)
                        return false;
                }
                return true;
            },
            operationTimeLimitMs);
        QCoreApplication::sendPostedEvents();
        return ended;
    }

private:
    QList<qint64> heldProcesses() const
    {
        QList<qint64> processes;
        QFile record(m_release + QStringLiteral(".held"));
        if (record.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : record.readAll().split('\n'))
                if (!line.isEmpty())
                    processes.append(line.toLongLong());
        }
        return processes;
    }

    QByteArray m_variable;
    QString m_release;
};
