#include "tessaline/render/rendered_block_runs.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"

#include <algorithm>

namespace tessaline::MarkdownStyler {

qsizetype leadingWhitespaceLength(QStringView text) {
    qsizetype n = 0;
    while (n < text.size() && !text[n].isSurrogate() && text[n].isSpace()) ++n;
    return n;
}

AttributeRun hiddenRun(Range range, const QString& text, const FontSpec& markerFont) {
    const double width = textWidth(text, markerFont);
    return {range,
            {{AttributeKey::ForegroundColor, MarkdownASTStyler::kClearColor},
             {AttributeKey::Font, markerFont},
             {AttributeKey::Kern, -width / double(std::max<qsizetype>(text.size(), 1))}}};
}

void appendRenderedBlockRuns(const RenderedBlock& block, const RenderedBlockContext& context,
                             std::vector<AttributeRun>& runs) {
    const QString& text = *context.text;
    const MarkdownToken& token = *block.token;
    const FontMetricsSpec m = fontMetrics(context.baseFont);
    const double l = m.ascent + m.descent + m.leading;

    ParagraphStyle adjusted = block.paragraphStyle;
    adjusted.minimumLineHeight = std::max({adjusted.minimumLineHeight, block.lineHeight, l});
    adjusted.maximumLineHeight = std::max(adjusted.maximumLineHeight, adjusted.minimumLineHeight);
    adjusted.paragraphSpacing = std::max(adjusted.paragraphSpacing, block.paragraphSpacing);
    ParagraphStyle collapsed;
    collapsed.maximumLineHeight = 1;

    const qsizetype c = token.contentRange.location, e = c + token.contentRange.length;
    const qsizetype w = leadingWhitespaceLength(block.content);
    const qsizetype anchor = std::min(e - 1, c + w);

    // The paragraphs of the block, each with its terminator.
    const Range pr = block.paragraphRange;
    qsizetype s = pr.location;
    while (s < pr.end()) {
        qsizetype t = s;
        while (t < pr.end() && t < text.size() && text[t] != u'\n' && text[t] != u'\r' &&
               text[t] != QChar(0x2029))
            ++t;
        if (t < text.size()) t += (text[t] == u'\r' && t + 1 < text.size() && text[t + 1] == u'\n') ? 2 : 1;
        t = std::max(t, s + 1);
        const Range paragraph{s, t - s};
        runs.push_back(
            {paragraph, {{AttributeKey::Paragraph, paragraph.contains(anchor) ? adjusted : collapsed}}});
        s = t;
    }
    auto hide = [&](Range r) {
        if (r.length > 0) runs.push_back(hiddenRun(r, text.mid(r.location, r.length), context.markerFont));
    };
    if (w >= 1) hide({c, w});
    const double anchorWidth = textWidth(text.mid(anchor, 1), context.markerFont);
    AttributeRun anchorRun{{anchor, 1},
                           {{AttributeKey::LatexRenderedImage, block.picture},
                            {AttributeKey::LatexImageBounds, block.bounds},
                            {AttributeKey::LatexIsBlock, true},
                            {AttributeKey::ForegroundColor, MarkdownASTStyler::kClearColor},
                            {AttributeKey::Font, context.markerFont},
                            {AttributeKey::Kern, block.advance - anchorWidth}}};
    for (const auto& [key, value] : block.extraAttributes) anchorRun.attributes[key] = value;
    runs.push_back(std::move(anchorRun));
    if (e > anchor + 1) hide({anchor + 1, e - anchor - 1});
    for (std::size_t i = 0; i < token.markerRanges.size(); ++i) {
        const Range r = token.markerRanges[i];
        if (r.length <= 0) continue;
        runs.push_back(
            hiddenRun(r, i < block.markerTexts.size() ? block.markerTexts[i] : text.mid(r.location, r.length),
                      context.markerFont));
    }
    if (token.range.location > pr.location) hide({pr.location, token.range.location - pr.location});
}

void appendMarkerColorRuns(const MarkdownToken& token, const MarkdownEditorTheme& theme,
                           std::vector<AttributeRun>& runs) {
    for (Range r : token.markerRanges)
        runs.push_back({r, {{AttributeKey::ForegroundColor, theme.mutedText}}});
}

}  // namespace tessaline::MarkdownStyler
