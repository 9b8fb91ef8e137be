// SPDX-License-Identifier: MIT

#include "color/tonal-palette.h"

#include "color/color-math.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

// Binary search over integer tones for the one nearest to tone 50 whose chroma reaches the request.
// Chroma as a function of tone rises to a single peak and falls, which is what makes halving work.
Hct findKeyColor(double hue, double requestedChroma)
{
    constexpr int pivotTone = 50;
    // Accepts chroma a hair below the request, which sRGB rounding would otherwise deny.
    constexpr double epsilon = 0.01;
    // Beyond any sRGB colour's chroma, so the solver returns the tone's most chromatic colour.
    constexpr double maxChromaRequest = 200.0;

    std::array<std::optional<double>, 102> cache;
    const auto maxChroma = [&](int tone) {
        auto& cached = cache[static_cast<std::size_t>(tone)];
        if (!cached)
            cached = Hct::from(hue, maxChromaRequest, tone).chroma;
        return *cached;
    };

    int lowerTone = 0;
    int upperTone = 100;
    while (lowerTone < upperTone) {
        const int midTone = (lowerTone + upperTone) / 2;
        const bool isAscending = maxChroma(midTone) < maxChroma(midTone + 1);
        const bool sufficientChroma = maxChroma(midTone) >= requestedChroma - epsilon;
        if (sufficientChroma) {
            // Both halves may hold an answer: keep the one nearer the pivot.
            if (std::abs(lowerTone - pivotTone) < std::abs(upperTone - pivotTone)) {
                upperTone = midTone;
            } else {
                if (lowerTone == midTone)
                    return Hct::from(hue, requestedChroma, lowerTone);
                lowerTone = midTone;
            }
        } else if (isAscending) {
            lowerTone = midTone + 1;
        } else {
            // midTone may be the chroma peak itself.
            upperTone = midTone;
        }
    }
    return Hct::from(hue, requestedChroma, lowerTone);
}

bool isYellow(double hue)
{
    return hue >= 105.0 && hue < 125.0;
}

QRgb average(QRgb a, QRgb b)
{
    const auto mean = [](int x, int y) { return static_cast<int>(color_math::roundHalfUp((x + y) / 2.0)); };
    return qRgb(mean(qRed(a), qRed(b)), mean(qGreen(a), qGreen(b)), mean(qBlue(a), qBlue(b)));
}

} // namespace

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(hue)
    , m_chroma(chroma)
    , m_keyColor(findKeyColor(hue, chroma))
{
}

QRgb TonalPalette::tone(double tone) const
{
    // Solved directly, yellows at tone 99 come out greenish; between 98 and white they stay yellow.
    if (tone == 99.0 && isYellow(m_hue))
        return average(this->tone(98.0), this->tone(100.0));
    return solveHct(m_hue, m_chroma, tone);
}
