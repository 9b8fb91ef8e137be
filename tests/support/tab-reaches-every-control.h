// SPDX-License-Identifier: MIT

#pragma once

#include <QGuiApplication>
#include <QStyleHints>

// While it lives, Tab reaches every control, as for a keyboard user on a Mac whose Keyboard
// navigation setting is on (elsewhere it always does). A Mac's default leaves Tab to text fields and
// lists, and the app takes that default as its root loads: make this once the root is up.
class TabReachesEveryControl {
public:
    TabReachesEveryControl()
        : m_before(QGuiApplication::styleHints()->tabFocusBehavior())
    {
        QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
    }
    ~TabReachesEveryControl() { QGuiApplication::styleHints()->setTabFocusBehavior(m_before); }
    TabReachesEveryControl(const TabReachesEveryControl&) = delete;
    TabReachesEveryControl& operator=(const TabReachesEveryControl&) = delete;

private:
    Qt::TabFocusBehavior m_before;
};
