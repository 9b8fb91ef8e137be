// SPDX-License-Identifier: MIT

#include "page/device-apps.h"

#include "apps/apps-on-disk.h"
#include "simctl/device-set-watcher.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

// Shows the installed apps of one listed device and keeps them current while it is open. Opening
// starts a reading on a worker thread; showReading hands its apps to the model and its folders to
// the watcher, whose changes start the next reading after a quiet period. The opening number ties
// each reading to the open or close it belongs to, so late results are dropped. Changes of the
// device list go through followDevice, which refreshes the name and state or closes the view.
DeviceApps::DeviceApps(const ListedDevicesModel& devices, QObject* parent)
    : QObject(parent)
    , m_devices(devices)
{
    m_quietPeriod.setSingleShot(true);
    m_quietPeriod.setInterval(defaultQuietPeriod);
    connect(&m_quietPeriod, &QTimer::timeout, this, &DeviceApps::read);
    // Each change restarts the timer: changes at 0, 100 and 200 ms lead to one reading, at 450 ms.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_quietPeriod, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_quietPeriod, qOverload<>(&QTimer::start));
    connect(&m_reading, &QFutureWatcher<Reading>::finished, this, &DeviceApps::showReading);
    connect(&m_devices, &QAbstractItemModel::modelReset, this, &DeviceApps::followDevice);
    connect(&m_devices, &QAbstractItemModel::layoutChanged, this, &DeviceApps::followDevice);
    connect(&m_devices, &QAbstractItemModel::dataChanged, this, &DeviceApps::followDevice);
    connect(&m_devices, &QAbstractItemModel::rowsRemoved, this, &DeviceApps::followDevice);
}

void DeviceApps::open(const QString& udid)
{
    if (udid == m_udid || !m_devices.contains(udid))
        return;
    // Closing counts an opening too: with device A at opening 1, switching to B passes 2 and reads
    // as 3, so A's result no longer matches.
    close();
    m_udid = udid;
    ++m_opening;
    // Reading already as the view learns of the device, so that it waits for the apps.
    m_isReading = true;
    takeListedDevice();
    emit deviceChanged();
    emit isReadingChanged();
    read();
}

void DeviceApps::close()
{
    if (m_udid.isEmpty())
        return;
    // A running reading is not cancelled; the new number makes showReading ignore it.
    ++m_opening;
    m_udid.clear();
    m_name.clear();
    m_deviceName.clear();
    m_isBooted = false;
    m_readAgain = false;
    m_quietPeriod.stop();
    watch({});
    m_apps.clear();
    setReading(false);
    emit deviceChanged();
}

void DeviceApps::followDevice()
{
    if (m_udid.isEmpty())
        return;
    if (!m_devices.contains(m_udid))
        close();
    else if (takeListedDevice())
        emit deviceChanged();
}

bool DeviceApps::takeListedDevice()
{
    const std::vector<simctl::SimulatorDevice>& devices = m_devices.devices();
    QString deviceName;
    for (size_t row = 0; row < devices.size(); ++row) {
        if (devices[row].udid == m_udid) {
            // The row in devices() serves as the model's row, so both must keep the same order.
            deviceName =
                m_devices.index(static_cast<int>(row)).data(ListedDevicesModel::DeviceNameRole).toString();
            break;
        }
    }
    const QString name = m_devices.nameOf(m_udid);
    const bool isBooted = m_devices.isBooted(m_udid);
    if (name == m_name && deviceName == m_deviceName && isBooted == m_isBooted)
        return false;
    m_name = name;
    m_deviceName = deviceName;
    m_isBooted = isBooted;
    return true;
}

void DeviceApps::read()
{
    // Only a reading of this opening is waited for; one left from an earlier opening is replaced
    // below.
    if (m_reading.isRunning() && m_readingFor == m_opening) {
        m_readAgain = true;
        return;
    }
    m_readAgain = false;
    m_readingFor = m_opening;
    // The worker gets copies of the number and the path and touches no member, so the view may
    // close or switch meanwhile.
    m_reading.setFuture(QtConcurrent::run(
        [opening = m_opening, folder = simctl::deviceSetFolder() + QLatin1Char('/') + m_udid] {
            // The folders first: a change made while the apps are read is then seen again.
            QStringList folders = apps::foldersToWatch(folder);
            return Reading{opening, apps::appsOnDisk(folder), std::move(folders)};
        }));
}

void DeviceApps::showReading()
{
    Reading reading = m_reading.result();
    if (reading.opening != m_opening)
        return;
    watch(reading.foldersToWatch);
    m_apps.update(std::move(reading.apps));
    // Reading ends here even if another follows at once, so rereads refresh the apps without
    // showing the view as reading.
    setReading(false);
    if (m_readAgain)
        read();
}

// Only the difference is applied: with A and B watched and B and C wanted, A is removed, C added
// and B left alone.
void DeviceApps::watch(const QStringList& folders)
{
    const QStringList watched = m_watcher.directories() + m_watcher.files();
    QStringList gone;
    for (const QString& path : watched)
        if (!folders.contains(path))
            gone << path;
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    QStringList added;
    for (const QString& path : folders)
        if (!watched.contains(path))
            added << path;
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

void DeviceApps::setReading(bool reading)
{
    if (reading == m_isReading)
        return;
    m_isReading = reading;
    emit isReadingChanged();
}

// As in openFolder and clearData, a closed view asks for nothing, since there is no device to
// name.
void DeviceApps::run(apps::AppVerb verb, const QString& bundleIdentifier, const QString& appName)
{
    if (isOpen())
        emit commandAsked(verb, apps::AppRequest{m_udid, bundleIdentifier, appName, {}}, m_isBooted);
}

void DeviceApps::openFolder(AppFolder which, const QString& bundleIdentifier, const QString& groupIdentifier)
{
    if (isOpen())
        emit folderAsked(m_udid, bundleIdentifier, which, groupIdentifier);
}

void DeviceApps::clearData(const QString& bundleIdentifier)
{
    if (isOpen())
        emit dataClearAsked(m_udid, bundleIdentifier, m_isBooted);
}

// Works on the device given, not the open one, so the view may be closed. Each URL is judged
// alone: a refused one does not stop the rest.
void DeviceApps::install(const QString& udid, const QList<QUrl>& urls)
{
    if (!m_devices.contains(udid))
        return;
    for (const QUrl& url : urls) {
        const QFileInfo file(url.toLocalFile());
        const QString suffix = file.suffix().toLower();
        // The kind must fit the suffix, in any case of letters: a folder “Demo.APP” passes, a
        // folder “Demo.ipa” does not.
        const bool isApp = url.isLocalFile() && ((file.isDir() && suffix == QLatin1String("app")) ||
                                                 (file.isFile() && suffix == QLatin1String("ipa")));
        if (isApp) {
            emit installAsked(udid, file.absoluteFilePath(), m_devices.isBooted(udid));
            continue;
        }
        // A URL that is not local has no file name to show, so the message gives the whole URL.
        const QString name = url.isLocalFile() ? file.fileName() : url.toDisplayString();
        emit messageShown(tr("“%1” cannot be installed: drop an .app folder or an .ipa file.").arg(name));
    }
}
