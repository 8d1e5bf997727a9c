#include "MenuBar/PanelPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace PanelPlacement {

Room room(const QRectF& anchor, const QRectF& available) {
    const qreal below = (available.bottom() - kMargin) - (anchor.bottom() + kGap);
    const qreal above = (anchor.top() - kGap) - (available.top() + kMargin);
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
    const qreal y = r.above ? anchor.top() - kGap - height : anchor.bottom() + kGap;
    return {x, y, content.width(), height};
}

}  // namespace PanelPlacement
