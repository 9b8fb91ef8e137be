// SPDX-License-Identifier: MIT

#pragma once

#include "page/device-list-keeper.h"
#include "simctl/command-outcome.h"
#include "simctl/device-command.h"
#include "simctl/device-life.h"

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <set>
#include <utility>

// The commands that the user runs on a device, named by its identifier, or on the device set. Each
// ends with a message for the user. A boot that worked has the list read again as a listing that the
// user waits for; any other command that changed the devices has the list brought up to date in
// place first, and tells when the list shows its result.
// A command is a verb of simctl's table (simctl/device-command.h): adding one is a row there; it
// needs a line here only where the page must learn more of its end than its message, as a removal
// tells the favourites.
class DeviceCommands : public QObject {
    Q_OBJECT

public:
    // The commands read the devices again through these listings.
    explicit DeviceCommands(DeviceListKeeper& listings, QObject* parent = nullptr);

    // How long each run of a command other than a boot may take; before the first command.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Boots, then brings up the application that shows simulators.
    QCoro::Task<> boot(QString udid);
    // The same boot, for a command that needs the device up: whether it booted.
    QCoro::Task<bool> bootFirst(QString udid);
    // Runs the verb's command, a boot included. A command that the table runs one at a time on a
    // device (simctl::DeviceCommand::alreadyRunning) and that runs on it already is not run again:
    // the message says that it runs.
    QCoro::Task<> run(simctl::DeviceVerb verb, simctl::DeviceRequest request);

signals:
    // A boot of this device has started or ended; its card shows it booting while any runs.
    void bootStarted(const QString& udid);
    void bootEnded(const QString& udid);
    // Any other command on this device has started, or has ended and the list shows its result; its
    // card shows it running meanwhile.
    void commandStarted(simctl::DeviceVerb verb, const QString& udid);
    void commandEnded(simctl::DeviceVerb verb, const QString& udid);
    // A boot changed the devices: a listing should show them.
    void devicesChanged();
    void removed(const QString& udid);
    // A device was made, by a duplicate or a create.
    void created(const QString& udid);
    // How a command went, for the message bar.
    void ended(const QString& message);

private:
    QCoro::Task<simctl::CommandOutcome> runShown(simctl::DeviceVerb verb, simctl::DeviceCommand command);

    DeviceListKeeper& m_listings;
    std::chrono::milliseconds m_timeLimit = simctl::defaultCommandTimeLimit;
    // The commands that run one at a time on a device and run now, by verb and device.
    std::set<std::pair<simctl::DeviceVerb, QString>> m_running;
};
