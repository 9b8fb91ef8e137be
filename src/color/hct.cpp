// SPDX-License-Identifier: MIT

#include "color/hct.h"

#include "color/cam16.h"
#include "color/color-math.h"

Hct Hct::fromArgb(QRgb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return {cam.hue, cam.chroma, color_math::lstarFromArgb(argb), argb};
}

Hct Hct::from(double hue, double chroma, double tone)
{
    return fromArgb(solveHct(hue, chroma, tone));
}
