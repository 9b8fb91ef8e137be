// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the system's keyboard setting lets Tab reach: every control, or only text fields and lists
// (macOS while its Keyboard navigation setting is off). The page makes its list a stop of its own
// where Tab would otherwise never reach a card.
class TabStops : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reachEveryControl READ reachEveryControl NOTIFY reachEveryControlChanged)

public:
    explicit TabStops(QObject* parent = nullptr);

    [[nodiscard]] static bool reachEveryControl();

signals:
    void reachEveryControlChanged();
};
