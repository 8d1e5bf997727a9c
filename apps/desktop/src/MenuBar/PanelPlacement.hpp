// Where a panel hangs from the tray icon, as pure functions of the icon's rectangle, the screen's available
// area and the content's size (screen coordinates, y growing downwards). The panel opens 6 points below an
// icon in a top bar, or 6 points above one in a bottom bar or a side bar, toward the side with more room,
// keeping 6 points from the available area's edges; it is centred on the icon and kept inside horizontally.
// An anchor inside the bar never puts the panel over the bar: the panel starts at the available area's edge
// at the nearest. A point that a host gives for a click stands for an icon reaching from it to the bar's edge
// (`pointAnchor`), so that panel too hangs 6 points from the bar, wherever on the icon the click landed.
#pragma once

#include <QRectF>
#include <QSizeF>

namespace PanelPlacement {

inline constexpr qreal kGap = 6;
inline constexpr qreal kMargin = 6;
inline constexpr qreal kDefaultScrollLimit = 420;

struct Room {
    qreal height = 0;    // what the panel may take; may be negative when there is none
    bool above = false;  // the panel opens above the icon
};
Room room(const QRectF& anchor, const QRectF& available);

// The scroll list's new limit when the content measures `contentHeight` with the list capped at `current`:
// the room the fixed part leaves, at most 420 and at least 0. A change under one point keeps `current`.
qreal scrollLimit(qreal roomHeight, qreal current, qreal contentHeight);

// The panel's frame: the content's width, its height cut to the room.
QRectF frame(const QRectF& anchor, const QRectF& available, const QSizeF& content);

// The icon that a click point inside the bar stands for: from the point to the edge of the available area
// that the point lies beyond (above, below, left or right of it); a point inside the area is its own anchor.
QRectF pointAnchor(const QPointF& point, const QRectF& available);

// Where a panel hangs with no icon to hang from: the top right corner of the available area, the panel
// 6 points inside it.
QRectF topRightAnchor(const QRectF& available);

}  // namespace PanelPlacement
