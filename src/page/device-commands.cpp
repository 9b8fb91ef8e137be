// SPDX-License-Identifier: MIT

#include "page/device-commands.h"

#include "simctl/simulator-boot.h"

#include <QPointer>

DeviceCommands::DeviceCommands(DeviceListKeeper& listings, QObject* parent)
    : QObject(parent)
    , m_listings(listings)
{
}

QCoro::Task<> DeviceCommands::boot(QString udid)
{
    co_await bootFirst(std::move(udid));
}

QCoro::Task<bool> DeviceCommands::bootFirst(QString udid)
{
    const QPointer<DeviceCommands> self(this);
    emit bootStarted(udid);
    const simctl::CommandOutcome outcome = co_await simctl::bootSimulator(udid);
    if (!self)
        co_return false; // the window has gone: there is no page left to tell
    emit bootEnded(udid);
    if (outcome.succeeded)
        emit devicesChanged();
    emit ended(outcome.message);
    co_return outcome.succeeded;
}

QCoro::Task<> DeviceCommands::run(simctl::DeviceVerb verb, simctl::DeviceRequest request)
{
    if (verb == simctl::DeviceVerb::Boot) {
        co_await boot(request.udid);
        co_return;
    }
    simctl::DeviceCommand command = simctl::deviceCommand(verb, request);
    const std::pair<simctl::DeviceVerb, QString> running{verb, request.udid};
    const bool runsOneAtATime = !command.alreadyRunning.isEmpty();
    if (runsOneAtATime && m_running.contains(running)) {
        emit ended(command.alreadyRunning);
        co_return;
    }
    if (runsOneAtATime)
        m_running.insert(running);
    const QPointer<DeviceCommands> self(this);
    const simctl::CommandOutcome outcome = co_await runShown(verb, std::move(command));
    if (!self)
        co_return; // the window has gone: there is no page left to tell
    m_running.erase(running);
    if (!outcome.createdUdid.isEmpty())
        emit created(outcome.createdUdid);
    emit ended(outcome.message);
    if (outcome.succeeded && verb == simctl::DeviceVerb::Remove)
        emit removed(request.udid);
}

// The command's runs and the listing that shows what they changed, for as long as which the card of
// its device shows it running.
QCoro::Task<simctl::CommandOutcome> DeviceCommands::runShown(simctl::DeviceVerb verb,
                                                             simctl::DeviceCommand command)
{
    const QString udid = command.udid;
    const QPointer<DeviceCommands> self(this);
    if (!udid.isEmpty())
        emit commandStarted(verb, udid);
    const simctl::CommandOutcome outcome = co_await simctl::runForUser(std::move(command), m_timeLimit);
    if (self && outcome.succeeded)
        co_await m_listings.listInPlace();
    if (self && !udid.isEmpty())
        emit commandEnded(verb, udid);
    co_return outcome;
}
