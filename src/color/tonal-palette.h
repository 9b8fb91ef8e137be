// SPDX-License-Identifier: MIT

#pragma once

#include "color/hct.h"

// All tones of one hue at one requested chroma. Where sRGB cannot reach the chroma at a tone, that
// tone gets the most chroma available.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    // The colour that best represents the palette: nearest to tone 50 among the tones that reach
    // the requested chroma, or the most chromatic tone when none does.
    const Hct& keyColor() const { return m_keyColor; }

    QRgb tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
    Hct m_keyColor;
};
