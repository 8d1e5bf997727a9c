// A torn paper edge: the paper below a ragged line, from a constant polyline in a 1280 by 40 design box that
// stretches with the rectangle's width and height separately.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <span>

struct TornEdge {
    // The polyline's 255 points in design units.
    static std::span<const QPointF> points();

    QPainterPath path(const QRectF& rect) const;
};
