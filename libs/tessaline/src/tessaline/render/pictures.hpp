// Pictures as the painter draws them: encoded images decoded through a cache bounded by count and bytes, and
// drawn pictures (a table, a text) that keep what they measured and paint themselves at any scale.
#pragma once

#include "tessaline/attributes.hpp"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRectF>

#include <functional>

namespace tessaline {

// Paints the picture into a rectangle of its own size at the origin; colour roles resolve to the palette.
using PaintPicture = std::function<void(QPainter&, const QPalette&)>;

// Whether a picture fitted to a room of some width comes out the same in a room of another width.
using SameInRoom = std::function<bool(double roomWidth)>;

struct DrawnPictureData : PictureData {
    PaintPicture paint;
    SameInRoom sameInRoom;  // empty: the picture does not depend on a room
};

// A picture of `width` × `height` points that `paint` draws.
Picture makeDrawnPicture(double width, double height, PaintPicture paint, SameInRoom sameInRoom = {});
// A picture holding a raster image, encoded as PNG, shown at `width` × `height` points.
Picture makeImagePicture(const QImage& image, double width, double height);
// The drawn picture behind `picture`, when it is one.
const DrawnPictureData* drawnPicture(const Picture& picture);
// Draws the picture scaled into `target`.
void drawPicture(QPainter& painter, const Picture& picture, const QRectF& target, const QPalette& palette);
// The picture as pixels at a device pixel ratio (the ratio is set on the image).
QImage pictureImage(const Picture& picture, const QPalette& palette, double devicePixelRatio);

namespace PictureRasters {
inline constexpr qsizetype kByteLimit = 64 * 1024 * 1024;
inline constexpr int kCountLimit = 512;
// Bytes held by the decoded images.
qsizetype cachedBytes();
}  // namespace PictureRasters

}  // namespace tessaline
