// SPDX-License-Identifier: MIT

#include "material/triangle-raster.h"

#include <QSGGeometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Vertices are snapped to a 256th of a pixel, as GPUs snap them, so that coverage is decided in
// exact integer arithmetic: a pixel centre on an edge two triangles share is on it for both.
constexpr int subpixels = 256;

struct Vertex {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::array<float, 4> premultiplied{};
};

std::int64_t floorDivision(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// The pixels of one row (pixel centres at y + 0.5) on the inside of the edge from `from` to `to`,
// where the inside is to the edge's right on screen: [first, last], which may be empty. A centre
// exactly on the edge belongs to it only when the edge runs one way, so that of two triangles
// sharing the edge, which run along it in opposite directions, exactly one takes it.
void clipRowToEdge(const Vertex& from, const Vertex& to, std::int64_t centreY, std::int64_t& first,
                   std::int64_t& last)
{
    const std::int64_t dx = to.x - from.x;
    const std::int64_t dy = to.y - from.y;
    const bool takesCentresOnIt = dy > 0 || (dy == 0 && dx < 0);
    // The edge function at the centre of pixel x is start + x * step; inside where it is at least
    // `least`.
    const std::int64_t start = dx * (centreY - from.y) - dy * (subpixels / 2 - from.x);
    const std::int64_t step = -dy * subpixels;
    const std::int64_t least = takesCentresOnIt ? 0 : 1;
    if (step > 0)
        first = std::max(first, -floorDivision(start - least, step));
    else if (step < 0)
        last = std::min(last, floorDivision(start - least, -step));
    else if (start < least)
        last = first - 1;
}

// Source over destination, premultiplied, the source's channels from 0 to 255.
QRgb blendOver(const std::array<float, 4>& source, QRgb destination)
{
    const float keep = 1 - source[3] / 255;
    const auto channel = [keep](float from, int onto) {
        return static_cast<int>(std::clamp(from + float(onto) * keep + 0.5F, 0.F, 255.F));
    };
    return qRgba(channel(source[0], qRed(destination)), channel(source[1], qGreen(destination)),
                 channel(source[2], qBlue(destination)), channel(source[3], qAlpha(destination)));
}

void drawTriangle(QImage& image, Vertex a, Vertex b, Vertex c)
{
    if (a.premultiplied[3] == 0 && b.premultiplied[3] == 0 && c.premultiplied[3] == 0)
        return;
    const std::int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0)
        return;
    if (area < 0)
        std::swap(b, c);
    // The colour is a plane over the triangle: its change per pixel across and down.
    std::array<float, 4> perColumn{};
    std::array<float, 4> perRow{};
    const auto pixels = [](std::int64_t length) { return float(length) / subpixels; };
    const float determinant = pixels(b.x - a.x) * pixels(c.y - a.y) - pixels(c.x - a.x) * pixels(b.y - a.y);
    for (std::size_t channel = 0; channel < perColumn.size(); ++channel) {
        const float towardsB = b.premultiplied.at(channel) - a.premultiplied.at(channel);
        const float towardsC = c.premultiplied.at(channel) - a.premultiplied.at(channel);
        perColumn.at(channel) = (towardsB * pixels(c.y - a.y) - towardsC * pixels(b.y - a.y)) / determinant;
        perRow.at(channel) = (towardsC * pixels(b.x - a.x) - towardsB * pixels(c.x - a.x)) / determinant;
    }

    const bool flat = perColumn == std::array<float, 4>{};

    const std::int64_t top = std::max<std::int64_t>(0, floorDivision(std::min({a.y, b.y, c.y}), subpixels));
    const std::int64_t bottom =
        std::min<std::int64_t>(image.height() - 1, floorDivision(std::max({a.y, b.y, c.y}), subpixels));
    for (std::int64_t y = top; y <= bottom; ++y) {
        const std::int64_t centreY = y * subpixels + subpixels / 2;
        std::int64_t first = 0;
        std::int64_t last = image.width() - 1;
        clipRowToEdge(a, b, centreY, first, last);
        clipRowToEdge(b, c, centreY, first, last);
        clipRowToEdge(c, a, centreY, first, last);
        if (first > last)
            continue;
        const float fromA = pixels(first * subpixels + subpixels / 2 - a.x);
        const float downA = pixels(centreY - a.y);
        std::array<float, 4> colour{};
        for (std::size_t channel = 0; channel < colour.size(); ++channel)
            colour.at(channel) =
                a.premultiplied.at(channel) + perColumn.at(channel) * fromA + perRow.at(channel) * downA;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        if (flat) {
            // Most of a shadow is its inside, one colour over one colour: each run of equal pixels
            // is blended once.
            QRgb under = row[first];
            QRgb blended = blendOver(colour, under);
            for (std::int64_t x = first; x <= last; ++x) {
                if (row[x] != under) {
                    under = row[x];
                    blended = blendOver(colour, under);
                }
                row[x] = blended;
            }
            continue;
        }
        for (std::int64_t x = first; x <= last; ++x) {
            row[x] = blendOver(colour, row[x]);
            for (std::size_t channel = 0; channel < colour.size(); ++channel)
                colour.at(channel) += perColumn.at(channel);
        }
    }
}

RasterisedTriangles rasterise(const QSGGeometry& geometry, qreal devicePixelRatio)
{
    const QSGGeometry::ColoredPoint2D* points = geometry.vertexDataAsColoredPoint2D();
    const int pointCount = geometry.vertexCount();
    if (pointCount == 0 || geometry.indexCount() == 0)
        return {};
    float minX = points[0].x;
    float maxX = minX;
    float minY = points[0].y;
    float maxY = minY;
    for (int point = 1; point < pointCount; ++point) {
        minX = std::min(minX, points[point].x);
        maxX = std::max(maxX, points[point].x);
        minY = std::min(minY, points[point].y);
        maxY = std::max(maxY, points[point].y);
    }
    const double originX = std::floor(minX * devicePixelRatio);
    const double originY = std::floor(minY * devicePixelRatio);
    const int width = static_cast<int>(std::ceil(maxX * devicePixelRatio) - originX);
    const int height = static_cast<int>(std::ceil(maxY * devicePixelRatio) - originY);
    if (width <= 0 || height <= 0)
        return {};

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const auto vertex = [&](int index) {
        const QSGGeometry::ColoredPoint2D& point = points[index];
        const auto snapped = [](double pixels) { return std::llround(pixels * subpixels); };
        return Vertex{snapped(point.x * devicePixelRatio - originX),
                      snapped(point.y * devicePixelRatio - originY),
                      {float(point.r), float(point.g), float(point.b), float(point.a)}};
    };
    const quint16* indices = geometry.indexDataAsUShort();
    for (int index = 0; index + 2 < geometry.indexCount(); index += 3)
        drawTriangle(image, vertex(indices[index]), vertex(indices[index + 1]), vertex(indices[index + 2]));
    return {image, QRectF(originX / devicePixelRatio, originY / devicePixelRatio, width / devicePixelRatio,
                          height / devicePixelRatio)};
}

// The cards of a list share their size and level, and so their shadows' triangles: the few drawn
// last are kept, by their vertices and indices, so that a list's cards draw their shadow once. One
// cache per thread, as each window's render thread asks on its own.
class RecentRasters {
public:
    RasterisedTriangles rasterised(const QSGGeometry& geometry, qreal devicePixelRatio)
    {
        QByteArray key = keyOf(geometry);
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
            return entry.devicePixelRatio == devicePixelRatio && entry.triangles == key;
        });
        if (found != m_entries.end()) {
            std::rotate(m_entries.begin(), found, found + 1);
            return m_entries.front().raster;
        }
        if (m_entries.size() == capacity)
            m_entries.pop_back();
        m_entries.insert(m_entries.begin(),
                         Entry{std::move(key), devicePixelRatio, rasterise(geometry, devicePixelRatio)});
        return m_entries.front().raster;
    }

private:
    static constexpr std::size_t capacity = 4;

    struct Entry {
        QByteArray triangles;
        qreal devicePixelRatio = 1;
        RasterisedTriangles raster;
    };

    // The vertices and then the indices, unsigned short as rasterise() reads them.
    static QByteArray keyOf(const QSGGeometry& geometry)
    {
        const auto vertexBytes = qsizetype(geometry.vertexCount()) * geometry.sizeOfVertex();
        const auto indexBytes = qsizetype(geometry.indexCount()) * qsizetype(sizeof(quint16));
        QByteArray key(vertexBytes + indexBytes, Qt::Uninitialized);
        std::memcpy(key.data(), geometry.vertexData(), std::size_t(vertexBytes));
        std::memcpy(key.data() + vertexBytes, geometry.indexData(), std::size_t(indexBytes));
        return key;
    }

    std::vector<Entry> m_entries;
};

} // namespace

RasterisedTriangles rasteriseTriangles(const QSGGeometry& geometry, qreal devicePixelRatio)
{
    thread_local RecentRasters recent;
    return recent.rasterised(geometry, devicePixelRatio);
}
