// SPDX-License-Identifier: MIT

#include "color/color-math.h"

#include <algorithm>
#include <cmath>

namespace color_math {
namespace {

constexpr double labEpsilon = 216.0 / 24389.0;
constexpr double labKappa = 24389.0 / 27.0;

double labF(double t)
{
    return t > labEpsilon ? std::pow(t, 1.0 / 3.0) : (labKappa * t + 16.0) / 116.0;
}

double labInvF(double ft)
{
    const double ft3 = ft * ft * ft;
    return ft3 > labEpsilon ? ft3 : (116.0 * ft - 16.0) / labKappa;
}

} // namespace

Vec3 multiply(const Vec3& row, const Matrix3& matrix)
{
    Vec3 result{};
    for (std::size_t i = 0; i < 3; ++i)
        result[i] = row[0] * matrix[i][0] + row[1] * matrix[i][1] + row[2] * matrix[i][2];
    return result;
}

double roundHalfUp(double value)
{
    const double floor = std::floor(value);
    return value - floor >= 0.5 ? floor + 1.0 : floor;
}

double linearized(double channel)
{
    const double normalized = channel / 255.0;
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double delinearizedUnrounded(double linear)
{
    const double normalized = linear / 100.0;
    const double gamma =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return gamma * 255.0;
}

int delinearized(double linear)
{
    return std::clamp(static_cast<int>(roundHalfUp(delinearizedUnrounded(linear))), 0, 255);
}

Vec3 linearFromArgb(QRgb argb)
{
    return {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))};
}

QRgb argbFromLinear(const Vec3& linear)
{
    return qRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

double yFromLstar(double lstar)
{
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(QRgb argb)
{
    const double y = multiply(linearFromArgb(argb), srgbToXyz)[1];
    return 116.0 * labF(y / 100.0) - 16.0;
}

QRgb argbFromLstar(double lstar)
{
    const int channel = delinearized(yFromLstar(lstar));
    return qRgb(channel, channel, channel);
}

double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

} // namespace color_math
