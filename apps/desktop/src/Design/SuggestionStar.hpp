// The four-pointed star that marks suggestions, scaled by the rectangle's shorter side and anchored at its
// top-left corner (in a wide rectangle it sits at the left, not in the middle).
#pragma once

#include <QPainterPath>
#include <QRectF>

struct SuggestionStar {
    QPainterPath path(const QRectF& rect) const;
};
