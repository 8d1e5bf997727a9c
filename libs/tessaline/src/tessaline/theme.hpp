// The editor's colours. The defaults are system roles, so one value serves both appearances.
#pragma once

#include "tessaline/attributes.hpp"

#include <optional>

namespace tessaline {

struct MarkdownEditorTheme {
    using Role = Color::Role;

    Color bodyText = Color::system(Role::Label);
    std::optional<Color> caret;
    Color mutedText = Color::system(Role::SecondaryLabel);
    Color disabledText = Color::system(Role::TertiaryLabel);
    Color headingMarker = Color::system(Role::Gray);
    std::optional<Color> listBullet;
    Color link = Color::system(Role::Link);
    Color incompleteLink = Color::system(Role::Blue);
    Color findMatchHighlight = Color::system(Role::Yellow);
    Color findCurrentMatchHighlight = Color::system(Role::Yellow);
    Color latexLightModeText = Color::system(Role::Black);
    Color latexDarkModeText = Color::system(Role::White);
    Color strikethroughColor = Color::system(Role::Label);
    Color highlightColor = Color::system(Role::Orange, 0.4);

    static const MarkdownEditorTheme& defaultTheme() {
        static const MarkdownEditorTheme theme;
        return theme;
    }
};

}  // namespace tessaline
