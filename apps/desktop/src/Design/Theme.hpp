// The palette and type scale. Adaptive colours hold a light and a dark value and resolve to the appearance in
// effect whenever they are drawn; fixed colours are the same in both. Other areas' colour words are aliases
// of these (the table at the end), so one value never stands under two definitions.
#pragma once

#include "Appearance.hpp"

#include <QColor>
#include <QFont>

#include <cstdint>

namespace Theme {

struct ThemeColor {
    std::uint32_t light;
    std::uint32_t dark;

    QColor resolve(ColorScheme scheme) const;
    // Resolved for the appearance in effect.
    QColor color() const { return resolve(Appearance::current()); }
    bool isAdaptive() const { return light != dark; }
};

// Adaptive colours.
inline constexpr ThemeColor ink{0x14161F, 0xECEDF3};
inline constexpr ThemeColor inkSecondary{0x5F6372, 0xA3A7B8};
inline constexpr ThemeColor inkFaint{0xA3A6B0, 0x6E7287};
inline constexpr ThemeColor page{0xFFFFFF, 0x16182A};
inline constexpr ThemeColor sidebar{0xF6F5F1, 0x121423};
inline constexpr ThemeColor surface{0xFFFFFF, 0x1B1E31};
inline constexpr ThemeColor wash{0xF6F5F1, 0x202338};
inline constexpr ThemeColor rule{0xE4E2DA, 0x2C3046};
inline constexpr ThemeColor accent{0x2F3E9E, 0x6F82E0};
inline constexpr ThemeColor accentInk{0x1E2A75, 0xC9D0F8};
inline constexpr ThemeColor accentTint{0xE8EBF8, 0x262E5C};
inline constexpr ThemeColor accentSoft{0x8C9BEA, 0xA9B5F2};
// The accent as the colour of a text button's label: the dark accent reads under 4.5:1 on the wash and the
// accent wash, so dark takes the soft accent's lighter step.
inline constexpr ThemeColor accentText{0x2F3E9E, 0x8C9BEA};
inline constexpr ThemeColor danger{0xB3361C, 0xF2856B};
inline constexpr ThemeColor success{0x1E7A47, 0x6CCB95};
inline constexpr ThemeColor markDeep{0x1E2A75, 0x2F3E9E};
inline constexpr ThemeColor markBody{0x2F3E9E, 0x4A5BD0};

// Fixed colours.
inline constexpr ThemeColor brand{0x2F3E9E, 0x2F3E9E};
inline constexpr ThemeColor gold{0xF2C230, 0xF2C230};
inline constexpr ThemeColor markInk{0x14161F, 0x14161F};
inline constexpr ThemeColor white{0xFFFFFF, 0xFFFFFF};

// Aliases: the same light and dark pair under the words other areas use.
inline constexpr const ThemeColor& mutedInk = inkSecondary;
inline constexpr const ThemeColor& raisedSurface = surface;
inline constexpr const ThemeColor& hairline = rule;
inline constexpr const ThemeColor& recordingRed = danger;
inline constexpr const ThemeColor& indigo = accent;
inline constexpr const ThemeColor& indigoTint = accentTint;
inline constexpr const ThemeColor& indigoInk = accentInk;
inline constexpr const ThemeColor& subtleFill = wash;

// Display fonts, made once, at fixed pixel sizes.
const QFont& titleFont();    // "Instrument Serif" 36
const QFont& headingFont();  // "Instrument Serif" 28
const QFont& eyebrowFont();  // "Geist Mono" 11 medium, tracking 1.32, upper case
inline const QFont& titleSerifFont() {
    return titleFont();
}
inline const QFont& monoCaptionFont() {
    return eyebrowFont();
}

// The system font at a pixel size and weight.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// A stored 0xRRGGBB colour; the 8 bits above the lowest 24 are ignored.
QColor colorFromRGB(std::uint32_t rgb);
// Dark 14161F on the palette's gold 0xD9A400, white on every other card colour.
QColor cardTextColor(std::uint32_t rgb);

}  // namespace Theme
