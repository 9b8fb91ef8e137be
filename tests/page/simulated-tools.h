#pragma once

#include <QFile>
#include <QTemporaryDir>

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
