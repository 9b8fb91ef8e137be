// SPDX-License-Identifier: MIT

#include "color/color-math.h"
#include "color/color-scheme.h"
#include "color/hct.h"
#include "color/tonal-palette.h"

#include <algorithm>
#include <cmath>
#include <optional>

// Each role is a palette and a tone, with the contrast that it must keep against the colour it is
// drawn on. The tones below are those of the light scheme; the contrast rules only move a tone when
// the seed makes the plain tone fail them.

namespace {

struct Scheme {
    double contrastLevel = 0.0;
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;
};

// WCAG contrast ratio and its inverses, on tones.
namespace contrast {

double ratioOfYs(double y1, double y2)
{
    const double lighter = std::max(y1, y2);
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

double ratioOfTones(double toneA, double toneB)
{
    return ratioOfYs(color_math::yFromLstar(std::clamp(toneA, 0.0, 100.0)),
                     color_math::yFromLstar(std::clamp(toneB, 0.0, 100.0)));
}

// The lightest tone that keeps the ratio against a lighter tone, or -1 when none does. The 0.4
// margin absorbs the rounding of colours to 8 bits.
double lighter(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = color_math::yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > 0.04)
        return -1.0;
    const double result = color_math::lstarFromY(lightY) + 0.4;
    return result < 0.0 || result > 100.0 ? -1.0 : result;
}

double darker(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = color_math::yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > 0.04)
        return -1.0;
    const double result = color_math::lstarFromY(darkY) - 0.4;
    return result < 0.0 || result > 100.0 ? -1.0 : result;
}

} // namespace contrast

bool tonePrefersLightForeground(double tone)
{
    return color_math::roundHalfUp(tone) < 60.0;
}

// The tone on the side of the background that gets nearest to the ratio.
double foregroundTone(double backgroundTone, double ratio)
{
    const double lighterSafe = contrast::lighter(backgroundTone, ratio);
    const double darkerSafe = contrast::darker(backgroundTone, ratio);
    const double lighterTone = lighterSafe < 0 ? 100.0 : lighterSafe;
    const double darkerTone = darkerSafe < 0 ? 0.0 : darkerSafe;
    const double lighterRatio = contrast::ratioOfTones(lighterTone, backgroundTone);
    const double darkerRatio = contrast::ratioOfTones(darkerTone, backgroundTone);
    if (tonePrefersLightForeground(backgroundTone)) {
        const bool negligibleDifference =
            std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighterTone
                                                                                            : darkerTone;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerTone : lighterTone;
}

// The minimum contrast ratio at reduced, standard, medium and high contrast.
struct ContrastCurve {
    double low;
    double normal;
    double medium;
    double high;

    double at(double level) const
    {
        const auto lerp = [](double a, double b, double t) { return (1.0 - t) * a + t * b; };
        if (level <= -1.0)
            return low;
        if (level < 0.0)
            return lerp(low, normal, level + 1.0);
        if (level < 0.5)
            return lerp(normal, medium, level / 0.5);
        if (level < 1.0)
            return lerp(medium, high, (level - 0.5) / 0.5);
        return high;
    }
};

struct DynamicColor;

// Which role of a pair sits nearer to the background. In a light scheme "lighter" is the nearer.
enum class Polarity { Nearer, Lighter };

// Two roles drawn on each other (a button and its container) that must stay `delta` tones apart.
struct ToneDeltaPair {
    const DynamicColor* roleA;
    const DynamicColor* roleB;
    double delta;
    Polarity polarity;
    bool stayTogether;
};

struct DynamicColor {
    using ToneFunction = double (*)(const Scheme&);

    DynamicColor(const TonalPalette Scheme::*palette, ToneFunction tone, bool isBackground = false,
                 const DynamicColor* background = nullptr, const DynamicColor* secondBackground = nullptr,
                 std::optional<ContrastCurve> contrastCurve = {},
                 std::optional<ToneDeltaPair> toneDeltaPair = {})
        : palette(palette)
        , tone(tone)
        , isBackground(isBackground)
        , background(background)
        , secondBackground(secondBackground)
        , contrastCurve(contrastCurve)
        , toneDeltaPair(toneDeltaPair)
    {
    }

    const TonalPalette Scheme::*palette;
    ToneFunction tone;
    bool isBackground;
    const DynamicColor* background;
    const DynamicColor* secondBackground;
    std::optional<ContrastCurve> contrastCurve;
    std::optional<ToneDeltaPair> toneDeltaPair;
};

template <int tone> double fixed(const Scheme&)
{
    return tone;
}

double toneOf(const DynamicColor& color, const Scheme& scheme);

// Resolves one role of a tone delta pair: both roles first get the contrast they need on their
// common background, then the farther one is pushed away until the pair is `delta` apart, and
// neither may land in the 50-59 band, where neither light nor dark text reads well.
double pairTone(const DynamicColor& color, const ToneDeltaPair& pair, const Scheme& scheme)
{
    const double level = scheme.contrastLevel;
    const double bgTone = toneOf(*color.background, scheme);
    const DynamicColor& nearer = *pair.roleA;
    const DynamicColor& farther = *pair.roleB;
    constexpr double expansionDir = -1.0; // a light scheme grows contrast towards the dark

    const double nContrast = nearer.contrastCurve->at(level);
    const double fContrast = farther.contrastCurve->at(level);
    const double nInitial = nearer.tone(scheme);
    const double fInitial = farther.tone(scheme);
    double nTone =
        contrast::ratioOfTones(bgTone, nInitial) >= nContrast ? nInitial : foregroundTone(bgTone, nContrast);
    double fTone =
        contrast::ratioOfTones(bgTone, fInitial) >= fContrast ? fInitial : foregroundTone(bgTone, fContrast);
    if (level < 0.0) {
        nTone = foregroundTone(bgTone, nContrast);
        fTone = foregroundTone(bgTone, fContrast);
    }

    if ((fTone - nTone) * expansionDir < pair.delta) {
        fTone = std::clamp(nTone + pair.delta * expansionDir, 0.0, 100.0);
        if ((fTone - nTone) * expansionDir < pair.delta)
            nTone = std::clamp(fTone - pair.delta * expansionDir, 0.0, 100.0);
    }

    if (50.0 <= nTone && nTone < 60.0) {
        nTone = 49.0;
        fTone = std::min(fTone, nTone + pair.delta * expansionDir);
    } else if (50.0 <= fTone && fTone < 60.0) {
        if (pair.stayTogether) {
            nTone = 49.0;
            fTone = std::min(fTone, nTone + pair.delta * expansionDir);
        } else {
            fTone = 49.0;
        }
    }
    return &color == &nearer ? nTone : fTone;
}

double toneOf(const DynamicColor& color, const Scheme& scheme)
{
    if (color.toneDeltaPair)
        return pairTone(color, *color.toneDeltaPair, scheme);

    double answer = color.tone(scheme);
    if (!color.background || !color.contrastCurve)
        return answer;

    const double bgTone = toneOf(*color.background, scheme);
    const double desiredRatio = color.contrastCurve->at(scheme.contrastLevel);
    if (contrast::ratioOfTones(bgTone, answer) < desiredRatio || scheme.contrastLevel < 0.0)
        answer = foregroundTone(bgTone, desiredRatio);
    if (color.isBackground && 50.0 <= answer && answer < 60.0)
        answer = contrast::ratioOfTones(49.0, bgTone) >= desiredRatio ? 49.0 : 60.0;
    if (!color.secondBackground)
        return answer;

    // On two backgrounds (a fixed role on both its tones) the tone must read on the lighter and
    // on the darker one.
    const double bgTone1 = bgTone;
    const double bgTone2 = toneOf(*color.secondBackground, scheme);
    const double upper = std::max(bgTone1, bgTone2);
    const double lower = std::min(bgTone1, bgTone2);
    if (contrast::ratioOfTones(upper, answer) >= desiredRatio &&
        contrast::ratioOfTones(lower, answer) >= desiredRatio)
        return answer;
    const double lightOption = contrast::lighter(upper, desiredRatio);
    const double darkOption = contrast::darker(lower, desiredRatio);
    if (tonePrefersLightForeground(bgTone1) || tonePrefersLightForeground(bgTone2))
        return lightOption < 0 ? 100.0 : lightOption;
    if ((lightOption != -1.0) != (darkOption != -1.0))
        return lightOption != -1.0 ? lightOption : darkOption;
    return darkOption < 0 ? 0.0 : darkOption;
}

namespace roles {

#define VELKARO_DECLARE_ROLE(role) extern const DynamicColor role;
VELKARO_COLOR_ROLES(VELKARO_DECLARE_ROLE)
#undef VELKARO_DECLARE_ROLE

// Text and lines are checked against the darkest surface they may be drawn on.
const DynamicColor& highestSurface = surfaceDim;

constexpr ContrastCurve textCurve{4.5, 7.0, 11.0, 21.0};
constexpr ContrastCurve onContainerCurve{3.0, 4.5, 7.0, 11.0};
constexpr ContrastCurve accentCurve{3.0, 4.5, 7.0, 7.0};
constexpr ContrastCurve containerCurve{1.0, 1.0, 3.0, 4.5};

template <const TonalPalette Scheme::*palette> double keyTone(const Scheme& scheme)
{
    return (scheme.*palette).keyColor().tone;
}

// Surfaces darken a little as contrast rises, so that containers stay apart from each other.
template <int low, int normal, int medium, int high> double byContrast(const Scheme& scheme)
{
    return ContrastCurve{low, normal, medium, high}.at(scheme.contrastLevel);
}

constexpr bool isBackground = true;

// clang-format off
const DynamicColor primaryPaletteKeyColor{&Scheme::primary, keyTone<&Scheme::primary>};
const DynamicColor secondaryPaletteKeyColor{&Scheme::secondary, keyTone<&Scheme::secondary>};
const DynamicColor tertiaryPaletteKeyColor{&Scheme::tertiary, keyTone<&Scheme::tertiary>};
const DynamicColor neutralPaletteKeyColor{&Scheme::neutral, keyTone<&Scheme::neutral>};
const DynamicColor neutralVariantPaletteKeyColor{&Scheme::neutralVariant, keyTone<&Scheme::neutralVariant>};
const DynamicColor errorPaletteKeyColor{&Scheme::error, keyTone<&Scheme::error>};

const DynamicColor background{&Scheme::neutral, fixed<98>, isBackground};
const DynamicColor onBackground{&Scheme::neutral, fixed<10>, false, &background, nullptr,
                                ContrastCurve{3.0, 3.0, 4.5, 7.0}};
const DynamicColor surface{&Scheme::neutral, fixed<98>, isBackground};
const DynamicColor surfaceDim{&Scheme::neutral, byContrast<87, 87, 80, 75>, isBackground};
const DynamicColor surfaceBright{&Scheme::neutral, fixed<98>, isBackground};
const DynamicColor surfaceContainerLowest{&Scheme::neutral, fixed<100>, isBackground};
const DynamicColor surfaceContainerLow{&Scheme::neutral, byContrast<96, 96, 96, 95>, isBackground};
const DynamicColor surfaceContainer{&Scheme::neutral, byContrast<94, 94, 92, 90>, isBackground};
const DynamicColor surfaceContainerHigh{&Scheme::neutral, byContrast<92, 92, 88, 85>, isBackground};
const DynamicColor surfaceContainerHighest{&Scheme::neutral, byContrast<90, 90, 84, 80>, isBackground};
const DynamicColor onSurface{&Scheme::neutral, fixed<10>, false, &highestSurface, nullptr, textCurve};
const DynamicColor surfaceVariant{&Scheme::neutralVariant, fixed<90>, isBackground};
const DynamicColor onSurfaceVariant{&Scheme::neutralVariant, fixed<30>, false, &highestSurface, nullptr,
                                    onContainerCurve};
const DynamicColor inverseSurface{&Scheme::neutral, fixed<20>};
const DynamicColor inverseOnSurface{&Scheme::neutral, fixed<95>, false, &inverseSurface, nullptr, textCurve};
const DynamicColor outline{&Scheme::neutralVariant, fixed<50>, false, &highestSurface, nullptr,
                           ContrastCurve{1.5, 3.0, 4.5, 7.0}};
const DynamicColor outlineVariant{&Scheme::neutralVariant, fixed<80>, false, &highestSurface, nullptr,
                                  containerCurve};
const DynamicColor shadow{&Scheme::neutral, fixed<0>};
const DynamicColor scrim{&Scheme::neutral, fixed<0>};
const DynamicColor surfaceTint{&Scheme::primary, fixed<40>, isBackground};
const DynamicColor inversePrimary{&Scheme::primary, fixed<80>, false, &inverseSurface, nullptr, accentCurve};

// Each accent has the same roles: the colour and its container, kept 10 tones apart, and text on
// both. Since mid-2024 text on a container is tone 30, not 10, which reads as the accent's own hue.
// NOLINTBEGIN(bugprone-macro-parentheses): the arguments name members, which parentheses would break.
#define VELKARO_ACCENT_ROLES(name, Name)                                                             \
    constexpr ToneDeltaPair name##Pair{&name##Container, &name, 10.0, Polarity::Nearer, false};       \
    const DynamicColor name{&Scheme::name,   fixed<40>,   isBackground, &highestSurface,             \
                            nullptr,         accentCurve, name##Pair};                                \
    const DynamicColor on##Name{&Scheme::name, fixed<100>, false, &name, nullptr, textCurve};         \
    const DynamicColor name##Container{&Scheme::name, fixed<90>,      isBackground, &highestSurface, \
                                       nullptr,       containerCurve, name##Pair};                    \
    const DynamicColor on##Name##Container{&Scheme::name,    fixed<30>, false,                        \
                                           &name##Container, nullptr,   onContainerCurve};

// The "fixed" roles keep the same tones in light and dark schemes; their text must read on both.
#define VELKARO_FIXED_ROLES(name, Name)                                                               \
    constexpr ToneDeltaPair name##FixedPair{&name##Fixed, &name##FixedDim, 10.0, Polarity::Lighter,   \
                                            true};                                                    \
    const DynamicColor name##Fixed{&Scheme::name, fixed<90>,      isBackground, &highestSurface,     \
                                   nullptr,       containerCurve, name##FixedPair};                   \
    const DynamicColor name##FixedDim{&Scheme::name, fixed<80>,      isBackground, &highestSurface,  \
                                      nullptr,       containerCurve, name##FixedPair};                \
    const DynamicColor on##Name##Fixed{&Scheme::name,   fixed<10>,    false,                          \
                                       &name##FixedDim, &name##Fixed, textCurve};                     \
    const DynamicColor on##Name##FixedVariant{&Scheme::name,   fixed<30>,    false,                   \
                                              &name##FixedDim, &name##Fixed, onContainerCurve};
// NOLINTEND(bugprone-macro-parentheses)

VELKARO_ACCENT_ROLES(primary, Primary)
VELKARO_FIXED_ROLES(primary, Primary)
VELKARO_ACCENT_ROLES(secondary, Secondary)
VELKARO_FIXED_ROLES(secondary, Secondary)
VELKARO_ACCENT_ROLES(tertiary, Tertiary)
VELKARO_FIXED_ROLES(tertiary, Tertiary)
VELKARO_ACCENT_ROLES(error, Error)
// clang-format on

#undef VELKARO_ACCENT_ROLES
#undef VELKARO_FIXED_ROLES

} // namespace roles

} // namespace

ColorScheme tonalSpotLightScheme(QRgb seed)
{
    const Hct source = Hct::fromArgb(seed | 0xFF000000);
    const Scheme scheme{
        .contrastLevel = 0.0,
        .primary = TonalPalette(source.hue, 36.0),
        .secondary = TonalPalette(source.hue, 16.0),
        .tertiary = TonalPalette(color_math::sanitizeDegrees(source.hue + 60.0), 24.0),
        .neutral = TonalPalette(source.hue, 6.0),
        .neutralVariant = TonalPalette(source.hue, 8.0),
        .error = TonalPalette(25.0, 84.0),
    };

    ColorScheme result;
#define VELKARO_RESOLVE_ROLE(role)                                                                           \
    result.role = (scheme.*roles::role.palette).tone(toneOf(roles::role, scheme));
    VELKARO_COLOR_ROLES(VELKARO_RESOLVE_ROLE)
#undef VELKARO_RESOLVE_ROLE
    return result;
}
