// SPDX-License-Identifier: MIT

#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A Material 3 elevation shadow for a rounded rectangle of this item's size: the key and ambient
// shadows of the elevation level, drawn beneath the surface that casts them, in Material's shadow
// colour (black in every scheme).
//
// Each shadow follows the Gaussian edge of a CSS box-shadow: concentric rounded outlines from the
// blur's outer edge inwards, each at the coverage of its distance from the spread edge, with the
// scene graph blending between them. One item and one geometry node for both shadows, so that a
// card's shadow costs what a rectangle does; being geometry rather than a texture, it stays crisp
// at any scale factor (the software scene graph gets the same triangles drawn into an image, see
// VertexColorTriangles). The surface above must be opaque: the shadow fills underneath it.
class Elevation : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // 0 to 5; fractional levels blend the neighbouring ones, so a Behavior can animate a change.
    Q_PROPERTY(qreal level READ level WRITE setLevel NOTIFY levelChanged FINAL)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged FINAL)

public:
    explicit Elevation(QQuickItem* parent = nullptr);

    [[nodiscard]] qreal level() const { return m_level; }
    void setLevel(qreal level);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

signals:
    void levelChanged();
    void radiusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    qreal m_level = 1;
    qreal m_radius = 0;
};
