// SPDX-License-Identifier: MIT

#include "page/tab-stops.h"

#include <QGuiApplication>
#include <QStyleHints>

TabStops::TabStops(QObject* parent)
    : QObject(parent)
{
    connect(QGuiApplication::styleHints(), &QStyleHints::tabFocusBehaviorChanged, this,
            &TabStops::reachEveryControlChanged);
}

bool TabStops::reachEveryControl()
{
    return QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls;
}
