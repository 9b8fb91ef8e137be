// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/command-outcome.h"
#include "simctl/device-command.h"

#include <QObject>
#include <QString>
#include <qcorotask.h>

// The commands that the user runs on a device, named by its identifier, or on the device set. Each
// ends with a message for the user; one that changed the devices asks for the list to be read again.
// A command is a verb of simctl's table (simctl/device-command.h): adding one is a row there; it
// needs a line here only where the page must learn more of its end than its message, as a removal
// tells the favourites.
class DeviceCommands : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Boots, then brings up the application that shows simulators.
    QCoro::Task<> boot(QString udid);
    // Runs the verb's command, a boot included.
    QCoro::Task<> run(simctl::DeviceVerb verb, simctl::DeviceRequest request);

signals:
    // A boot of this device has started or ended; its card shows it booting while any runs.
    void bootStarted(const QString& udid);
    void bootEnded(const QString& udid);
    // The devices changed: a listing should show them.
    void devicesChanged();
    void removed(const QString& udid);
    // A device was made, by a duplicate or a create.
    void created(const QString& udid);
    // How a command went, for the message bar.
    void ended(const QString& message);

private:
    void report(const simctl::CommandOutcome& outcome);
};
