// Colours that a widget keeps in its palette or style sheet, taken from the theme and given again each time
// the scheme changes (Appearance's scheme-change event): what a view sets once at build time otherwise stays
// in the old scheme. Widgets that read their colours at paint time need none of this.
#pragma once

#include "Design/Theme.hpp"

#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

namespace ThemeBinding {

// `role` of every colour group, or of one group, resolved from `color`; set now and at every scheme change.
void color(QWidget* widget, QPalette::ColorRole role, const Theme::ThemeColor& color);
void color(QWidget* widget, QPalette::ColorGroup group, QPalette::ColorRole role,
           const Theme::ThemeColor& color);
// A style sheet written from theme colours: written now and again at every scheme change.
void styleSheet(QWidget* widget, std::function<QString()> make);
// Runs `apply` now and at every scheme change, for as long as `widget` lives (a view's own restyling).
void follow(QWidget* widget, std::function<void()> apply);
// Runs `apply` at every scheme change only (a view that draws its pictures when it renders).
void onSchemeChange(QWidget* widget, std::function<void()> apply);

}  // namespace ThemeBinding
