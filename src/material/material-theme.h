// SPDX-License-Identifier: MIT

#pragma once

#include "color/color-scheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The app's Material 3 colour roles for QML, as MaterialTheme.<role>. Generated once from the seed
// colour; the app always uses the light scheme, whatever the system appearance.
class MaterialTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

#define VELKARO_COLOR_ROLE_PROPERTY(role)                                                                    \
    Q_PROPERTY(QColor role READ role CONSTANT)                                                               \
public:                                                                                                      \
    QColor role() const                                                                                      \
    {                                                                                                        \
        return QColor::fromRgba(m_scheme.role);                                                              \
    }                                                                                                        \
                                                                                                             \
private:
    VELKARO_COLOR_ROLES(VELKARO_COLOR_ROLE_PROPERTY)
#undef VELKARO_COLOR_ROLE_PROPERTY

public:
    static constexpr QRgb seed = 0xFF2196F3;

    explicit MaterialTheme(QObject* parent = nullptr);

private:
    ColorScheme m_scheme;
};
