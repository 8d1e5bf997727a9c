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
    int weight = 0;  // 100 … 900 where a style sets it; 0 takes bold or regular
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A finished image (encoded bytes and its drawn size), shared and never changed once made.
struct PictureData {
    QByteArray encoded;
    double width = 0;
    double height = 0;
};
using Picture = std::shared_ptr<const PictureData>;

// Where a formula's picture sits: its drawn size, and for inline pictures how far below the baseline its
// bottom edge lies (y, downward positive).
struct ImageBounds {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ImageBounds&, const ImageBounds&) = default;
};

// A paragraph's line metrics and indents, in points; 0 means "not set" for the line heights.
struct ParagraphStyle {
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double paragraphSpacingBefore = 0;
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;  // negative: from the trailing edge
    int tabStopCount = 0;   // left tab stops at tabStopInterval × 1 … count
    double tabStopInterval = 0;
    double defaultTabInterval = 0;
    bool wrapsByCharacter = false;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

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
    // Rendering: text looks the layout applies.
    Kern,
    UnderlineStyle,
    SpellingState,
    Paragraph,
    // Rendering: decorations the layout draws in place of hidden source.
    LatexRenderedImage,           // "LatexRenderedImage"
    LatexImageBounds,             // "LatexImageBounds"
    LatexIsBlock,                 // "LatexIsBlock"
    LatexBlockOffsetY,            // "LatexBlockOffsetY"
    ThematicBreak,                // "ThematicBreak"
    ThematicBreakMark,            // "ThematicBreakMark"
    ThematicBreakMarkScale,       // "ThematicBreakMarkScale"
    BlockquoteLevel,              // "BlockquoteLevel"
    BulletListMarker,             // "BulletListMarker"
    BulletListGlyph,              // "BulletListGlyph"
    OrderedListMarker,            // "OrderedListMarker"
    HeadingMarginMarker,          // "HeadingMarginMarker"
    HeadingMarginMarkerFont,      // "HeadingMarginMarkerFont"
    ScrollableBlockNaturalWidth,  // "ScrollableBlockNaturalWidth"
    ScrollableBlockSourceID,      // "ScrollableBlockSourceID"
    ScrollableBlockTotalHeight,   // "ScrollableBlockTotalHeight"
    RenderedBlockRange,           // "RenderedBlockRange"
    ScrollableBlockFullRange,     // "ScrollableBlockFullRange"
};

using AttributeValue = std::variant<bool, std::int64_t, double, QString, Range, Color, FontSpec, Picture,
                                    ImageBounds, ParagraphStyle>;
using TextAttributes = std::map<AttributeKey, AttributeValue>;

}  // namespace tessaline
