#include "tessaline/render/markdown_styler.hpp"

#include "tessaline/block_tree.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/render/formula_runs.hpp"
#include "tessaline/render/image_runs.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/table_styling.hpp"

#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>

namespace tessaline::MarkdownStyler {

std::vector<Range> normalizedScopeRanges(const std::vector<Range>& ranges) {
    std::vector<Range> out;
    out.reserve(ranges.size());
    bool rising = true;
    for (Range r : ranges) {
        if (r.location == kNotFound || r.length <= 0) continue;
        if (!out.empty() && r.location <= out.back().location) rising = false;
        out.push_back(r);
    }
    // Ranges in rising order of their starts (a whole note's paragraphs) cannot repeat one another.
    if (rising) return out;
    // Else the first of each run of equal ranges stays, in the given order.
    std::vector<std::size_t> order(out.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(out[a].location, out[a].length) < std::pair(out[b].location, out[b].length);
    });
    std::vector<bool> keep(out.size(), false);
    for (std::size_t k = 0; k < order.size(); ++k)
        keep[order[k]] = k == 0 || out[order[k]] != out[order[k - 1]];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (keep[i]) out[kept++] = out[i];
    out.resize(kept);
    return out;
}

std::optional<std::pair<qsizetype, qsizetype>> scopeBounds(const std::vector<Range>& ranges) {
    std::optional<std::pair<qsizetype, qsizetype>> out;
    for (Range r : ranges) {
        if (r.location == kNotFound || r.length <= 0) continue;
        if (!out) {
            out = {r.location, r.end()};
        } else {
            out->first = std::min(out->first, r.location);
            out->second = std::max(out->second, r.end());
        }
    }
    return out;
}

std::pair<FontSpec, ParagraphStyle> baseFontAndParagraphStyle(
    const QString& fontName, double size, const MarkdownEditorConfiguration& configuration) {
    const FontSpec font = resolvedFontSpec(fontName, size);
    const FontMetricsSpec m = fontMetrics(font);
    const double lineHeight = m.ascent + m.descent + m.leading;
    ParagraphStyle style;
    style.minimumLineHeight = std::ceil(lineHeight) + configuration.paragraph.lineHeightExtraSpacing;
    style.paragraphSpacing = std::ceil(lineHeight * configuration.paragraph.spacingFactor);
    style.tabStopCount = 24;
    style.tabStopInterval = configuration.lists.indentPerLevel;
    return {font, style};
}

TextAttributes baseAttributes(const FontSpec& font, const ParagraphStyle& paragraphStyle,
                              const MarkdownEditorTheme& theme) {
    return {{AttributeKey::Font, font},
            {AttributeKey::ForegroundColor, theme.bodyText},
            {AttributeKey::Paragraph, paragraphStyle}};
}

namespace {

MarkdownASTStyler::Ctx makeContext(const StyleRequest& request, const std::vector<Range>& scopes) {
    const MarkdownEditorConfiguration& config = *request.configuration;
    MarkdownASTStyler::Ctx ctx;
    ctx.ns = *request.text;
    ctx.baseFont = resolvedFontSpec(request.fontName, request.fontSize);
    ctx.fontName = ctx.baseFont.family;
    ctx.baseLineHeight = fontMetrics(ctx.baseFont).lineHeight;
    ctx.baseParagraphSpacing = std::ceil(config.paragraph.spacingFactor * ctx.baseLineHeight);
    const auto& highlighter = config.services.syntaxHighlighter ? config.services.syntaxHighlighter
                                                                : std::make_shared<const SyntaxHighlighter>();
    ctx.codeFont = highlighter->codeFont(std::round(request.fontSize * config.codeBlock.fontSizeScale));
    ctx.codeBackground = highlighter->backgroundColor();
    ParagraphStyle code;
    code.wrapsByCharacter = true;
    code.paragraphSpacingBefore = code.paragraphSpacing = config.codeBlock.paragraphSpacing;
    code.firstLineHeadIndent = code.headIndent = config.codeBlock.horizontalIndent;
    code.tailIndent = -config.codeBlock.horizontalIndent;
    code.minimumLineHeight = code.maximumLineHeight = fontMetrics(ctx.codeFont).lineHeight;
    ctx.codeParagraphStyle = code;
    ctx.inlineMarkerFont = resolvedFontSpec(request.fontName, config.markers.hiddenMarkerFontSize);
    ctx.caret = request.caret;
    ctx.selection = request.selection;
    ctx.config = &config;
    ctx.extensionsByID = extensionsByID(config.extensions);
    ctx.wikiLinkID = request.wikiLinkID;
    ctx.setScope(scopes);
    return ctx;
}

}  // namespace

std::vector<AttributeRun> styleRuns(const StyleRequest& request) {
    const std::vector<Range> scopes = normalizedScopeRanges(request.scopes);
    if (scopes.empty() || !request.text || !request.configuration) return {};
    std::optional<ExtensionRegistry> built;
    if (!request.registry)
        built.emplace(request.configuration->extensions, request.configuration->directives);
    const ExtensionRegistry& registry = request.registry ? *request.registry : *built;
    MarkdownASTStyler::Ctx ctx = makeContext(request, scopes);
    const std::vector<BlockNode> tree =
        request.blocks ? BlockNode::parseDocument(*request.text, *request.blocks, scopes, registry)
                       : BlockNode::parseDocument(*request.text, std::nullopt, scopes, registry);
    ctx.orderedDisplayNumbers = MarkdownASTStyler::orderedDisplayNumbers(tree, *request.text);
    std::vector<AttributeRun> runs;
    MarkdownASTStyler::stylePass(tree, ctx, runs);

    std::vector<MarkdownToken> ownTokens;
    if (!request.tokens) ownTokens = MarkdownToken::tokens(*request.text, registry);
    const std::vector<MarkdownToken>& tokens = request.tokens ? *request.tokens : ownTokens;
    StylingContext context;
    context.nsText = request.text;
    context.tokens = &tokens;
    for (const MarkdownToken& t : tokens) {
        if (t.kind.tag == MarkdownTokenKind::Tag::CodeBlock ||
            t.kind.tag == MarkdownTokenKind::Tag::InlineCode)
            context.codeTokens.push_back(t);
    }
    if (request.caret >= 0) {
        const Range selection = request.selection ? *request.selection : Range{request.caret, 0};
        context.activeTokenIndices = MarkdownToken::activeIndices(selection, tokens, *request.text, false);
    }
    context.baseFont = ctx.baseFont;
    context.baseDefaultLineHeight = ctx.baseLineHeight;
    context.codeBackgroundColor = ctx.codeBackground;
    context.latexMarkerFont = ctx.inlineMarkerFont;
    context.configuration = request.configuration;
    context.scopeBounds = scopeBounds(scopes);
    context.layoutWidth = request.layoutWidth;
    context.palette = request.palette;
    context.wikiLinkIDProvider = request.wikiLinkID;
    context.tokensAreStretch = bool(request.wholeTokens);
    for (auto pass : {&blockLatexRuns, &inlineLatexRuns, &imageEmbedRuns, &imageLinkRuns, &tableRuns}) {
        std::vector<AttributeRun> more = pass(context);
        if (context.needsWholeNote) {
            const std::vector<MarkdownToken>& whole = request.wholeTokens();
            context.tokens = &whole;
            context.tokensAreStretch = false;
            context.needsWholeNote = false;
            if (request.caret >= 0) {
                const Range selection = request.selection ? *request.selection : Range{request.caret, 0};
                context.activeTokenIndices =
                    MarkdownToken::activeIndices(selection, whole, *request.text, false);
            }
            more = pass(context);
        }
        runs.insert(runs.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return runs;
}

TextAttributes applyStyles(const StyleRequest& request, AttributeStore& store) {
    const auto [font, paragraph] =
        baseFontAndParagraphStyle(request.fontName, request.fontSize, *request.configuration);
    const TextAttributes base = baseAttributes(font, paragraph, request.configuration->theme);
    const std::vector<Range> scopes = normalizedScopeRanges(request.scopes);
    if (scopes.empty()) return base;
    std::vector<AttributeRun> runs = styleRuns(request);
    applyRuns(runs, scopes, base, &store, 32);
    return base;
}

}  // namespace tessaline::MarkdownStyler
