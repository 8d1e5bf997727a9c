#include "SuggestionStar.hpp"

#include <QPointF>

#include <algorithm>
#include <array>

QPainterPath SuggestionStar::path(const QRectF& rect) const {
    // The star in a 14 by 14 design box: its points 1.5 inside the box, its inner corners at 7 ± 1.2.
    static constexpr std::array<std::array<qreal, 2>, 8> kPoints = {
        {{7, 1.5}, {8.2, 5.8}, {12.5, 7}, {8.2, 8.2}, {7, 12.5}, {5.8, 8.2}, {1.5, 7}, {5.8, 5.8}}};
    const qreal scale = std::min(rect.width(), rect.height()) / 14;
    QPainterPath star;
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
        const QPointF p(rect.left() + kPoints[i][0] * scale, rect.top() + kPoints[i][1] * scale);
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    return star;
}
