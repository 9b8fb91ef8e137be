// SPDX-License-Identifier: MIT

#pragma once

#include "favorites/favorite-set.h"
#include "simctl/device-command.h"
#include "simctl/simulator-device.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The listed devices as QML sees them. A listing hands over a whole new list, or brings the list up
// to date in place; a heart flips one record's mark in place. Boots and the user's other commands in
// progress are kept apart from the records, so that a new list keeps them.
class ListedDevicesModel : public QAbstractListModel {
    Q_OBJECT
    // Known to QML's tools as the type of the page state's list, never made from QML.
    QML_ANONYMOUS

public:
    enum Role {
        UdidRole = Qt::UserRole + 1,
        NameRole,
        StateRole,
        IsFavoriteRole,
        IsBootedRole,
        IsBootingRole,
        // The device's own name, without the runtime that the listed name carries in parentheses.
        DeviceNameRole,
        // The verb (simctl::DeviceVerb) of the latest-started command other than a boot that runs on
        // the device, or -1 while none does.
        RunningCommandRole
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<simctl::SimulatorDevice>& devices() const { return m_devices; }
    [[nodiscard]] bool isEmpty() const { return m_devices.empty(); }
    [[nodiscard]] bool contains(const QString& udid) const;
    [[nodiscard]] bool isBooted(const QString& udid) const;
    // The device's listed name; empty where none is listed.
    [[nodiscard]] QString nameOf(const QString& udid) const;

    void replace(std::vector<simctl::SimulatorDevice> devices);
    // Brings the list to these devices without moving a row: what the user is looking at stays
    // where it is, its item, its focus and the scroll position with it, whatever order the new list
    // has (favourites first included, which only a whole new list applies). Only rows that differ
    // announce a change; gone devices leave, and a new one goes in after the device listed before
    // it.
    void update(std::vector<simctl::SimulatorDevice> devices);
    // Brings the device's rows to this state in place, as update() would; changes nothing where the
    // list holds no such device.
    void updateState(const QString& udid, const QString& state);
    // Marks exactly the devices whose identifier is among the favourites.
    void markFavorites(const FavoriteSet& favorites);
    // Moves the marked devices in front of the others; each group keeps its order.
    void putFavoritesFirst();

    // A boot of this device has started or ended; its rows show it booting while any runs.
    void bootStarted(const QString& udid);
    void bootEnded(const QString& udid);
    // A command other than a boot has started or ended on this device; its rows show it running
    // while it runs.
    void commandStarted(simctl::DeviceVerb verb, const QString& udid);
    void commandEnded(simctl::DeviceVerb verb, const QString& udid);

private:
    // The first record of the device, or null where none is listed.
    [[nodiscard]] const simctl::SimulatorDevice* firstListed(const QString& udid) const;
    void removeDevicesMissingFrom(const std::vector<simctl::SimulatorDevice>& devices);
    void takeChangedFields(size_t row, simctl::SimulatorDevice device);
    // Adds the roles that the change shows in.
    static void takeChangedState(simctl::SimulatorDevice& shown, QString state, QList<int>& roles);
    void announceChange(size_t row, const QList<int>& roles);
    void announceForDevice(const QString& udid, int role);

    std::vector<simctl::SimulatorDevice> m_devices;
    QHash<QString, int> m_bootsInFlight;                          // by device identifier
    QHash<QString, QList<simctl::DeviceVerb>> m_commandsInFlight; // by device, in the order started
};
