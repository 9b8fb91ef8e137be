// SPDX-License-Identifier: MIT

#include "material/material-theme.h"

MaterialTheme::MaterialTheme(QObject* parent)
    : QObject(parent)
    , m_scheme(tonalSpotLightScheme(seed))
{
}
