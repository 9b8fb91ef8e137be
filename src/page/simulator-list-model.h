// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/simulator-device.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The listed devices as QML sees them. A listing hands over a whole new list; a heart flips one
// record's mark in place.
class SimulatorListModel : public QAbstractListModel {
    Q_OBJECT
    // Known to QML's tools as the type of the page state's list, never made from QML.
    QML_ANONYMOUS

public:
    enum Role { UdidRole = Qt::UserRole + 1, NameRole, StateRole, IsFavoriteRole, IsBootedRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<simctl::SimulatorDevice>& devices() const { return m_devices; }
    [[nodiscard]] bool isEmpty() const { return m_devices.empty(); }

    void replace(std::vector<simctl::SimulatorDevice> devices);
    // Marks exactly the devices whose identifier is among the favourites.
    void markFavorites(const QSet<QString>& favorites);
    // Moves the marked devices in front of the others; each group keeps its order.
    void putFavoritesFirst();

private:
    std::vector<simctl::SimulatorDevice> m_devices;
};
