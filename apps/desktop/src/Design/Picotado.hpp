// A perforated card: a rounded rectangle with round bites along its edges, notchesPerEdge of them in the top
// and in the bottom edge (dividing the width evenly) and one in the middle of each side.
#pragma once

#include <QPainterPath>
#include <QRectF>

struct Picotado {
    qreal notch = 7;
    qreal corner = 10;
    int notchesPerEdge = 2;

    // Below one bite per edge, the top and bottom edges have none; the side bites stay.
    QPainterPath path(const QRectF& rect) const;
};
