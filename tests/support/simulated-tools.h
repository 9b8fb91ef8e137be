// SPDX-License-Identifier: MIT

#pragma once

#include "support/process-ends.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

// The simulated developer tools' folder: VELKARO_SIMULATED_TOOLS, or the source tree's own.
[[nodiscard]] QString simulatedToolsFolder();

// PATH with the simulated developer tools first, once however often it is asked for.
[[nodiscard]] QString pathWithSimulatedToolsFirst();

// The variables under which the simulated developer tools come first on PATH with their device set
// under `home`, where the app looks for one, as on a Mac with Xcode.
[[nodiscard]] QList<std::pair<QString, QString>> simulatedToolsWithSetInHome(const QString& home);

// The variables under which the simulated developer tools come first on PATH with their device set
// in `setFolder`, where the app does not look: an app under them finds no set and watches nothing.
[[nodiscard]] QList<std::pair<QString, QString>> simulatedToolsWithSetIn(const QString& setFolder);

// Sets these variables in this process, for it and the child processes that it starts from now on.
void setEnvironment(const QList<std::pair<QString, QString>>& variables);

// Puts the simulated developer tools first on PATH, with their device set in a folder of this
// test's own (their default is the one under HOME, which on a Mac is the real one), named `name`
// within it. Child processes take the environment of their start.
inline void useSimulatedTools(const QTemporaryDir& folder, const QString& name = QStringLiteral("state"))
{
    setEnvironment(simulatedToolsWithSetIn(folder.filePath(name)));
}

// Puts the simulated developer tools first on PATH with their device set where the app looks for
// one, as on a Mac with Xcode: under a home of this test's own, named `name` within its folder. The
// first command that uses the set makes it. Returns the set's folder.
inline QString useSimulatedToolsWithSetInHome(const QTemporaryDir& folder,
                                              const QString& name = QStringLiteral("home"))
{
    const QString home = folder.filePath(name);
    QDir().mkpath(home);
    setEnvironment(simulatedToolsWithSetInHome(home));
    return home + QStringLiteral("/Library/Developer/CoreSimulator/Devices");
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

// The argument vectors of every tool run that VELKARO_SIMULATED_LOG recorded in this file, the
// tool's name first.
inline QList<QStringList> loggedInvocations(const QString& log)
{
    QList<QStringList> lines;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).toVariant().toStringList();
    return lines;
}

// Scripts the tools' answers with "NAME=VALUE" assignments, as a table of cases lists them.
inline void setEnvironment(const QByteArrayList& assignments)
{
    for (const QByteArray& assignment : assignments) {
        const qsizetype equals = assignment.indexOf('=');
        qputenv(assignment.left(equals), assignment.mid(equals + 1));
    }
}

// Forgets every answer scripted so far, so that each command answers as it does unscripted; where
// the tools are, their state folder and their log stay as they are.
inline void resetSimulatedTools()
{
    for (const char* command : {"LIST", "BOOT", "SHUTDOWN", "OPEN", "DEVICETYPES", "RUNTIMES", "RENAME",
                                "CLONE", "ERASE", "DELETE", "CREATE"}) {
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

    // Where held runs record their process ids, one a line, as they start to wait.
    [[nodiscard]] QString heldRecord() const { return m_release + QStringLiteral(".held"); }

    // True once this many held runs have ended and the app has heard of it.
    [[nodiscard]] bool waitUntilEnded(qsizetype runs = 1) const
    {
        return waitUntilEndsAreHeard(heldRecord(), runs);
    }

private:
    QByteArray m_variable;
    QString m_release;
};
