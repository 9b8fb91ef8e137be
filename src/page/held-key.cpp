// SPDX-License-Identifier: MIT

#include "page/held-key.h"

#include <QCoreApplication>
#include <QKeyEvent>

HeldKey::HeldKey(QObject* parent)
    : QObject(parent)
{
    // Qt asks the focus object whether it takes a key before it tries the shortcuts, with the
    // press's repeat flag: the filter sees that question for every shortcut, whoever owns it.
    QCoreApplication::instance()->installEventFilter(this);
}

bool HeldKey::isRepeating() const
{
#if defined(Q_OS_MACOS)
    // The native menu bar takes its key equivalents from AppKit before Qt sees the key.
    if (held_key::appKitEventRepeats())
        return true;
#endif
    return m_lastPressRepeats;
}

bool HeldKey::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        m_lastPressRepeats = static_cast<QKeyEvent*>(event)->isAutoRepeat();
        break;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
        m_lastPressRepeats = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
