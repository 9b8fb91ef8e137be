// SPDX-License-Identifier: MIT

#include "simulated-device-set.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

void makeDeviceSet(const QList<std::pair<QString, QString>>& toolsEnvironment)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : toolsEnvironment)
        environment.insert(name, value);
    QProcess listing;
    listing.setProcessEnvironment(environment);
    listing.setStandardOutputFile(QProcess::nullDevice());
    listing.start(QStringLiteral(VELKARO_SIMULATED_TOOLS "/xcrun"),
                  {QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("devices"),
                   QStringLiteral("available"), QStringLiteral("-j")});
    if (!listing.waitForFinished(-1) || listing.exitStatus() != QProcess::NormalExit ||
        listing.exitCode() != 0)
        throw std::runtime_error("the simulated listing failed: " +
                                 listing.readAllStandardError().toStdString());
}

void writeDeviceState(const QString& setFolder, const QString& udid, int stateCode)
{
    const QString folder = QDir(setFolder).filePath(udid);
    QFile current(QDir(folder).filePath(QStringLiteral("device.plist")));
    if (!current.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + current.fileName().toStdString());
    QByteArray contents = current.readAll();
    current.close();
    static const QRegularExpression state(QStringLiteral("(<key>state</key>\\s*<integer>)\\d+(</integer>)"));
    const QString written =
        QString::fromUtf8(contents).replace(state, QStringLiteral("\\1%1\\2").arg(stateCode));
    contents = written.toUtf8();

    QByteArray temporary = QDir(folder).filePath(QStringLiteral(".device.plist-XXXXXX")).toLocal8Bit();
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        throw std::runtime_error("cannot make a temporary file in " + folder.toStdString());
    const auto size = static_cast<ssize_t>(contents.size());
    const bool whole = write(descriptor, contents.constData(), contents.size()) == size;
    close(descriptor);
    if (!whole || std::rename(temporary.constData(), current.fileName().toLocal8Bit().constData()) != 0) {
        unlink(temporary.constData());
        throw std::runtime_error("cannot rewrite " + current.fileName().toStdString());
    }
}
