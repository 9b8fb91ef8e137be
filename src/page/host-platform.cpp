// SPDX-License-Identifier: MIT

#include "page/host-platform.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStyleHints>

namespace {

bool takesMacOSWaysElsewhere()
{
    return qEnvironmentVariable("VELKARO_HOST_PLATFORM") == QLatin1String("macos");
}

} // namespace

HostPlatform::HostPlatform(QObject* parent)
    : QObject(parent)
{
    // A Mac's own platform reports its Keyboard navigation setting; elsewhere nothing would.
    if (takesMacOSWaysElsewhere())
        QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusTextControls);
}

bool HostPlatform::isMacOS()
{
#if defined(Q_OS_MACOS)
    return true;
#else
    return takesMacOSWaysElsewhere();
#endif
}

QString HostPlatform::fixedPitchFontFamily()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}
