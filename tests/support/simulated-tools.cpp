// SPDX-License-Identifier: MIT

#include "support/simulated-tools.h"

// Works out the environment that puts the simulated tools first on PATH and sets it in this
// process. The two list builders only return name and value pairs, which change nothing until
// setEnvironment() gets them. The built-in folder counts only while the variable is unset.
QString simulatedToolsFolder()
{
    return qEnvironmentVariable("VELKARO_SIMULATED_TOOLS", QStringLiteral(VELKARO_SIMULATED_TOOLS_FOLDER));
}

QString pathWithSimulatedToolsFirst()
{
    const QString tools = simulatedToolsFolder() + u':';
    const QString path = qEnvironmentVariable("PATH");
    // With the folder /t, /usr/bin becomes /t:/usr/bin, which a second call returns unchanged.
    return path.startsWith(tools) ? path : tools + path;
}

QList<std::pair<QString, QString>> simulatedToolsWithSetInHome(const QString& home)
{
    // The tools take an empty folder variable for none.
    return {{QStringLiteral("PATH"), pathWithSimulatedToolsFirst()},
            {QStringLiteral("HOME"), home},
            {QStringLiteral("VELKARO_SIMULATED_STATE_DIR"), QString()}};
}

QList<std::pair<QString, QString>> simulatedToolsWithSetIn(const QString& setFolder)
{
    return {{QStringLiteral("PATH"), pathWithSimulatedToolsFirst()},
            {QStringLiteral("VELKARO_SIMULATED_STATE_DIR"), setFolder}};
}

void setEnvironment(const QList<std::pair<QString, QString>>& variables)
{
    for (const auto& [name, value] : variables)
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}
