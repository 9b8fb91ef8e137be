// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/command-outcome.h"

#include <QObject>
#include <QString>
#include <qcorotask.h>

// The commands that the user runs on one device, named by its identifier. Each ends with a message
// for the user; one that changed the device asks for the list to be read again. A command of the
// tool is one coroutine of simctl that never throws and gives its outcome: adding one here is a
// method that awaits it and reports.
class DeviceCommands : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QCoro::Task<> boot(QString udid);
    QCoro::Task<> shutDown(QString udid);
    static void copyToClipboard(const QString& text);

signals:
    // A boot of this device has started or ended; its card shows it booting while any runs.
    void bootStarted(const QString& udid);
    void bootEnded(const QString& udid);
    // The devices changed: a listing should show them.
    void devicesChanged();
    // How a command went, for the message bar.
    void ended(const QString& message);

private:
    void report(const simctl::CommandOutcome& outcome);
};
