// A ticket with a tear-off stub at its right end: a rounded rectangle with a half-circle bite in the top and
// bottom edges where the stub begins, and the perforation line between body and stub.
#pragma once

#include <QPainterPath>
#include <QRectF>

struct Canhoto {
    qreal stub = 46;
    qreal notch = 7;
    qreal corner = 10;

    QPainterPath path(const QRectF& rect) const;
    // The x of the stub's edge, where the bites are centred.
    qreal stubEdge(const QRectF& rect) const { return rect.right() - stub; }
};

// The perforation: a vertical segment at the stub's edge, 12 points short of the top and bottom.
struct CanhotoCut {
    Canhoto canhoto;

    QPainterPath path(const QRectF& rect) const;
};
