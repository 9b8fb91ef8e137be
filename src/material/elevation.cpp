// SPDX-License-Identifier: MIT

#include "material/elevation.h"

#include "material/vertex-color-node.h"

#include <QSGGeometry>
#include <QSGNode>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// One blurred shadow as CSS draws a box-shadow: moved down, grown by its spread, blurred, at its
// peak opacity.
struct Shadow {
    float offsetY = 0;
    float blur = 0;
    float spread = 0;
    float peak = 0;
};

// material-web's per-level table: key y and blur, ambient y, blur and spread (the key shadow has no
// spread).
constexpr std::array<std::array<float, 5>, 6> levelTable{{
    {0, 0, 0, 0, 0},
    {1, 2, 1, 3, 1},
    {1, 2, 2, 6, 2},
    {1, 3, 4, 8, 3},
    {2, 3, 6, 10, 4},
    {4, 4, 8, 12, 6},
}};

// The ambient shadow first, beneath the key shadow, each blended between the two levels around the
// given one.
std::array<Shadow, 2> shadowsAt(qreal level)
{
    const float clamped = std::clamp(static_cast<float>(level), 0.F, 5.F);
    const auto lower = static_cast<std::size_t>(std::min(4.F, std::floor(clamped)));
    const float between = clamped - static_cast<float>(lower);
    const auto column = [&](std::size_t index) {
        const float low = levelTable.at(lower).at(index);
        return low + (levelTable.at(lower + 1).at(index) - low) * between;
    };
    // Level 0 casts no shadow; between 0 and 1 the shadow fades in rather than popping up.
    const float strength = std::min(1.F, clamped);
    return {Shadow{column(2), column(3), column(4), 0.15F * strength},
            Shadow{column(0), column(1), 0, 0.3F * strength}};
}

// Alpha of a blurred edge at signed distance x outside the spread shape: the Gaussian of the blur
// (sigma = blur / 2) integrated across the edge.
float coverage(const Shadow& shadow, float x)
{
    if (shadow.blur <= 0)
        return x < 0 ? shadow.peak : 0;
    return shadow.peak * 0.5F * std::erfc(x / (shadow.blur / 2) / std::numbers::sqrt2_v<float>);
}

// Outlines from the blur's outer edge to its inner one; the coverage between two is blended
// linearly, which keeps every step under 1.5 px for the widest blur used.
constexpr int outlineSteps = 8;
constexpr int segmentsPerCorner = 6;
constexpr int pointsPerOutline = 4 * (segmentsPerCorner + 1);

class ShadowGeometryWriter {
public:
    ShadowGeometryWriter(QSGGeometry& geometry, QSizeF size, float radius)
        : m_vertices(geometry.vertexDataAsColoredPoint2D())
        , m_indices(geometry.indexDataAsUShort())
        , m_size(size)
        , m_radius(radius)
    {
    }

    static int vertexCount(const Shadow& shadow) { return outlineCount(shadow) * pointsPerOutline + 1; }
    static int indexCount(const Shadow& shadow)
    {
        return (outlineCount(shadow) - 1) * pointsPerOutline * 6 + pointsPerOutline * 3;
    }

    // Rings between neighbouring outlines, then the inside of the innermost one, filled from its
    // centre.
    void write(const Shadow& shadow)
    {
        const int outlines = outlineCount(shadow);
        const int first = m_vertexCount;
        for (int outline = 0; outline < outlines; ++outline) {
            const float distance =
                outlines == 1 ? 0.F : shadow.blur * (1 - 2 * float(outline) / outlineSteps);
            writeOutline(shadow, shadow.spread + distance, coverage(shadow, distance));
        }
        const int centre = m_vertexCount;
        const float innermost = outlines == 1 ? shadow.peak : coverage(shadow, -shadow.blur);
        writeVertex(float(m_size.width()) / 2, float(m_size.height()) / 2 + shadow.offsetY, innermost);
        for (int outline = 0; outline + 1 < outlines; ++outline) {
            const int outer = first + outline * pointsPerOutline;
            const int inner = outer + pointsPerOutline;
            for (int point = 0; point < pointsPerOutline; ++point) {
                const int next = (point + 1) % pointsPerOutline;
                writeTriangle(outer + point, outer + next, inner + next);
                writeTriangle(outer + point, inner + next, inner + point);
            }
        }
        const int last = first + (outlines - 1) * pointsPerOutline;
        for (int point = 0; point < pointsPerOutline; ++point)
            writeTriangle(centre, last + point, last + (point + 1) % pointsPerOutline);
    }

private:
    static int outlineCount(const Shadow& shadow) { return shadow.blur > 0 ? outlineSteps + 1 : 1; }

    // The item's rounded rectangle grown by `grow` on every side and moved down by the offset,
    // clockwise from the top right corner.
    void writeOutline(const Shadow& shadow, float grow, float alpha)
    {
        const float halfWidth = std::max(0.F, float(m_size.width()) / 2 + grow);
        const float halfHeight = std::max(0.F, float(m_size.height()) / 2 + grow);
        const float radius = std::clamp(m_radius + grow, 0.F, std::min(halfWidth, halfHeight));
        const float centreX = float(m_size.width()) / 2;
        const float centreY = float(m_size.height()) / 2 + shadow.offsetY;
        const std::array<std::array<float, 2>, 4> corners{{{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};
        for (std::size_t corner = 0; corner < corners.size(); ++corner) {
            const float arcX = centreX + corners.at(corner)[0] * (halfWidth - radius);
            const float arcY = centreY + corners.at(corner)[1] * (halfHeight - radius);
            const float start = std::numbers::pi_v<float> / 2 * (float(corner) - 1);
            for (int segment = 0; segment <= segmentsPerCorner; ++segment) {
                const float angle =
                    start + std::numbers::pi_v<float> / 2 * float(segment) / segmentsPerCorner;
                writeVertex(arcX + radius * std::cos(angle), arcY + radius * std::sin(angle), alpha);
            }
        }
    }

    // Premultiplied black at this alpha.
    void writeVertex(float x, float y, float alpha)
    {
        const auto opacity = static_cast<uchar>(std::lround(std::clamp(alpha, 0.F, 1.F) * 255));
        m_vertices[m_vertexCount++].set(x, y, 0, 0, 0, opacity);
    }

    void writeTriangle(int a, int b, int c)
    {
        for (const int vertex : {a, b, c})
            m_indices[m_indexCount++] = static_cast<std::uint16_t>(vertex);
    }

    QSGGeometry::ColoredPoint2D* m_vertices;
    std::uint16_t* m_indices;
    QSizeF m_size;
    float m_radius;
    int m_vertexCount = 0;
    int m_indexCount = 0;
};

} // namespace

Elevation::Elevation(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void Elevation::setLevel(qreal level)
{
    if (qFuzzyCompare(m_level, level))
        return;
    m_level = level;
    emit levelChanged();
    update();
}

void Elevation::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void Elevation::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* Elevation::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    const std::array<Shadow, 2> shadows = shadowsAt(m_level);
    if (width() <= 0 || height() <= 0 || shadows[0].peak <= 0) {
        delete oldNode;
        return nullptr;
    }
    VertexColorTriangles triangles(
        *this, oldNode,
        ShadowGeometryWriter::vertexCount(shadows[0]) + ShadowGeometryWriter::vertexCount(shadows[1]),
        ShadowGeometryWriter::indexCount(shadows[0]) + ShadowGeometryWriter::indexCount(shadows[1]));
    ShadowGeometryWriter writer(triangles.geometry(), size(), static_cast<float>(m_radius));
    for (const Shadow& shadow : shadows)
        writer.write(shadow);
    return triangles.node();
}
