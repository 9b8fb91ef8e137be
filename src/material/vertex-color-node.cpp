// SPDX-License-Identifier: MIT

#include "material/vertex-color-node.h"

#include "material/triangle-raster.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

namespace {

bool drawsSoftware(const QQuickWindow* window)
{
    return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

QSGGeometryNode* geometryNode(QSGNode* oldNode, int vertexCount, int indexCount)
{
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                         QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    node->geometry()->allocate(vertexCount, indexCount);
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

} // namespace

VertexColorTriangles::VertexColorTriangles(const QQuickItem& item, QSGNode* oldNode, int vertexCount,
                                           int indexCount)
    : m_window(item.window())
    , m_node(oldNode)
{
    if (drawsSoftware(m_window))
        m_scratch = std::make_unique<QSGGeometry>(QSGGeometry::defaultAttributes_ColoredPoint2D(),
                                                  vertexCount, indexCount, QSGGeometry::UnsignedShortType);
    else
        m_node = geometryNode(oldNode, vertexCount, indexCount);
}

VertexColorTriangles::~VertexColorTriangles() = default;

QSGGeometry& VertexColorTriangles::geometry()
{
    return m_scratch ? *m_scratch : *static_cast<QSGGeometryNode*>(m_node)->geometry();
}

QSGNode* VertexColorTriangles::node()
{
    if (!m_scratch)
        return m_node;
    const RasterisedTriangles raster = rasteriseTriangles(*m_scratch, m_window->effectiveDevicePixelRatio());
    if (raster.image.isNull()) {
        delete m_node;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(m_node);
    if (!node) {
        node = m_window->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setTexture(m_window->createTextureFromImage(raster.image));
    node->setSourceRect(QRectF(QPointF(), raster.image.size()));
    node->setRect(raster.rect);
    return node;
}
