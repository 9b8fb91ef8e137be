// SPDX-License-Identifier: MIT

#include "page/device-commands.h"

#include "simctl/simulator-boot.h"
#include "simctl/simulator-shutdown.h"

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
    const QPointer<DeviceCommands> self(this);
    const simctl::CommandOutcome outcome = co_await simctl::shutdownSimulator(udid);
    if (!self)
        co_return; // the window has gone: there is no page left to tell
    report(outcome);
}

void DeviceCommands::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void DeviceCommands::report(const simctl::CommandOutcome& outcome)
{
    if (outcome.succeeded)
        emit devicesChanged();
    emit ended(outcome.message);
}
