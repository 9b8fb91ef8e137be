#include "platform/color/color-scheme.h"

ColorScheme tonalSpotLightScheme(QRgb seed)
{
    ColorScheme scheme;
#define VELKARO_COLOR_ROLE_SEED(role) scheme.role = seed | 0xFF000000;
    VELKARO_COLOR_ROLES(VELKARO_COLOR_ROLE_SEED)
#undef VELKARO_COLOR_ROLE_SEED
    return scheme;
}
