// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where the app's ways differ between macOS and elsewhere, decided once in C++ and read by QML: on
// macOS the native menu bar owns the Command-key shortcuts of its items (Command-R, Command-N), and
// Tab follows the system's Keyboard navigation setting, which by default reaches only text fields
// and lists.
//
// VELKARO_HOST_PLATFORM=macos makes the app take macOS's ways on any system, with Tab as a Mac
// leaves it by default, so that a run on Linux goes the paths that a Mac goes.
class HostPlatform : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isMacOS READ isMacOS CONSTANT FINAL)
    Q_PROPERTY(QString fixedPitchFontFamily READ fixedPitchFontFamily CONSTANT FINAL)

public:
    explicit HostPlatform(QObject* parent = nullptr);

    [[nodiscard]] static bool isMacOS();
    // The system's font for commands and code (Menlo or SF Mono on a Mac, the monospace font
    // elsewhere).
    [[nodiscard]] static QString fixedPitchFontFamily();
};
