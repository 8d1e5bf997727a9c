// A block shown as a picture in place of its source: the source stays in the text, hidden and of no width,
// one anchor character carries the picture and advances by its width, and the block's other paragraphs
// collapse to 1-point lines.
#pragma once

#include "tessaline/markdown_token.hpp"
#include "tessaline/render/attribute_runs.hpp"
#include "tessaline/theme.hpp"

#include <vector>

namespace tessaline::MarkdownStyler {

struct RenderedBlockContext {
    const QString* text = nullptr;
    FontSpec baseFont;
    FontSpec markerFont;  // the hidden-source font
};

struct RenderedBlock {
    const MarkdownToken* token = nullptr;
    QString content;  // decides the anchor: normally the text of the token's content range
    Picture picture;
    ParagraphStyle paragraphStyle;  // of the anchor's paragraph, adjusted
    Range paragraphRange;
    TextAttributes extraAttributes;
    ImageBounds bounds;
    double paragraphSpacing = 0;
    double advance = 0;
    double lineHeight = 0;
    std::vector<QString> markerTexts;
};

qsizetype leadingWhitespaceLength(QStringView text);
// The run that hides `text` over `range`: clear, in the marker font, kerned to no width.
AttributeRun hiddenRun(Range range, const QString& text, const FontSpec& markerFont);
void appendRenderedBlockRuns(const RenderedBlock& block, const RenderedBlockContext& context,
                             std::vector<AttributeRun>& runs);
void appendMarkerColorRuns(const MarkdownToken& token, const MarkdownEditorTheme& theme,
                           std::vector<AttributeRun>& runs);

}  // namespace tessaline::MarkdownStyler
