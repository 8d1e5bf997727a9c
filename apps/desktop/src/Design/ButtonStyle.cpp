#include "ButtonStyle.hpp"

QFont ButtonStyle::font() const {
    return Theme::systemFont(13, kind == Kind::filled ? QFont::DemiBold : QFont::Medium);
}

QColor ButtonStyle::labelColor() const {
    switch (kind) {
        case Kind::filled:
            return Qt::white;
        case Kind::outlined:
        case Kind::quiet:
            return color.color();
        case Kind::destructive:
            return Theme::danger.color();
    }
    return Theme::ink.color();
}

int ButtonStyle::horizontalPadding() const {
    switch (kind) {
        case Kind::filled:
            return 14;
        case Kind::outlined:
        case Kind::quiet:
            return 12;
        case Kind::destructive:
            return 0;
    }
    return 0;
}

int ButtonStyle::height() const {
    return kind == Kind::filled || kind == Kind::quiet ? 34 : 30;
}

std::optional<QColor> ButtonStyle::background(bool pressed) const {
    switch (kind) {
        case Kind::filled:
            return Theme::brand.color();
        case Kind::outlined:
            return pressed ? Theme::wash.color() : Theme::surface.color();
        case Kind::quiet:
            if (pressed) return Theme::wash.color();
            return std::nullopt;
        case Kind::destructive:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QColor> ButtonStyle::border() const {
    if (kind == Kind::outlined) return Theme::rule.color();
    return std::nullopt;
}

qreal ButtonStyle::opacity(bool enabled, bool pressed) const {
    switch (kind) {
        case Kind::filled:
            return !enabled ? 0.4 : pressed ? 0.85 : 1.0;
        case Kind::outlined:
            return enabled ? 1.0 : 0.4;
        case Kind::quiet:
            return 1.0;
        case Kind::destructive:
            return !enabled ? 0.4 : pressed ? 0.6 : 1.0;
    }
    return 1.0;
}
