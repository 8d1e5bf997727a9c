// Which controls of a view take the keyboard focus on a click, which widgets Tab stops at that show nothing
// while they have it, and which text fields keep Tab for themselves.
#pragma once

#include <QStringList>
#include <QWidget>

namespace gallery {

// Each control that breaks the rule, as its class and object name.
QStringList controlsTakingClickFocus(const QWidget& view);
// Each widget Tab can reach that neither wears the focus ring nor marks its own place (a scroll area that
// only holds a page), as its class and object name.
QStringList tabStopsShowingNothing(const QWidget& view);
// Each editable plain-text field (QTextEdit, QPlainTextEdit) that types Tab into its text instead of passing
// the keyboard on: no field of the application holds a tab, so such a field only traps the keyboard.
QStringList fieldsKeepingTab(const QWidget& view);

}  // namespace gallery
