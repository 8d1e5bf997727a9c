#include "MenuBar/PanelPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace PanelPlacement {

namespace {

// The panel's edge toward the anchor, below it or above it, never outside the available area.
qreal topBelow(const QRectF& anchor, const QRectF& available) {
    return std::max(anchor.bottom() + kGap, available.top());
}
qreal bottomAbove(const QRectF& anchor, const QRectF& available) {
    return std::min(anchor.top() - kGap, available.bottom());
}

}  // namespace

Room room(const QRectF& anchor, const QRectF& available) {
    const qreal below = (available.bottom() - kMargin) - topBelow(anchor, available);
    const qreal above = bottomAbove(anchor, available) - (available.top() + kMargin);
    if (above > below) return {above, true};
    return {below, false};
}

qreal scrollLimit(qreal roomHeight, qreal current, qreal contentHeight) {
    const qreal candidate = std::max<qreal>(0, roomHeight + current - contentHeight);
    const qreal limit = std::min(kDefaultScrollLimit, candidate);
    return std::abs(limit - current) >= 1 ? limit : current;
}

QRectF frame(const QRectF& anchor, const QRectF& available, const QSizeF& content) {
    const Room r = room(anchor, available);
    const qreal height = std::max<qreal>(0, std::min(r.height, content.height()));
    qreal x = anchor.center().x() - content.width() * 0.5;
    x = std::max(x, available.left() + kMargin);
    x = std::min(x, available.right() - kMargin - content.width());
    const qreal y = r.above ? bottomAbove(anchor, available) - height : topBelow(anchor, available);
    return {x, y, content.width(), height};
}

QRectF pointAnchor(const QPointF& point, const QRectF& available) {
    const QRectF dot(point, QSizeF(1, 1));
    if (point.y() < available.top()) return {point.x(), point.y(), 1, available.top() - point.y()};
    if (point.y() >= available.bottom())
        return {point.x(), available.bottom(), 1, point.y() + 1 - available.bottom()};
    if (point.x() < available.left()) return {point.x(), point.y(), available.left() - point.x(), 1};
    if (point.x() >= available.right())
        return {available.right(), point.y(), point.x() + 1 - available.right(), 1};
    return dot;
}

QRectF topRightAnchor(const QRectF& available) {
    return {available.right() - kMargin - 1, available.top() + kMargin - kGap - 1, 1, 1};
}

}  // namespace PanelPlacement
