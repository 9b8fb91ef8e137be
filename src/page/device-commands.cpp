// SPDX-License-Identifier: MIT

#include "page/device-commands.h"

#include "simctl/device-life.h"
#include "simctl/simulator-boot.h"

#include <QClipboard>
#include <QGuiApplication>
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

QCoro::Task<> DeviceCommands::shutDown(QString udid)
{
    co_await reported(simctl::shutdownSimulator(udid));
}

QCoro::Task<> DeviceCommands::rename(QString udid, QString name)
{
    co_await reported(simctl::renameSimulator(udid, name));
}

QCoro::Task<> DeviceCommands::duplicate(QString udid, QString name)
{
    co_await reported(simctl::cloneSimulator(udid, name));
}

QCoro::Task<> DeviceCommands::erase(QString udid, bool isBooted)
{
    co_await reported(simctl::eraseSimulator(udid, isBooted));
}

QCoro::Task<> DeviceCommands::remove(QString udid)
{
    const QPointer<DeviceCommands> self(this);
    const simctl::CommandOutcome outcome = co_await reported(simctl::deleteSimulator(udid));
    if (self && outcome.succeeded)
        emit removed(udid);
}

QCoro::Task<> DeviceCommands::create(QString name, QString deviceTypeIdentifier, QString runtimeIdentifier)
{
    co_await reported(simctl::createSimulator(name, deviceTypeIdentifier, runtimeIdentifier));
}

QCoro::Task<> DeviceCommands::removeUnavailable()
{
    co_await reported(simctl::deleteUnavailableSimulators());
}

QCoro::Task<simctl::CommandOutcome> DeviceCommands::reported(QCoro::Task<simctl::CommandOutcome> command)
{
    const QPointer<DeviceCommands> self(this);
    simctl::CommandOutcome outcome = co_await std::move(command);
    if (self)
        report(outcome);
    co_return outcome;
}

void DeviceCommands::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void DeviceCommands::report(const simctl::CommandOutcome& outcome)
{
    if (outcome.succeeded)
        emit devicesChanged();
    if (!outcome.createdUdid.isEmpty())
        emit created(outcome.createdUdid);
    emit ended(outcome.message);
}
