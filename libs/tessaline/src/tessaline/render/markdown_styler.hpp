// The styling pass: the parse of a note to attribute runs, applied to the attribute store scope by scope.
#pragma once

#include "tessaline/block_parser.hpp"
#include "tessaline/markdown_token.hpp"
#include "tessaline/render/attribute_runs.hpp"
#include "tessaline/render/editor_configuration.hpp"

#include <QPalette>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tessaline::MarkdownStyler {

struct StyleRequest {
    const QString* text = nullptr;
    std::vector<Range> scopes;
    QString fontName;
    double fontSize = 13;
    qsizetype caret = -1;  // -1 when the view is not editable
    std::optional<Range> selection;
    std::function<std::optional<QString>(Range)> wikiLinkID;
    const std::vector<MarkdownToken>* tokens = nullptr;  // the caller's parse, else the text is tokenized
    const std::vector<Block>* blocks = nullptr;
    // When `tokens` and `blocks` are only the stretch around the scopes: the whole note's tokens. A wide
    // table is named by the count of like tables above it, so only one in the scopes reads them.
    std::function<const std::vector<MarkdownToken>&()> wholeTokens;
    const MarkdownEditorConfiguration* configuration = nullptr;
    // The caller's registry of the configuration's extensions and directives, else one is built.
    const ExtensionRegistry* registry = nullptr;
    // The text column's width (tables fit it) and the palette colour roles resolve against.
    std::optional<double> layoutWidth;
    QPalette palette;
};

// The input ranges in order, without not-found, empty and repeated ones.
std::vector<Range> normalizedScopeRanges(const std::vector<Range>& ranges);
// The smallest location and the largest end of the usable ranges.
std::optional<std::pair<qsizetype, qsizetype>> scopeBounds(const std::vector<Range>& ranges);
std::pair<FontSpec, ParagraphStyle> baseFontAndParagraphStyle(
    const QString& fontName, double size, const MarkdownEditorConfiguration& configuration);
TextAttributes baseAttributes(const FontSpec& font, const ParagraphStyle& paragraphStyle,
                              const MarkdownEditorTheme& theme);
// The runs of one pass in application order: the tree styler's, then the formula and table passes'.
std::vector<AttributeRun> styleRuns(const StyleRequest& request);
// Restyles the store inside the request's scopes; returns the typing attributes.
TextAttributes applyStyles(const StyleRequest& request, AttributeStore& store);

}  // namespace tessaline::MarkdownStyler
