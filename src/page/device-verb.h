// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/device-command.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML chooses a command by its verb, simctl's own: DeviceVerb.Rename.
namespace DeviceVerbForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(DeviceVerb)
QML_FOREIGN_NAMESPACE(simctl)
} // namespace DeviceVerbForeign
