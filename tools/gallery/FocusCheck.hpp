// Which controls of a view take the keyboard focus on a click, and which widgets Tab stops at that show
// nothing while they have it.
#pragma once

#include <QStringList>
#include <QWidget>

namespace gallery {

// Each control that breaks the rule, as its class and object name.
QStringList controlsTakingClickFocus(const QWidget& view);
// Each widget Tab can reach that neither wears the focus ring nor marks its own place (a scroll area that
// only holds a page), as its class and object name.
QStringList tabStopsShowingNothing(const QWidget& view);

}  // namespace gallery
