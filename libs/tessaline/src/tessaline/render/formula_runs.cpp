#include "tessaline/render/formula_runs.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/rendered_block_runs.hpp"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tessaline::MarkdownStyler {

namespace {

const TextAttributes kSpellingOff{{AttributeKey::SpellingState, std::int64_t{0}}};

bool isBlankOrBreak(QChar c) {
    return c.isSpace();
}

}  // namespace

std::vector<AttributeRun> blockLatexRuns(const StylingContext& context) {
    std::vector<AttributeRun> runs;
    if (!context.nsText || !context.configuration) return runs;
    const QString& text = *context.nsText;
    const MarkdownEditorConfiguration& config = *context.configuration;
    for (const auto& [index, token] : context.ofPass(context.blockLatexTokens())) {
        if (context.inCode(*token)) continue;
        runs.push_back({token->range, kSpellingOff});
        const std::optional<Range> paragraph = token->soleParagraphRange(text);
        if (!paragraph) continue;
        if (context.isActive(index)) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        const QString content = text.mid(token->contentRange.location, token->contentRange.length);
        qsizetype from = 0, to = content.size();
        while (from < to && isBlankOrBreak(content[from])) ++from;
        while (to > from && isBlankOrBreak(content[to - 1])) --to;
        if (from == to) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        const std::optional<LatexRenderResult> result =
            config.services.latex
                ? config.services.latex->render(content.mid(from, to - from), LatexRenderMode::Display,
                                                context.baseFont.pointSize, config.theme)
                : std::nullopt;
        if (!result || !result->image) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        runs.push_back({*paragraph, {{AttributeKey::RenderedBlockRange, *paragraph}}});
        ParagraphStyle style;
        style.paragraphSpacingBefore = std::max(config.blockLatex.paragraphSpacingBefore, 0.0);
        // Centred: the anchor line starts half the spare room in.
        if (context.layoutWidth && *context.layoutWidth > result->width)
            style.firstLineHeadIndent = std::floor((*context.layoutWidth - result->width) * 0.5);
        RenderedBlock block;
        block.token = token;
        block.content = content;
        block.picture = result->image;
        block.paragraphStyle = style;
        block.paragraphRange = *paragraph;
        block.bounds = {0, result->baselineOffset, result->width, result->height};
        block.paragraphSpacing = config.blockLatex.paragraphSpacing;
        block.advance = result->width;
        block.lineHeight = result->height;
        block.markerTexts = {QStringLiteral("$$"), QStringLiteral("$$")};
        appendRenderedBlockRuns(block, {context.nsText, context.baseFont, context.latexMarkerFont}, runs);
    }
    return runs;
}

std::vector<AttributeRun> inlineLatexRuns(const StylingContext& context) {
    std::vector<AttributeRun> runs;
    if (!context.nsText || !context.configuration || !context.tokens) return runs;
    const QString& text = *context.nsText;
    const MarkdownEditorConfiguration& config = *context.configuration;
    const std::vector<IndexedToken> formulas = context.ofPass(context.inlineLatexTokens());
    if (formulas.empty()) return runs;

    std::vector<Range> tableRanges;
    for (const auto& pair : context.ofPass(context.tableTokens())) tableRanges.push_back(pair.second->range);
    std::vector<Range> quoteRanges;
    for (const MarkdownToken& t : *context.tokens) {
        if (t.kind.tag == MarkdownTokenKind::Tag::Blockquote) quoteRanges.push_back(t.range);
    }
    const std::vector<IndexedToken> headings =
        context.ofPass(context.tokensOf(MarkdownTokenKind::Tag::Heading));
    const QString dollar = QStringLiteral("$");
    const double wOpen = textWidth(dollar, context.latexMarkerFont);
    const double wClose = textWidth(dollar, context.baseFont);
    QHash<QString, double> widths;
    auto markerWidth = [&](const QString& s) {
        if (const auto it = widths.constFind(s); it != widths.constEnd()) return *it;
        const double w = textWidth(s, context.latexMarkerFont);
        widths.insert(s, w);
        return w;
    };
    const std::vector<double>& multipliers = HeadingStyle().fontMultipliers;

    for (const auto& [index, token] : formulas) {
        if (context.inCode(*token)) continue;
        const Range r = token->range;
        if (std::any_of(tableRanges.begin(), tableRanges.end(),
                        [&](Range t) { return r.location >= t.location && r.end() <= t.end(); })) {
            continue;
        }
        runs.push_back({r, kSpellingOff});
        const Range content = token->contentRange;
        const QString formula = text.mid(content.location, content.length);
        double size = context.baseFont.pointSize;
        for (const auto& [hIndex, heading] : headings) {
            (void)hIndex;
            if (heading->range.location <= content.location && content.location < heading->range.end()) {
                const qsizetype level =
                    heading->markerRanges.empty() ? 1 : heading->markerRanges.front().length;
                const qsizetype at = std::clamp<qsizetype>(level, 1, qsizetype(multipliers.size()));
                size *= multipliers[std::size_t(at - 1)];
                break;
            }
        }
        if (context.isActive(index)) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        MarkdownEditorTheme theme = config.theme;
        if (std::any_of(quoteRanges.begin(), quoteRanges.end(),
                        [&](Range q) { return q.location <= r.location && r.location < q.end(); })) {
            theme.latexLightModeText = theme.latexDarkModeText = theme.mutedText;
        }
        const std::optional<LatexRenderResult> result =
            config.services.latex
                ? config.services.latex->render(formula, LatexRenderMode::Inline, size, theme)
                : std::nullopt;
        if (!result || !result->image) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        if (content.length > 0) {
            const qsizetype c = content.location, n = content.length;
            runs.push_back({{c, 1},
                            {{AttributeKey::LatexRenderedImage, result->image},
                             {AttributeKey::LatexImageBounds,
                              ImageBounds{0, result->baselineOffset, result->width, result->height}},
                             {AttributeKey::ForegroundColor, MarkdownASTStyler::kClearColor},
                             {AttributeKey::Font, context.latexMarkerFont},
                             {AttributeKey::Kern, result->width - markerWidth(text.mid(c, 1))}}});
            if (n > 1) {
                runs.push_back(
                    {{c + 1, n - 1},
                     {{AttributeKey::ForegroundColor, MarkdownASTStyler::kClearColor},
                      {AttributeKey::Font, context.latexMarkerFont},
                      {AttributeKey::Kern, -markerWidth(text.mid(c + 1, n - 1)) / double(n - 1)}}});
            }
        }
        if (!token->markerRanges.empty()) {
            runs.push_back({token->markerRanges[0],
                            {{AttributeKey::Font, context.latexMarkerFont},
                             {AttributeKey::ForegroundColor, MarkdownASTStyler::kClearColor},
                             {AttributeKey::Kern, -wOpen}}});
        }
        if (token->markerRanges.size() > 1) {
            runs.push_back({token->markerRanges[1],
                            {{AttributeKey::ForegroundColor, MarkdownASTStyler::kClearColor},
                             {AttributeKey::Kern, -wClose}}});
        }
    }
    return runs;
}

}  // namespace tessaline::MarkdownStyler
