// SPDX-License-Identifier: MIT

#include "material/vertex-color-node.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

QSGGeometryNode* vertexColorTriangles(QSGNode* oldNode, int vertexCount, int indexCount)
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
