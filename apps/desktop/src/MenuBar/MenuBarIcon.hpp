// The tray icon, drawn for each of its three states into an image: the mark alone (0), the mark with a red
// dot set into its top-right corner inside a cleared ring (1), and the mark with the dot beside it in a wider
// image (2). The mark takes the palette's ink, the dot its red, both resolved for the given scheme.
#pragma once

#include "Design/Appearance.hpp"

#include <QImage>
#include <QSize>

namespace MenuBarIcon {

// 45 by 22 points in state 2, else 32 by 22.
QSize size(int state);
QImage image(int state, ColorScheme scheme, qreal devicePixelRatio = 1);

}  // namespace MenuBarIcon
