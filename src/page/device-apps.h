// SPDX-License-Identifier: MIT

#pragma once

#include "apps/app-command.h"
#include "apps/installed-app.h"
#include "page/installed-apps-model.h"
#include "page/listed-devices-model.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <vector>

// The apps view's state: the one device whose apps it shows, as the page's list has it now (its
// name and whether it is booted follow the list), and its apps as its files on disk tell them, booted
// or not. The apps are read off the user interface's thread, first as the view opens and then
// whenever their folders change, so that the view follows installs and uninstalls, whoever makes
// them, while it is open; a burst of changes is read once, after it.
// The commands that the view offers on an app are asked for here, by the app's bundle identifier, and
// run by the page's runner of app commands, which the page state joins to these requests.
class DeviceApps : public QObject {
    Q_OBJECT
    // The type of the page state's apps view, named in QML for its folders, never made there.
    QML_ELEMENT
    QML_UNCREATABLE("The page state has the one apps view.")

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY deviceChanged)
    // Empty while the view is closed.
    Q_PROPERTY(QString udid READ udid NOTIFY deviceChanged)
    // The device's listed name, with its runtime, and its own name, without.
    Q_PROPERTY(QString name READ name NOTIFY deviceChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceChanged)
    Q_PROPERTY(bool isBooted READ isBooted NOTIFY deviceChanged)
    // Set from the opening until the device's apps were first read.
    Q_PROPERTY(bool isReading READ isReading NOTIFY isReadingChanged)
    Q_PROPERTY(InstalledAppsModel* apps READ apps CONSTANT)

public:
    // The folders of an app that the view opens.
    enum class AppFolder { DataFolder, BundleFolder, GroupFolder };
    Q_ENUM(AppFolder)

    // How long the apps' folders must stay unchanged before they are read again.
    static constexpr std::chrono::milliseconds defaultQuietPeriod{250};

    explicit DeviceApps(const ListedDevicesModel& devices, QObject* parent = nullptr);

    [[nodiscard]] bool isOpen() const { return !m_udid.isEmpty(); }
    [[nodiscard]] QString udid() const { return m_udid; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString deviceName() const { return m_deviceName; }
    [[nodiscard]] bool isBooted() const { return m_isBooted; }
    [[nodiscard]] bool isReading() const { return m_isReading; }
    [[nodiscard]] InstalledAppsModel* apps() { return &m_apps; }

    // Shows the apps of the listed device with this identifier, in place of any other's; nothing
    // where no such device is listed. The view closes by itself when the device leaves the list.
    Q_INVOKABLE void open(const QString& udid);
    Q_INVOKABLE void close();

    // Runs the verb's command on the app of the open device; one that needs the device booted boots
    // it first where it is not.
    Q_INVOKABLE void run(apps::AppVerb verb, const QString& bundleIdentifier, const QString& appName);
    // Opens the app's folder, for a group the one with this identifier, as the disk has it now.
    Q_INVOKABLE void openFolder(AppFolder which, const QString& bundleIdentifier,
                                const QString& groupIdentifier = {});
    Q_INVOKABLE void clearData(const QString& bundleIdentifier);
    // Installs what was dropped on the device with this identifier: each .app folder and .ipa file;
    // anything else is refused with a message.
    Q_INVOKABLE void install(const QString& udid, const QList<QUrl>& urls);

signals:
    void deviceChanged();
    void isReadingChanged();
    // The requests of the view's commands, for the page's runner.
    void commandAsked(apps::AppVerb verb, const apps::AppRequest& request, bool deviceIsBooted);
    void folderAsked(const QString& udid, const QString& bundleIdentifier, AppFolder which,
                     const QString& groupIdentifier);
    void dataClearAsked(const QString& udid, const QString& bundleIdentifier, bool deviceIsBooted);
    void installAsked(const QString& udid, const QString& path, bool deviceIsBooted);
    // For the message bar: a drop that cannot be installed.
    void messageShown(const QString& text);

private:
    // What one reading found: the apps, and the folders that tell of the next change.
    struct Reading {
        int opening = 0;
        std::vector<apps::InstalledApp> apps;
        QStringList foldersToWatch;
    };

    void followDevice();
    // Takes the open device's name and state from the list; whether they changed.
    bool takeListedDevice();
    void read();
    void showReading();
    void watch(const QStringList& folders);
    void setReading(bool reading);

    const ListedDevicesModel& m_devices;
    InstalledAppsModel m_apps;
    QString m_udid;
    QString m_name;
    QString m_deviceName;
    bool m_isBooted = false;
    bool m_isReading = false;
    // Counts the openings, so that a reading started for an earlier one is let go.
    int m_opening = 0;
    // The opening that the reading in progress was started for.
    int m_readingFor = 0;
    // A change came while a reading ran: it is read again once that one ends.
    bool m_readAgain = false;
    QFutureWatcher<Reading> m_reading;
    QFileSystemWatcher m_watcher;
    QTimer m_quietPeriod;
};
