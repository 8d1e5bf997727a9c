// Directive spans: a directive with a body styles its content (a font change and extra attributes); one
// without a body is shown by its presentation, a symbol, text or image drawn in place of its source while the
// caret is elsewhere, its source muted while the caret is on it.
#pragma once

#include "tessaline/directive_model.hpp"
#include "tessaline/inline_parser.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"

#include <memory>
#include <optional>

namespace tessaline::MarkdownASTStyler {

inline constexpr int kDirectiveImageCacheLimit = 512;

// Nothing when the node is no directive span or names no configured directive; else the font its children
// inherit.
std::optional<FontSpec> styleDirective(const InlineNode& node, const FontSpec& font, const Ctx& ctx,
                                       Runs& runs);
void applyPresentation(const DirectivePresentation& presentation, const InlineNode& node,
                       const FontSpec& font, bool isActive, const Ctx& ctx, Runs& runs);
// A symbol of the set at the font's size, in the tint or else the text's colour; nothing for a name the set
// lacks.
Picture symbolImage(const QString& name, const std::optional<Color>& tint, const FontSpec& font,
                    const std::shared_ptr<const SymbolProvider>& symbols);
// The text drawn in the font; nothing for an empty text or one of no size.
Picture textImage(const QString& text, const FontSpec& font);
QString symbolImageKey(const QString& name, const std::optional<Color>& tint, const FontSpec& font);
QString textImageKey(const QString& text, const FontSpec& font);

}  // namespace tessaline::MarkdownASTStyler
