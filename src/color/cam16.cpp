// SPDX-License-Identifier: MIT

#include "color/cam16.h"

#include "color/color-math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double lerp(double start, double stop, double amount)
{
    return (1.0 - amount) * start + amount * stop;
}

ViewingConditions makeViewingConditions(const std::array<double, 3>& whitePoint, double adaptingLuminance,
                                        double backgroundLstar, double surround)
{
    const double rW = whitePoint[0] * 0.401288 + whitePoint[1] * 0.650173 + whitePoint[2] * -0.051461;
    const double gW = whitePoint[0] * -0.250268 + whitePoint[1] * 1.204414 + whitePoint[2] * 0.045854;
    const double bW = whitePoint[0] * -0.002079 + whitePoint[1] * 0.048952 + whitePoint[2] * 0.953127;
    const double f = 0.8 + surround / 10.0;
    const double c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    const std::array<double, 3> rgbD{d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d,
                                     d * (100.0 / bW) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    const double n = color_math::yFromLstar(backgroundLstar) / whitePoint[1];
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);
    const std::array<double, 3> white{rW, gW, bW};
    std::array<double, 3> rgbA{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double factor = std::pow(fl * rgbD[i] * white[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    return {n, aw, nbb, nbb, c, f, rgbD, fl, std::pow(fl, 0.25), z};
}

} // namespace

const ViewingConditions& ViewingConditions::standard()
{
    static const ViewingConditions conditions =
        makeViewingConditions(color_math::whitePointD65,
                              200.0 / std::numbers::pi * color_math::yFromLstar(50.0) / 100.0, 50.0, 2.0);
    return conditions;
}

Cam16 Cam16::fromArgb(QRgb argb)
{
    const ViewingConditions& vc = ViewingConditions::standard();
    const auto [x, y, z] = color_math::multiply(color_math::linearFromArgb(argb), color_math::srgbToXyz);

    const std::array<double, 3> cone{0.401288 * x + 0.650173 * y - 0.051461 * z,
                                     -0.250268 * x + 1.204414 * y + 0.045854 * z,
                                     -0.002079 * x + 0.048952 * y + 0.953127 * z};
    std::array<double, 3> adapted{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        const double factor = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
        const double sign = discounted < 0 ? -1.0 : discounted > 0 ? 1.0 : 0.0;
        adapted[i] = sign * 400.0 * factor / (factor + 27.13);
    }
    const auto [rA, gA, bA] = adapted;

    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
    const double atanDegrees = std::atan2(b, a) * 180.0 / std::numbers::pi;
    const double hue = atanDegrees < 0      ? atanDegrees + 360.0
                       : atanDegrees >= 360 ? atanDegrees - 360.0
                                            : atanDegrees;

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return {hue, alpha * std::sqrt(j / 100.0), j};
}
