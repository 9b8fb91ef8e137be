// SPDX-License-Identifier: MIT

#pragma once

#include "page/listed-devices-model.h"

#include <QSortFilterProxyModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The listed devices that match what the user typed, in the list's own order. A device matches
// when every word of the text is found, ignoring case, in its name with the runtime, its
// identifier or its state. It only hides rows: nothing of the list or of what is stored changes.
class DeviceFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    // Known to QML's tools as the type of the list that the page shows, never made from QML.
    QML_ANONYMOUS

public:
    explicit DeviceFilterModel(ListedDevicesModel* devices, QObject* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);

    // The row that shows the device, or -1 when none does.
    Q_INVOKABLE [[nodiscard]] int rowOf(const QString& udid) const;

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ListedDevicesModel* m_devices;
    QString m_text;
    QStringList m_words;
};
