// The tray icon, drawn for each of its three states: the mark alone (0), the mark with a red dot set into its
// top-right corner inside a cleared ring (1), and the mark with the dot beside it (2). `image` draws the
// icon's own frame (32 by 22 points, 45 by 22 in state 2); `square` draws it into the square slot that tray
// hosts give, 22 points of the frame's height across the square's side. The mark takes the palette's ink, the
// dot its red, both resolved for the scheme of the bar the icon is drawn on; on a bar of unknown colour the
// mark is the light scheme's dark ink inside a rim of the dark scheme's light ink, which reads on either.
#pragma once

#include "Design/Appearance.hpp"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace MenuBarIcon {

// The scheme of the bar the icon sits on; none when its colour is not known.
using BarScheme = std::optional<ColorScheme>;

// 45 by 22 points in state 2, else 32 by 22.
QSize size(int state);
QImage image(int state, BarScheme scheme, qreal devicePixelRatio = 1);

// The side lengths, in points, that tray hosts ask for.
inline constexpr int kSquareSides[] = {16, 22, 24, 32, 48};
// A square `pixels` wide at a device-pixel ratio of 1. In a square the mark keeps its 16 of the 22 points,
// centred; in state 1 it moves left just enough that the dot stays half a point inside the square; in
// state 2 the mark, the gap and the dot are scaled as one row to the square's width less half a point a side.
QImage square(int state, BarScheme scheme, int pixels);
// The pixel sizes of the squares to offer at a device-pixel ratio: each side, and each side times the ratio.
std::vector<int> squarePixelSizes(qreal devicePixelRatio);

// The themed name of a state's picture: the plain mark follows the icon theme's symbolic convention (the
// host inks it for its bar); the two with the red dot are drawn in full colour.
QString themedName(int state);

// The scheme of the bar the icon sits on: the appearance portal's preference when it states one; without one,
// the lightness of the bar's colour where the host shows it (the XEmbed tray's background); else unknown.
BarScheme barScheme(std::optional<ColorScheme> portalPreference,
                    std::optional<QColor> barColor = std::nullopt);

}  // namespace MenuBarIcon
