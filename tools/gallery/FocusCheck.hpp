// Which controls of a view take the keyboard focus on a click.
#pragma once

#include <QStringList>
#include <QWidget>

namespace gallery {

// Each control that breaks the rule, as its class and object name.
QStringList controlsTakingClickFocus(const QWidget& view);

}  // namespace gallery
