// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QRectF>

class QSGGeometry;

// Indexed triangles of premultiplied vertex colours (QSGGeometry's ColoredPoint2D with unsigned
// short indices) drawn into an image as a GPU draws them: each pixel whose centre a triangle covers
// takes the colour interpolated there, blended over what the earlier triangles left; an edge that
// two triangles share gives its pixels to one of them only, so seams neither darken nor gap.
struct RasterisedTriangles {
    // Premultiplied, one pixel per device pixel; null when the triangles cover no pixel.
    QImage image;
    // Where the image goes, in the geometry's coordinates: its top left corner on a device pixel.
    QRectF rect;
};

RasterisedTriangles rasteriseTriangles(const QSGGeometry& geometry, qreal devicePixelRatio);
