// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/device-catalogue.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <vector>

// What the New Device dialog shows and the user chose: a name, a device type and a runtime that
// runs it, from the tool's catalogue, which each opening reads afresh. The name is the device
// type's until the user writes one of their own.
class NewDeviceForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The page state has the form.")

    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // What the tool said when the catalogue could not be read.
    Q_PROPERTY(QString failure READ failure NOTIFY statusChanged)
    Q_PROPERTY(QStringList deviceTypeNames READ deviceTypeNames NOTIFY deviceTypeNamesChanged)
    Q_PROPERTY(int deviceTypeIndex READ deviceTypeIndex WRITE setDeviceTypeIndex NOTIFY deviceTypeChanged)
    // The runtimes that run the chosen device type, newest first.
    Q_PROPERTY(QStringList runtimeNames READ runtimeNames NOTIFY deviceTypeChanged)
    Q_PROPERTY(int runtimeIndex READ runtimeIndex WRITE setRuntimeIndex NOTIFY runtimeChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString deviceTypeIdentifier READ deviceTypeIdentifier NOTIFY deviceTypeChanged)
    Q_PROPERTY(QString runtimeIdentifier READ runtimeIdentifier NOTIFY runtimeChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)

public:
    // Empty: the catalogue was read, and no available runtime runs any device type.
    enum class Status { Loading, Failed, Empty, Ready };
    Q_ENUM(Status)

    using QObject::QObject;

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] const QString& failure() const { return m_failure; }
    [[nodiscard]] const QStringList& deviceTypeNames() const { return m_deviceTypeNames; }
    [[nodiscard]] int deviceTypeIndex() const { return m_deviceTypeIndex; }
    void setDeviceTypeIndex(int index);
    [[nodiscard]] const QStringList& runtimeNames() const { return m_runtimeNames; }
    [[nodiscard]] int runtimeIndex() const { return m_runtimeIndex; }
    void setRuntimeIndex(int index);
    [[nodiscard]] const QString& name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] QString deviceTypeIdentifier() const;
    [[nodiscard]] QString runtimeIdentifier() const;
    // A name with more than blanks, a device type and a runtime.
    [[nodiscard]] bool canCreate() const;

    // Reads the catalogue from the tools, afresh; the newest load wins.
    Q_INVOKABLE void load();
    // Shows a catalogue: the suggested device type, its newest runtime and its name.
    void show(simctl::DeviceCatalogue catalogue);

signals:
    // Told last of a change, once the form holds everything that the status says.
    void statusChanged();
    void deviceTypeNamesChanged();
    void deviceTypeChanged();
    void runtimeChanged();
    void nameChanged();
    void canCreateChanged();

private:
    QCoro::Task<> loadCatalogue();
    void showFailure(const QString& failure);
    void chooseDeviceType(int index);
    // Applies a change and announces what it changed.
    template <typename Change> void changeForm(Change&& change);

    Status m_status = Status::Loading;
    QString m_failure;
    simctl::DeviceCatalogue m_catalogue;
    QStringList m_deviceTypeNames;
    int m_deviceTypeIndex = -1;
    std::vector<simctl::Runtime> m_runtimes;
    QStringList m_runtimeNames;
    int m_runtimeIndex = -1;
    QString m_name;
    bool m_nameFollowsDeviceType = true;
    unsigned m_loads = 0;
};
