#include "platform/color/hct.h"

#include "platform/color/cam16.h"
#include "platform/color/color-math.h"

Hct Hct::fromArgb(QRgb argb) {
    const Cam16 cam = Cam16::fromArgb(argb);
    return {cam.hue, cam.chroma, ColorMath::lstarFromArgb(argb), argb};
}

Hct Hct::from(double hue, double chroma, double tone) {
    return fromArgb(solveHct(hue, chroma, tone));
}
