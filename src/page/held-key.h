// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QEvent;

// Whether the key press being handled now only repeats a key that is held down, for what acts on a
// shortcut that cannot ignore repeats itself (a menu bar item): a held key is one press, however
// long the system repeats it.
class HeldKey : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit HeldKey(QObject* parent = nullptr);

    // True while a repeated press of a held key is being handled, by Qt's shortcuts or, on macOS,
    // as a key equivalent of the native menu bar; false for a first press and for a pick with the
    // mouse.
    Q_INVOKABLE [[nodiscard]] bool isRepeating() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Of the key event that Qt delivered last, if no release or click came since.
    bool m_lastPressRepeats = false;
};

#if defined(Q_OS_MACOS)
namespace held_key {
// Whether the event that AppKit is handling now is a repeated key down.
[[nodiscard]] bool appKitEventRepeats();
} // namespace held_key
#endif
