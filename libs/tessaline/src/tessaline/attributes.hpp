// The engine's one vocabulary of text attributes: keys and the values they carry, free of any GUI type.
// Colours are fixed sRGB or a system role that rendering resolves against the palette.
#pragma once

#include "tessaline/text_range.hpp"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace tessaline {

struct Color {
    // The palette roles the theme's defaults and the named colours refer to.
    enum class Role {
        None,  // a fixed sRGB colour
        Label,
        SecondaryLabel,
        TertiaryLabel,
        TextBackground,
        Link,
        Gray,
        Black,
        White,
        Red,
        Orange,
        Yellow,
        Green,
        Mint,
        Teal,
        Cyan,
        Blue,
        Indigo,
        Purple,
        Pink,
        Brown,
    };

    Role role = Role::None;
    std::uint8_t red = 0, green = 0, blue = 0;
    double alpha = 1.0;

    static constexpr Color system(Role r, double a = 1.0) { return {r, 0, 0, 0, a}; }
    static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, double a = 1.0) {
        return {Role::None, r, g, b, a};
    }
    constexpr Color withAlpha(double a) const { return {role, red, green, blue, a}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

struct FontSpec {
    QString family;
    double pointSize = 13.0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A finished image (encoded bytes and its drawn size), shared and never changed once made.
struct PictureData {
    QByteArray encoded;
    double width = 0;
    double height = 0;
};
using Picture = std::shared_ptr<const PictureData>;

enum class AttributeKey {
    ForegroundColor,
    BackgroundColor,
    StrikethroughStyle,
    StrikethroughColor,
    MarkdownBlockBackground,  // "MarkdownBlockBackground"
    Font,
    Link,
    TaskCheckbox,   // "TaskCheckbox"
    WikiLinkID,     // "NodeLinkID"
    FindHighlight,  // "FindHighlight"
};

using AttributeValue = std::variant<bool, std::int64_t, double, QString, Range, Color, FontSpec, Picture>;
using TextAttributes = std::map<AttributeKey, AttributeValue>;

}  // namespace tessaline
