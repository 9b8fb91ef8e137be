// SPDX-License-Identifier: MIT

#pragma once

#include <QtGui/qrgb.h>

// A colour as CAM16 hue and chroma with CIE L* as tone: hue and tone can be changed independently,
// and a tone difference predicts contrast.
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;
    QRgb argb = 0xFF000000;

    static Hct fromArgb(QRgb argb);
    // The sRGB colour nearest to the request: hue and tone are kept, and the chroma is reduced to
    // what sRGB can show at that hue and tone. The returned Hct describes the colour found.
    static Hct from(double hue, double chroma, double tone);
};

// The sRGB colour for an HCT request (see Hct::from), without measuring it back.
QRgb solveHct(double hue, double chroma, double tone);
