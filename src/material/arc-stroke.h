// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A stroked circular arc with flat ends, its outer edge on the edge of this item's largest centred
// circle: what the circular progress indicator draws.
//
// One geometry node, antialiased by fading the colour out over half a device pixel on either side
// of every edge, so that it needs neither multisampling nor an offscreen layer, and stays sharp at
// any scale factor; the software scene graph gets the same triangles drawn into an image
// (VertexColorTriangles). Angles are in degrees from three o'clock, clockwise, as for PathAngleArc.
class ArcStroke : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal startAngle READ startAngle WRITE setStartAngle NOTIFY startAngleChanged FINAL)
    Q_PROPERTY(qreal sweepAngle READ sweepAngle WRITE setSweepAngle NOTIFY sweepAngleChanged FINAL)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)

public:
    explicit ArcStroke(QQuickItem* parent = nullptr);

    [[nodiscard]] qreal startAngle() const { return m_startAngle; }
    void setStartAngle(qreal degrees);
    [[nodiscard]] qreal sweepAngle() const { return m_sweepAngle; }
    void setSweepAngle(qreal degrees);
    [[nodiscard]] qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void startAngleChanged();
    void sweepAngleChanged();
    void strokeWidthChanged();
    void colorChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // Sets the member and asks for a new frame when the value changes.
    template <typename Value, typename Signal> void assign(Value& member, const Value& value, Signal changed);

    qreal m_startAngle = 0;
    qreal m_sweepAngle = 0;
    qreal m_strokeWidth = 4;
    QColor m_color = Qt::black;
};
