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
    QCoro::Task<> rename(QString udid, QString name);
    QCoro::Task<> duplicate(QString udid, QString name);
    QCoro::Task<> erase(QString udid, bool isBooted);
    QCoro::Task<> remove(QString udid);
    QCoro::Task<> create(QString name, QString deviceTypeIdentifier, QString runtimeIdentifier);
    QCoro::Task<> removeUnavailable();
    static void copyToClipboard(const QString& text);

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
    // Awaits the command's outcome and reports it, unless the page has gone meanwhile.
    QCoro::Task<simctl::CommandOutcome> reported(QCoro::Task<simctl::CommandOutcome> command);
    void report(const simctl::CommandOutcome& outcome);
};
