// SPDX-License-Identifier: MIT

#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTimer>

// Runs the application until the file exists, then quits it: the child side of a test that ends the
// application while a command it started is still running, the way a closed window does.
inline int execUntilFileExists(const QString& path)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&path] {
        if (QFile::exists(path))
            QCoreApplication::quit();
    });
    poll.start(10);
    return QCoreApplication::exec();
}
