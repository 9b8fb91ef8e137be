// SPDX-License-Identifier: MIT

#include "page/app-commands.h"

#include "apps/app-bundle.h"
#include "apps/apps-on-disk.h"
#include "apps/data-container-clearing.h"
#include "apps/ipa-archive.h"
#include "platform/command-failure.h"
#include "platform/command-runner.h"
#include "simctl/command-outcome.h"
#include "simctl/device-set-watcher.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

// Carries out what a user asks of an app on a simulator and tells the result as text through
// ended(). An install, from a folder or an unpacked .ipa, ends in runCommand() like the other
// verbs and so shares its guard against duplicates, m_running; clearing data has a guard of its
// own, m_clearing. The object can be destroyed while a coroutine waits, so a coroutine that uses
// members after a wait checks a QPointer to the object first.
QString shownName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The devices that a build for them names, as people call them: "iPhone" for iPhoneOS.
QString devicesNamedBy(const QStringList& platforms)
{
    // Platforms that name no device are left out before joining, so the text never has an “ and ”
    // with nothing beside it.
    QStringList devices;
    for (const QString& platform : platforms) {
        const QString named = apps::devicesOfPlatform(platform);
        if (!named.isEmpty())
            devices << named;
    }
    return devices.join(QStringLiteral(" and "));
}

// The app as the disk has it now, read off this thread.
QFuture<std::optional<apps::InstalledApp>> appOnDiskNow(const QString& udid, const QString& bundleIdentifier)
{
    // The closure holds copies, because the caller's strings may be gone by the time the pool's
    // thread reads them. The device set's folder is still asked for on the calling thread.
    return QtConcurrent::run([deviceFolder = simctl::deviceSetFolder() + QLatin1Char('/') + udid,
                              bundleIdentifier] { return apps::appOnDisk(deviceFolder, bundleIdentifier); });
}

QString notInstalled(const QString& bundleIdentifier)
{
    return QStringLiteral("“%1” is not installed on this simulator any more.").arg(bundleIdentifier);
}

// The folder of the app's that the user asked for; empty, with what to tell, where it has none.
std::pair<QString, QString> folderOf(const apps::InstalledApp& app, AppCommands::Folder which,
                                     const QString& groupIdentifier)
{
    const QString& name = app.displayName;
    switch (which) {
    case AppCommands::Folder::Data:
        // The text goes along even when the path is set: openFolder() also tells it when the path
        // leads to no folder on disk.
        return {app.dataContainer, QStringLiteral("“%1” has no data folder on this simulator.").arg(name)};
    case AppCommands::Folder::Bundle:
        return {app.bundleContainer,
                QStringLiteral("“%1” has no bundle folder on this simulator.").arg(name)};
    case AppCommands::Folder::Group:
        for (const apps::AppGroupContainer& group : app.groupContainers)
            if (group.identifier == groupIdentifier)
                return {group.path, {}};
        return {{},
                QStringLiteral("“%1” has no folder of the app group “%2” on this simulator.")
                    .arg(name, groupIdentifier)};
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace

// Every task below is made before it is awaited: g++ 12 destroys some temporaries of a co_await
// expression twice, the by-value arguments of a coroutine among them.

AppCommands::AppCommands(DeviceCommands& devices, QObject* parent)
    : QObject(parent)
    , m_devices(devices)
{
}

QCoro::Task<> AppCommands::run(apps::AppVerb verb, apps::AppRequest request, bool deviceIsBooted)
{
    // An install goes by the bundle's path and reads the identifier from there, so it has to
    // branch off before the check for an empty identifier.
    if (verb == apps::AppVerb::Install) {
        QCoro::Task<> installing = install(request.udid, request.bundlePath, deviceIsBooted);
        co_await std::move(installing);
        co_return;
    }
    // A half-written install may name no identifier yet: the tool would be asked about no app.
    if (request.bundleIdentifier.isEmpty()) {
        emit ended(
            QStringLiteral("“%1” names no bundle identifier yet: it is still being installed, or its files "
                           "are damaged.")
                .arg(request.appName));
        co_return;
    }
    // Answered here, before runCommand() could boot a simulator or start the tool for an app that
    // cannot be running.
    if (verb == apps::AppVerb::Terminate && !deviceIsBooted) {
        const QString app = request.appName.isEmpty() ? request.bundleIdentifier : request.appName;
        emit ended(QStringLiteral("“%1” is not running: its simulator is shut down.").arg(app));
        co_return;
    }
    QCoro::Task<> running = runCommand(verb, std::move(request), deviceIsBooted);
    co_await std::move(running);
}

// The tool's command, after the boot that it needs, for as long as which the view shows it running.
QCoro::Task<> AppCommands::runCommand(apps::AppVerb verb, apps::AppRequest request, bool deviceIsBooted)
{
    simctl::DeviceCommand command = apps::appCommand(verb, request);
    // The same verb for the same app on the same simulator is refused while it runs; another verb,
    // or the same one on another simulator, goes ahead.
    const Running running{verb, request.udid, request.bundleIdentifier};
    if (m_running.contains(running)) {
        emit ended(command.alreadyRunning);
        co_return;
    }
    // Nothing waits between the check and this line, so a second call cannot slip in between them.
    // The entry then covers the boot as well as the command.
    m_running.insert(running);
    const QPointer<AppCommands> self(this);
    emit commandStarted(verb, request.udid, request.bundleIdentifier);
    // Also true for a shut-down simulator when the verb needs none booted: false || !false gives
    // true, and the boot is skipped.
    bool isUp = deviceIsBooted || !apps::needsBootedDevice(verb);
    if (!isUp) {
        QCoro::Task<bool> booting = m_devices.bootFirst(request.udid); // which tells how it went
        isUp = co_await std::move(booting);
    }
    // Stays empty when the boot fails. commandEnded() is still emitted then, so the view stops
    // showing the command, but ended() is not, as the boot has told its own failure.
    std::optional<simctl::CommandOutcome> outcome;
    if (self && isUp) {
        QCoro::Task<simctl::CommandOutcome> commandRun = simctl::runForUser(std::move(command), m_timeLimit);
        outcome = co_await std::move(commandRun);
    }
    if (!self)
        co_return; // the window has gone: there is no page left to tell
    // Erased before the signals, so that a slot that asks for the same command again is not told
    // that it is already running.
    m_running.erase(running);
    emit commandEnded(verb, request.udid, request.bundleIdentifier);
    if (outcome)
        emit ended(outcome->message);
}

// The strings are taken by value because the coroutine goes on after its caller has moved on;
// references could dangle after the first wait.
QCoro::Task<> AppCommands::install(QString udid, QString path, bool deviceIsBooted)
{
    // A dropped folder's path ends with a slash.
    const QFileInfo file(QDir::cleanPath(path));
    // Suffix and kind must both match, since an app is a folder and an .ipa a file. “Notes.APP” as
    // a folder passes; a plain file called “Notes.app” falls through to the refusal below.
    if (file.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0 && file.isDir()) {
        QCoro::Task<> installing = installBundle(std::move(udid), file.absoluteFilePath(), deviceIsBooted);
        co_await std::move(installing);
        co_return;
    }
    if (file.suffix().compare(QLatin1String("ipa"), Qt::CaseInsensitive) != 0 || !file.isFile()) {
        emit ended(QStringLiteral("“%1” is neither an app nor an .ipa archive: nothing was installed.")
                       .arg(shownName(path)));
        co_return;
    }
    const QPointer<AppCommands> self(this);
    std::optional<apps::UnpackedIpa> unpacked;
    // The handlers only store the text. It is told after the check that this object still exists,
    // which the unpacking may have outlasted.
    QString failure;
    try {
        QCoro::Task<apps::UnpackedIpa> unpacking = apps::unpackIpa(file.absoluteFilePath());
        unpacked = co_await std::move(unpacking);
    } catch (const CommandFailure& unzipFailure) {
        failure =
            simctl::failedOutcome(QStringLiteral("Error unpacking “%1”: ").arg(shownName(path)), unzipFailure)
                .message;
    } catch (const Failure& refusal) {
        failure = refusal.message();
    }
    if (!self)
        co_return;
    if (!unpacked) {
        emit ended(failure);
        co_return;
    }
    // The unpacked folder lives until the install has ended.
    QCoro::Task<> installing = installBundle(std::move(udid), unpacked->appFolder(), deviceIsBooted);
    co_await std::move(installing);
}

QCoro::Task<> AppCommands::installBundle(QString udid, QString appFolder, bool deviceIsBooted)
{
    const apps::AppBundle bundle = apps::readAppBundle(appFolder);
    // The fallback drops only the last suffix: “My.Notes.app” becomes “My.Notes”.
    const QString name =
        bundle.displayName.isEmpty() ? QFileInfo(appFolder).completeBaseName() : bundle.displayName;
    if (!bundle.isReadable) {
        emit ended(
            QStringLiteral("“%1” has no Info.plist that can be read: it is not an app that can be installed.")
                .arg(shownName(appFolder)));
        co_return;
    }
    // Both refusals come before runCommand(), so a bundle that cannot be installed never causes a
    // boot.
    if (apps::isBuiltForDevicesOnly(bundle)) {
        emit ended(
            QStringLiteral("“%1” is built for %2 devices, not for the simulator: build it for a simulator "
                           "destination to install it here.")
                .arg(name, devicesNamedBy(bundle.supportedPlatforms)));
        co_return;
    }
    // The identifier is the one read from the bundle, so the same app installed from a folder and
    // from an .ipa at once counts as one command in m_running.
    apps::AppRequest request{std::move(udid), bundle.identifier, name, std::move(appFolder)};
    QCoro::Task<> installing = runCommand(apps::AppVerb::Install, std::move(request), deviceIsBooted);
    co_await std::move(installing);
}

QCoro::Task<> AppCommands::openFolder(QString udid, QString bundleIdentifier, Folder which,
                                      QString groupIdentifier)
{
    const QPointer<AppCommands> self(this);
    // The caller gives identifiers, not paths: the paths are those on disk now, so an app removed
    // in the meantime is reported instead of being opened at a stale place.
    const std::optional<apps::InstalledApp> app = co_await appOnDiskNow(udid, bundleIdentifier);
    if (!self)
        co_return;
    if (!app) {
        emit ended(notInstalled(bundleIdentifier));
        co_return;
    }
    const std::pair<QString, QString> found = folderOf(*app, which, groupIdentifier);
    const QString folder = found.first;
    // Two cases: the app has no such folder, or it has a path whose folder is gone.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        emit ended(found.second);
        co_return;
    }
    QString failure;
    try {
        // Lives in the coroutine's frame, and so until the command has ended. The time limit is
        // read before the wait, while this object is known to exist.
        CommandRunner runner;
        runner.setTimeLimit(m_timeLimit);
        CommandLine open{QStringLiteral("open"), {folder}};
        co_await runner.run(std::move(open));
    } catch (const std::exception& openFailure) {
        failure =
            simctl::failedOutcome(QStringLiteral("Error opening “%1”: ").arg(folder), openFailure).message;
    }
    // An opened folder shows itself.
    if (self && !failure.isEmpty())
        emit ended(failure);
}

QCoro::Task<> AppCommands::clearData(QString udid, QString bundleIdentifier, bool deviceIsBooted)
{
    const std::pair<QString, QString> clearing{udid, bundleIdentifier};
    if (m_clearing.contains(clearing)) {
        emit ended(
            QStringLiteral("A clearing of the data of “%1” is already running.").arg(bundleIdentifier));
        co_return;
    }
    // Held through the lookup, the terminating and the clearing. Each branch below runs on to the
    // erase; a co_return added between them that leaves the entry behind would block this app's
    // clearing for as long as this object lives.
    m_clearing.insert(clearing);
    const QPointer<AppCommands> self(this);
    const std::optional<apps::InstalledApp> app = co_await appOnDiskNow(udid, bundleIdentifier);
    if (!self)
        co_return;
    if (!app) {
        emit ended(notInstalled(bundleIdentifier));
    } else if (app->dataContainer.isEmpty()) {
        emit ended(QStringLiteral("“%1” has no data to clear on this simulator.").arg(app->displayName));
    } else {
        QCoro::Task<> clearingContainer = clearContainer(*app, udid, deviceIsBooted);
        co_await std::move(clearingContainer);
    }
    // Checked once more, as clearContainer() also returns early when this object has gone.
    if (self)
        m_clearing.erase(clearing);
}

QCoro::Task<> AppCommands::clearContainer(apps::InstalledApp app, QString udid, bool deviceIsBooted)
{
    const QPointer<AppCommands> self(this);
    if (deviceIsBooted) {
        // Its files are not taken from under a running app.
        apps::AppRequest request;
        request.udid = udid;
        request.bundleIdentifier = app.bundleIdentifier;
        request.appName = app.displayName;
        // Run directly and not through runCommand(): it makes no entry in m_running and emits no
        // commandStarted(), so the view sees only the clearing's result.
        simctl::DeviceCommand terminate = apps::appCommand(apps::AppVerb::Terminate, request);
        terminate.harmlessFailure = apps::nothingToTerminate();
        QCoro::Task<simctl::CommandOutcome> terminating =
            simctl::runForUser(std::move(terminate), m_timeLimit);
        const simctl::CommandOutcome terminated = co_await std::move(terminating);
        if (!self)
            co_return;
        // The app may still be running and writing, so its files are left alone.
        if (!terminated.succeeded) {
            emit ended(terminated.message);
            co_return;
        }
    }
    // Once started, this goes on to its end even if this object is destroyed in the meantime; only
    // the report is dropped. The path is copied for that reason.
    QFuture<QStringList> clearing =
        QtConcurrent::run([container = app.dataContainer] { return apps::clearDataContainer(container); });
    const QStringList failures = co_await clearing;
    if (!self)
        co_return;
    // An empty list is success. Otherwise the first failure follows the prefix and each further
    // one gets its own line.
    if (failures.isEmpty())
        emit ended(QStringLiteral("Successfully cleared the data of “%1” on simulator with UUID: %2")
                       .arg(app.displayName, udid));
    else
        emit ended(QStringLiteral("Error clearing the data of “%1”: ").arg(app.displayName) +
                   failures.join(QLatin1Char('\n')));
}
