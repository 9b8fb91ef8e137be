// SPDX-License-Identifier: MIT

#pragma once

#include "apps/app-command.h"
#include "apps/installed-app.h"
#include "page/device-commands.h"
#include "simctl/command-outcome.h"
#include "simctl/device-life.h"

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <set>
#include <tuple>
#include <utility>

// The commands that the user runs on the apps of a device, named by its identifier, below the view
// that offers them: the tool's commands of apps/app-command.h, an install of an .app folder or an
// .ipa archive, the clearing of an app's data and the opening of its folders. Each ends with a
// message for the user, but for an opened folder, which shows itself. A command that needs a booted
// device boots a device that is not first, as the card's Boot button does, and runs only once it
// has booted. A command runs one at a time on an app: asked again while it runs, the message says
// that it runs.
class AppCommands : public QObject {
    Q_OBJECT

public:
    // The folders of an app on its device: its data container, the container of its bundle, and the
    // shared container of one of its app groups.
    enum class Folder { Data, Bundle, Group };
    Q_ENUM(Folder)

    // A boot that a command needs is the device commands' own.
    explicit AppCommands(DeviceCommands& devices, QObject* parent = nullptr);

    // How long each run of a command may take; before the first command.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Runs the verb's command on the app. Terminating an app of a device that is not booted runs
    // nothing: no app runs there.
    QCoro::Task<> run(apps::AppVerb verb, apps::AppRequest request, bool deviceIsBooted);
    // Installs the .app folder or the .ipa archive at this path. A build for devices is refused
    // before anything runs; an archive is unpacked into a folder of its own, removed however the
    // install ends.
    QCoro::Task<> install(QString udid, QString path, bool deviceIsBooted);
    // Opens the folder as the disk has it at this press (a reinstalled app has new containers). A
    // group's folder is the one of this identifier; the message says so where the app or that folder
    // is gone.
    QCoro::Task<> openFolder(QString udid, QString bundleIdentifier, Folder which, QString groupIdentifier);
    // Empties the app's data container as a fresh install leaves it (apps/data-container-clearing.h),
    // off this thread. On a booted device, the app is terminated first, running or not.
    QCoro::Task<> clearData(QString udid, QString bundleIdentifier, bool deviceIsBooted);

signals:
    // A command of the tool's has started on the app, or has ended: the view shows it running
    // meanwhile.
    void commandStarted(apps::AppVerb verb, const QString& udid, const QString& bundleIdentifier);
    void commandEnded(apps::AppVerb verb, const QString& udid, const QString& bundleIdentifier);
    // How a command went, for the message bar.
    void ended(const QString& message);

private:
    using Running = std::tuple<apps::AppVerb, QString, QString>;

    QCoro::Task<> runCommand(apps::AppVerb verb, apps::AppRequest request, bool deviceIsBooted);
    QCoro::Task<> installBundle(QString udid, QString appFolder, bool deviceIsBooted);
    QCoro::Task<> clearContainer(apps::InstalledApp app, QString udid, bool deviceIsBooted);

    DeviceCommands& m_devices;
    std::chrono::milliseconds m_timeLimit = simctl::defaultCommandTimeLimit;
    // The tool's commands that run now, by verb, device and app.
    std::set<Running> m_running;
    // The apps whose data is being cleared now, by device and app.
    std::set<std::pair<QString, QString>> m_clearing;
};
