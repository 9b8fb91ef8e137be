// SPDX-License-Identifier: MIT

#pragma once

class QSGGeometryNode;
class QSGNode;

// The scene-graph node of the module's drawn items (shadows, arcs): indexed triangles whose
// vertices carry premultiplied colours, blended by QSGVertexColorMaterial. Reuses `oldNode` when
// there is one, makes room for this many vertices and indices and marks the geometry changed; the
// caller writes it.
QSGGeometryNode* vertexColorTriangles(QSGNode* oldNode, int vertexCount, int indexCount);
