// SPDX-License-Identifier: MIT

#include "material/triangle-raster.h"

#include <QSGGeometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

struct Point {
    double x = 0;
    double y = 0;
};

// One edge of a triangle and the side of it that the triangle lies on. Its two neighbours see a
// shared edge from opposite ends; the edge is measured from the same end for both, so that a pixel
// centre gets the same value with opposite signs, and a centre exactly on it goes to one side only.
class Edge {
public:
    Edge(Point from, Point to)
        : m_reversed(to.x < from.x || (to.x == from.x && to.y < from.y))
        , m_from(m_reversed ? to : from)
        , m_to(m_reversed ? from : to)
    {
    }

    // Twice the area of the triangle that `point` makes with the edge, positive on the inside.
    double weight(Point point) const
    {
        const double cross =
            (m_to.x - m_from.x) * (point.y - m_from.y) - (m_to.y - m_from.y) * (point.x - m_from.x);
        return m_reversed ? -cross : cross;
    }

    bool covers(double weight) const { return weight > 0 || (weight == 0 && !m_reversed); }

private:
    bool m_reversed;
    Point m_from;
    Point m_to;
};

struct Vertex {
    Point at;
    std::array<double, 4> premultiplied{};
};

// Source over destination, both premultiplied.
QRgb blendOver(const std::array<double, 4>& source, QRgb destination)
{
    const double keep = 1 - source[3] / 255;
    const auto channel = [keep](double from, int onto) {
        return static_cast<int>(std::lround(std::clamp(from + onto * keep, 0.0, 255.0)));
    };
    return qRgba(channel(source[0], qRed(destination)), channel(source[1], qGreen(destination)),
                 channel(source[2], qBlue(destination)), channel(source[3], qAlpha(destination)));
}

void drawTriangle(QImage& image, Vertex a, Vertex b, Vertex c)
{
    // Counter-clockwise on screen (y down), so that the inside of every edge is where its weight is
    // positive.
    if ((b.at.x - a.at.x) * (c.at.y - a.at.y) - (b.at.y - a.at.y) * (c.at.x - a.at.x) < 0)
        std::swap(b, c);
    const std::array<Edge, 3> edges{Edge(b.at, c.at), Edge(c.at, a.at), Edge(a.at, b.at)};
    const std::array<const Vertex*, 3> opposite{&a, &b, &c};

    // Pixel centres are at half pixels.
    const auto first = [](double low) { return static_cast<int>(std::ceil(low - 0.5)); };
    const auto last = [](double high) { return static_cast<int>(std::floor(high - 0.5)); };
    const int left = std::max(0, first(std::min({a.at.x, b.at.x, c.at.x})));
    const int right = std::min(image.width() - 1, last(std::max({a.at.x, b.at.x, c.at.x})));
    const int top = std::max(0, first(std::min({a.at.y, b.at.y, c.at.y})));
    const int bottom = std::min(image.height() - 1, last(std::max({a.at.y, b.at.y, c.at.y})));
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = left; x <= right; ++x) {
            const Point centre{x + 0.5, y + 0.5};
            std::array<double, 3> weights{};
            bool inside = true;
            for (std::size_t edge = 0; edge < edges.size() && inside; ++edge) {
                weights.at(edge) = edges.at(edge).weight(centre);
                inside = edges.at(edge).covers(weights.at(edge));
            }
            const double total = weights[0] + weights[1] + weights[2];
            if (!inside || total <= 0)
                continue;
            std::array<double, 4> colour{};
            for (std::size_t vertex = 0; vertex < opposite.size(); ++vertex) {
                for (std::size_t channel = 0; channel < colour.size(); ++channel)
                    colour.at(channel) +=
                        opposite.at(vertex)->premultiplied.at(channel) * weights.at(vertex) / total;
            }
            row[x] = blendOver(colour, row[x]);
        }
    }
}

} // namespace

RasterisedTriangles rasteriseTriangles(const QSGGeometry& geometry, qreal devicePixelRatio)
{
    const QSGGeometry::ColoredPoint2D* points = geometry.vertexDataAsColoredPoint2D();
    const int pointCount = geometry.vertexCount();
    if (pointCount == 0 || geometry.indexCount() == 0)
        return {};
    double minX = points[0].x;
    double maxX = minX;
    double minY = points[0].y;
    double maxY = minY;
    for (int point = 1; point < pointCount; ++point) {
        minX = std::min(minX, double(points[point].x));
        maxX = std::max(maxX, double(points[point].x));
        minY = std::min(minY, double(points[point].y));
        maxY = std::max(maxY, double(points[point].y));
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
        return Vertex{{point.x * devicePixelRatio - originX, point.y * devicePixelRatio - originY},
                      {double(point.r), double(point.g), double(point.b), double(point.a)}};
    };
    const quint16* indices = geometry.indexDataAsUShort();
    for (int index = 0; index + 2 < geometry.indexCount(); index += 3)
        drawTriangle(image, vertex(indices[index]), vertex(indices[index + 1]), vertex(indices[index + 2]));
    return {image, QRectF(originX / devicePixelRatio, originY / devicePixelRatio, width / devicePixelRatio,
                          height / devicePixelRatio)};
}
