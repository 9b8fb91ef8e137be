// SPDX-License-Identifier: MIT

#pragma once

#include <QtGui/qrgb.h>

// Every Material 3 colour role, in the order the reference tables list them. The list is a macro so
// that the scheme struct, the QML theme and the tests cannot drift apart.
#define VELKARO_COLOR_ROLES(X)                                                                               \
    X(primaryPaletteKeyColor)                                                                                \
    X(secondaryPaletteKeyColor)                                                                              \
    X(tertiaryPaletteKeyColor)                                                                               \
    X(neutralPaletteKeyColor)                                                                                \
    X(neutralVariantPaletteKeyColor)                                                                         \
    X(errorPaletteKeyColor)                                                                                  \
    X(background)                                                                                            \
    X(onBackground)                                                                                          \
    X(surface)                                                                                               \
    X(surfaceDim)                                                                                            \
    X(surfaceBright)                                                                                         \
    X(surfaceContainerLowest)                                                                                \
    X(surfaceContainerLow)                                                                                   \
    X(surfaceContainer)                                                                                      \
    X(surfaceContainerHigh)                                                                                  \
    X(surfaceContainerHighest)                                                                               \
    X(onSurface)                                                                                             \
    X(surfaceVariant)                                                                                        \
    X(onSurfaceVariant)                                                                                      \
    X(inverseSurface)                                                                                        \
    X(inverseOnSurface)                                                                                      \
    X(outline)                                                                                               \
    X(outlineVariant)                                                                                        \
    X(shadow)                                                                                                \
    X(scrim)                                                                                                 \
    X(surfaceTint)                                                                                           \
    X(primary)                                                                                               \
    X(onPrimary)                                                                                             \
    X(primaryContainer)                                                                                      \
    X(onPrimaryContainer)                                                                                    \
    X(inversePrimary)                                                                                        \
    X(primaryFixed)                                                                                          \
    X(primaryFixedDim)                                                                                       \
    X(onPrimaryFixed)                                                                                        \
    X(onPrimaryFixedVariant)                                                                                 \
    X(secondary)                                                                                             \
    X(onSecondary)                                                                                           \
    X(secondaryContainer)                                                                                    \
    X(onSecondaryContainer)                                                                                  \
    X(secondaryFixed)                                                                                        \
    X(secondaryFixedDim)                                                                                     \
    X(onSecondaryFixed)                                                                                      \
    X(onSecondaryFixedVariant)                                                                               \
    X(tertiary)                                                                                              \
    X(onTertiary)                                                                                            \
    X(tertiaryContainer)                                                                                     \
    X(onTertiaryContainer)                                                                                   \
    X(tertiaryFixed)                                                                                         \
    X(tertiaryFixedDim)                                                                                      \
    X(onTertiaryFixed)                                                                                       \
    X(onTertiaryFixedVariant)                                                                                \
    X(error)                                                                                                 \
    X(onError)                                                                                               \
    X(errorContainer)                                                                                        \
    X(onErrorContainer)

// One opaque ARGB colour per Material 3 role.
struct ColorScheme {
#define VELKARO_COLOR_ROLE_FIELD(role) QRgb role = 0xFF000000;
    VELKARO_COLOR_ROLES(VELKARO_COLOR_ROLE_FIELD)
#undef VELKARO_COLOR_ROLE_FIELD
};

// The Material 3 default light scheme ("tonal spot", standard contrast) generated from a seed colour.
// Any seed is accepted; its alpha is ignored.
ColorScheme tonalSpotLightScheme(QRgb seed);
