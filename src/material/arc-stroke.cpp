// SPDX-License-Identifier: MIT

#include "material/arc-stroke.h"

#include "material/vertex-color-node.h"

#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGNode>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace {

// Keeps the chord within a tenth of a pixel of the circle up to a radius of 90 px.
constexpr float maxDegreesPerSegment = 6;

// Across the stroke, four rings: the outer fade, the solid band, the inner fade.
constexpr int ringsAcross = 4;
constexpr int bandsAcross = ringsAcross - 1;

struct ArcShape {
    float centreX = 0;
    float centreY = 0;
    std::array<float, ringsAcross> radii{};
    float startRadians = 0;
    float sweepRadians = 0;
    // Alpha of the solid band; below 1 where the stroke is thinner than its two fades.
    float solidAlpha = 1;
    // Half the width of a fade, in item pixels.
    float fade = 0.5F;
};

class ArcGeometryWriter {
public:
    ArcGeometryWriter(QSGGeometry& geometry, const QColor& color)
        : m_vertices(geometry.vertexDataAsColoredPoint2D())
        , m_indices(geometry.indexDataAsUShort())
        , m_red(static_cast<float>(color.redF()))
        , m_green(static_cast<float>(color.greenF()))
        , m_blue(static_cast<float>(color.blueF()))
        , m_alpha(static_cast<float>(color.alphaF()))
    {
    }

    static int segmentCount(const ArcShape& arc)
    {
        const float degrees = arc.sweepRadians * 180 / std::numbers::pi_v<float>;
        return std::max(1, static_cast<int>(std::ceil(degrees / maxDegreesPerSegment)));
    }
    // Each end has a row more, where the flat end fades out.
    static int rowCount(const ArcShape& arc) { return segmentCount(arc) + 3; }
    static int vertexCount(const ArcShape& arc) { return rowCount(arc) * ringsAcross; }
    static int indexCount(const ArcShape& arc) { return (rowCount(arc) - 1) * bandsAcross * 6; }

    void write(const ArcShape& arc)
    {
        const int segments = segmentCount(arc);
        writeRow(arc, arc.startRadians, -1, 0);
        for (int segment = 0; segment <= segments; ++segment) {
            // The solid ends lie half a fade inside the arc's ends, the fading rows half a fade
            // outside, so that each end's edge falls in the middle of its fade.
            const int inwards = segment == 0 ? 1 : segment == segments ? -1 : 0;
            writeRow(arc, arc.startRadians + arc.sweepRadians * float(segment) / float(segments), inwards, 1);
        }
        writeRow(arc, arc.startRadians + arc.sweepRadians, 1, 0);
        for (int row = 0; row + 1 < rowCount(arc); ++row) {
            for (int band = 0; band < bandsAcross; ++band) {
                const int here = row * ringsAcross + band;
                const int next = here + ringsAcross;
                writeTriangle(here, next, next + 1);
                writeTriangle(here, next + 1, here + 1);
            }
        }
    }

private:
    // One row across the stroke at this angle, each ring's point moved along the arc by `shift`
    // half-fades (its angle depends on the ring's radius), fully drawn where `strength` is 1.
    void writeRow(const ArcShape& arc, float radians, int shift, float strength)
    {
        for (int ring = 0; ring < ringsAcross; ++ring) {
            const float radius = arc.radii.at(ring);
            // At most half the arc, so that a short arc's two ends do not cross.
            const float moved = radius > 0 ? std::min(arc.fade / radius, arc.sweepRadians / 2) : 0;
            const float angle = radians + float(shift) * moved;
            const bool solid = ring == 1 || ring == 2;
            writeVertex(arc.centreX + radius * std::cos(angle), arc.centreY + radius * std::sin(angle),
                        solid ? strength * arc.solidAlpha : 0);
        }
    }

    // The colour, premultiplied, at this share of its alpha.
    void writeVertex(float x, float y, float share)
    {
        const float alpha = share * m_alpha;
        const auto channel = [alpha](float value) {
            return static_cast<uchar>(std::lround(std::clamp(value * alpha, 0.F, 1.F) * 255));
        };
        m_vertices[m_vertexCount++].set(x, y, channel(m_red), channel(m_green), channel(m_blue), channel(1));
    }

    void writeTriangle(int a, int b, int c)
    {
        for (const int vertex : {a, b, c})
            m_indices[m_indexCount++] = static_cast<std::uint16_t>(vertex);
    }

    QSGGeometry::ColoredPoint2D* m_vertices;
    std::uint16_t* m_indices;
    float m_red;
    float m_green;
    float m_blue;
    float m_alpha;
    int m_vertexCount = 0;
    int m_indexCount = 0;
};

// The arc in this item's box, or nullopt when there is nothing to draw.
std::optional<ArcShape> arcShape(QSizeF size, qreal startDegrees, qreal sweepDegrees, qreal strokeWidth,
                                 qreal devicePixelRatio)
{
    const auto outer = static_cast<float>(std::min(size.width(), size.height()) / 2);
    const float width = std::min(static_cast<float>(strokeWidth), outer);
    auto sweep = static_cast<float>(sweepDegrees);
    auto start = static_cast<float>(startDegrees);
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    sweep = std::min(sweep, 360.F);
    if (outer <= 0 || width <= 0 || sweep <= 0)
        return std::nullopt;
    ArcShape arc;
    arc.centreX = static_cast<float>(size.width() / 2);
    arc.centreY = static_cast<float>(size.height() / 2);
    arc.fade = 0.5F / static_cast<float>(std::max(devicePixelRatio, 1.0));
    // A stroke thinner than its two fades keeps its middle and pales instead.
    const float middle = outer - width / 2;
    const float halfSolid = std::max(0.F, width / 2 - arc.fade);
    arc.solidAlpha = std::min(1.F, width / (2 * arc.fade));
    arc.radii = {outer + arc.fade, middle + halfSolid, middle - halfSolid,
                 std::max(0.F, outer - width - arc.fade)};
    arc.startRadians = start * std::numbers::pi_v<float> / 180;
    arc.sweepRadians = sweep * std::numbers::pi_v<float> / 180;
    return arc;
}

} // namespace

ArcStroke::ArcStroke(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

template <typename Value, typename Signal>
void ArcStroke::assign(Value& member, const Value& value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    emit(this->*changed)();
    update();
}

void ArcStroke::setStartAngle(qreal degrees)
{
    assign(m_startAngle, degrees, &ArcStroke::startAngleChanged);
}

void ArcStroke::setSweepAngle(qreal degrees)
{
    assign(m_sweepAngle, degrees, &ArcStroke::sweepAngleChanged);
}

void ArcStroke::setStrokeWidth(qreal width)
{
    assign(m_strokeWidth, width, &ArcStroke::strokeWidthChanged);
}

void ArcStroke::setColor(const QColor& color)
{
    assign(m_color, color, &ArcStroke::colorChanged);
}

void ArcStroke::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* ArcStroke::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    const qreal devicePixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const std::optional<ArcShape> arc =
        arcShape(size(), m_startAngle, m_sweepAngle, m_strokeWidth, devicePixelRatio);
    if (!arc || m_color.alpha() == 0) {
        delete oldNode;
        return nullptr;
    }
    VertexColorTriangles triangles(*this, oldNode, ArcGeometryWriter::vertexCount(*arc),
                                   ArcGeometryWriter::indexCount(*arc));
    ArcGeometryWriter(triangles.geometry(), m_color).write(*arc);
    return triangles.node();
}
