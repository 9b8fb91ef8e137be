// SPDX-License-Identifier: MIT

#pragma once

#include "apps/installed-app.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

// One device's apps as QML sees them, in the order that the disk reader gives. A new reading brings
// the rows to it in place, so that the row that the user is on keeps its item, its focus and the
// scroll position: rows that differ announce a change, gone apps leave, new ones come in at their
// place and an app whose name moved it moves.
class InstalledAppsModel : public QAbstractListModel {
    Q_OBJECT
    // Known to QML's tools as the type of the apps view's list, never made from QML.
    QML_ANONYMOUS

public:
    enum Role {
        BundleIdentifierRole = Qt::UserRole + 1,
        NameRole,
        VersionRole,
        BuildRole,
        // A file URL of the icon's PNG; empty where the app has none.
        IconUrlRole,
        // False while the app's files are half-written (an install in progress) or broken.
        IsCompleteRole,
        BundlePathRole,
        DataContainerRole,
        // The identifiers of the app groups whose containers were found, in the reader's order.
        GroupIdentifiersRole,
        // Their containers' paths, in the same order.
        GroupPathsRole
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<apps::InstalledApp>& apps() const { return m_apps; }
    // The row of the app with this bundle identifier, or -1.
    Q_INVOKABLE [[nodiscard]] int rowOf(const QString& bundleIdentifier) const;

    // Brings the rows to these apps, without a reset.
    void update(std::vector<apps::InstalledApp> apps);
    void clear();

private:
    void takeChangedFields(int row, apps::InstalledApp app);

    std::vector<apps::InstalledApp> m_apps;
};
