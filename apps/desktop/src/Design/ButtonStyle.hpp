// The four button styles: what a button looks like at rest, pressed and disabled. A style reads only the
// pressed state and whether the button is enabled; none has a hover state or an animation.
#pragma once

#include "Theme.hpp"

#include <QColor>
#include <QFont>

#include <optional>

struct ButtonStyle {
    enum class Kind { filled, outlined, quiet, destructive };

    Kind kind = Kind::filled;
    // The label colour of the outlined and quiet styles.
    Theme::ThemeColor color = Theme::ink;

    static ButtonStyle filledStyle() { return {Kind::filled, Theme::white}; }
    static ButtonStyle outlinedStyle() { return {Kind::outlined, Theme::ink}; }
    static ButtonStyle quietStyle(const Theme::ThemeColor& color) { return {Kind::quiet, color}; }
    static ButtonStyle destructiveStyle() { return {Kind::destructive, Theme::danger}; }

    QFont font() const;
    QColor labelColor() const;
    int horizontalPadding() const;
    int height() const;
    // No value: the background is clear.
    std::optional<QColor> background(bool pressed) const;
    // A 1-point stroke drawn over the background, or none.
    std::optional<QColor> border() const;
    // Applies to the whole button, background included.
    qreal opacity(bool enabled, bool pressed) const;

    static constexpr qreal kCornerRadius = 8;
};
