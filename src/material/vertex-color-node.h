// SPDX-License-Identifier: MIT

#pragma once

#include <memory>

class QQuickItem;
class QQuickWindow;
class QSGGeometry;
class QSGNode;

// The scene-graph node of the module's drawn items (shadows, arcs): indexed triangles whose vertices
// carry premultiplied colours. The item writes them into geometry(), in its own coordinates, and
// returns node() from updatePaintNode.
//
// On a hardware backend that is one geometry node blended by QSGVertexColorMaterial, reused from
// `oldNode` and written in place. Qt Quick's software backend (the offscreen platform's off Linux)
// draws no custom material, so there the same triangles are written into a scratch geometry that
// node() rasterises into an image node's texture at the window's device pixel ratio.
class VertexColorTriangles {
public:
    VertexColorTriangles(const QQuickItem& item, QSGNode* oldNode, int vertexCount, int indexCount);
    ~VertexColorTriangles();
    VertexColorTriangles(const VertexColorTriangles&) = delete;
    VertexColorTriangles& operator=(const VertexColorTriangles&) = delete;

    QSGGeometry& geometry();
    // Null when the software backend's triangles cover no pixel.
    QSGNode* node();

private:
    QQuickWindow* m_window;
    QSGNode* m_node;
    // The software backend's triangles, written before they are rasterised.
    std::unique_ptr<QSGGeometry> m_scratch;
};
