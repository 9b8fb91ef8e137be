// SPDX-License-Identifier: MIT

#pragma once

#include "apps/app-command.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML chooses an app's command by its verb, the apps layer's own: AppVerb.Launch.
namespace AppVerbForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(AppVerb)
QML_FOREIGN_NAMESPACE(apps)
} // namespace AppVerbForeign
