// SPDX-License-Identifier: MIT

#pragma once

#include <QtGui/qrgb.h>

#include <array>

// CAM16 under fixed viewing conditions. Velkaro only ever needs the standard ones: D65 white, an
// adapting luminance of a grey at L* 50 under 200 lux, an L* 50 background, average surround.
struct ViewingConditions {
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    std::array<double, 3> rgbD{};
    double fl = 0;
    double fLRoot = 0;
    double z = 0;

    static const ViewingConditions& standard();
};

struct Cam16 {
    double hue = 0; // degrees, [0, 360)
    double chroma = 0;
    double j = 0; // lightness

    static Cam16 fromArgb(QRgb argb);
};
