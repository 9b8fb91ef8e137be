// SPDX-License-Identifier: MIT

#include "apps/app-bundle.h"

namespace apps {

AppBundle readAppBundle(const QString& appFolder)
{
    Q_UNUSED(appFolder);
    return {};
}

bool isBuiltForDevicesOnly(const AppBundle& bundle)
{
    Q_UNUSED(bundle);
    return false;
}

} // namespace apps
