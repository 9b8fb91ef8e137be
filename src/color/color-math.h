// SPDX-License-Identifier: MIT

#pragma once

#include <QtGui/qrgb.h>

#include <array>

// sRGB, CIE XYZ and CIE L* conversions shared by the HCT colour space. sRGB channels in linear form
// are scaled 0..100 (Y of white = 100), as the CAM16 formulas expect.
namespace color_math {

using Vec3 = std::array<double, 3>;
using Matrix3 = std::array<Vec3, 3>;

inline constexpr Matrix3 srgbToXyz{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

inline constexpr Vec3 whitePointD65{95.047, 100.0, 108.883};

Vec3 multiply(const Vec3& row, const Matrix3& matrix);

// Rounds halves up, also below zero: the published palettes were computed that way, and a half
// rounded away from zero would change some channels by one.
double roundHalfUp(double value);

// A channel of 0..255, also between two 8-bit values, in linear form.
double linearized(double channel);
// The 8-bit channel value of a linear channel: unrounded, and rounded into 0..255.
double delinearizedUnrounded(double linear);
int delinearized(double linear);
Vec3 linearFromArgb(QRgb argb);
QRgb argbFromLinear(const Vec3& linear);

double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(QRgb argb);
QRgb argbFromLstar(double lstar);

double sanitizeDegrees(double degrees);

} // namespace color_math
