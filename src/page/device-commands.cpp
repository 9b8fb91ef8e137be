// SPDX-License-Identifier: MIT

#include "page/device-commands.h"

#include "simctl/device-life.h"
#include "simctl/simulator-boot.h"

#include <QPointer>

QCoro::Task<> DeviceCommands::boot(QString udid)
{
    const QPointer<DeviceCommands> self(this);
    emit bootStarted(udid);
    const simctl::CommandOutcome outcome = co_await simctl::bootSimulator(udid);
    if (!self)
        co_return; // the window has gone: there is no page left to tell
    emit bootEnded(udid);
    report(outcome);
}

QCoro::Task<> DeviceCommands::run(simctl::DeviceVerb verb, simctl::DeviceRequest request)
{
    if (verb == simctl::DeviceVerb::Boot) {
        co_await boot(request.udid);
        co_return;
    }
    const QPointer<DeviceCommands> self(this);
    const simctl::CommandOutcome outcome = co_await simctl::runForUser(simctl::deviceCommand(verb, request));
    if (!self)
        co_return; // the window has gone: there is no page left to tell
    report(outcome);
    if (self && outcome.succeeded && verb == simctl::DeviceVerb::Remove)
        emit removed(request.udid);
}

void DeviceCommands::report(const simctl::CommandOutcome& outcome)
{
    if (outcome.succeeded)
        emit devicesChanged();
    if (!outcome.createdUdid.isEmpty())
        emit created(outcome.createdUdid);
    emit ended(outcome.message);
}
