#include "tessaline/render/image_runs.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/image_embed.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/pictures.hpp"
#include "tessaline/render/rendered_block_runs.hpp"

#include <algorithm>

namespace tessaline::MarkdownStyler {

namespace {

enum class ImageKind { Link, Embed };

struct FoundImage {
    QImage image;
    std::optional<double> requestedWidth;
};

double lineHeight(const FontSpec& font) {
    const FontMetricsSpec m = fontMetrics(font);
    return m.ascent + m.descent + m.leading;
}

// Adds the runs of one token that has a picture: drawn below the source while active, in its place
// otherwise; inside running text only the markers are muted.
void appendImageRuns(const StylingContext& context, std::size_t index, const MarkdownToken& token,
                     ImageKind kind, const FoundImage& found, std::vector<AttributeRun>& runs) {
    const QString& text = *context.nsText;
    const MarkdownEditorConfiguration& config = *context.configuration;
    const ImageEmbedStyle& style = config.imageEmbed;
    const std::optional<Range> paragraph = token.soleParagraphRange(text);
    if (!paragraph) {
        appendMarkerColorRuns(token, config.theme, runs);
        return;
    }
    const QSizeF size =
        imageDisplaySize(QSizeF(found.image.width(), found.image.height()), kind == ImageKind::Link,
                         found.requestedWidth, context.layoutWidth, 0, style);
    const Picture picture = makeImagePicture(found.image, size.width(), size.height());
    const double line = lineHeight(context.baseFont);
    runs.push_back({*paragraph, {{AttributeKey::RenderedBlockRange, *paragraph}}});
    ParagraphStyle paragraphStyle;
    paragraphStyle.paragraphSpacingBefore = std::max(style.paragraphSpacing, 0.0);
    if (context.isActive(index)) {
        paragraphStyle.minimumLineHeight = paragraphStyle.maximumLineHeight = line;
        paragraphStyle.paragraphSpacing = style.paragraphSpacing + style.imageGap + size.height();
        runs.push_back({*paragraph, {{AttributeKey::Paragraph, paragraphStyle}}});
        // The picture hangs on the token's first character, the one place the painter draws it from.
        runs.push_back({{token.range.location, 1},
                        {{AttributeKey::LatexRenderedImage, picture},
                         {AttributeKey::LatexImageBounds, ImageBounds{0, 0, size.width(), size.height()}},
                         {AttributeKey::LatexIsBlock, true},
                         {AttributeKey::LatexBlockOffsetY, style.imageGap + line}}});
        appendMarkerColorRuns(token, config.theme, runs);
        return;
    }
    RenderedBlock block;
    block.token = &token;
    block.content = kind == ImageKind::Link
                        ? text.mid(token.range.location, token.range.length)
                        : text.mid(token.contentRange.location, token.contentRange.length);
    block.picture = picture;
    block.paragraphStyle = paragraphStyle;
    block.paragraphRange = *paragraph;
    block.bounds = {0, 0, size.width(), size.height()};
    block.paragraphSpacing = style.paragraphSpacing;
    block.advance = size.width();
    block.lineHeight = size.height();
    if (kind == ImageKind::Link)
        block.markerTexts = {QStringLiteral("!["), QStringLiteral("]"), QStringLiteral("("),
                             QStringLiteral(")")};
    else
        block.markerTexts = {QStringLiteral("![["), QStringLiteral("]]")};
    appendRenderedBlockRuns(block, {context.nsText, context.baseFont, context.latexMarkerFont}, runs);
    if (kind == ImageKind::Link) {
        const qsizetype from = token.markerRanges[2].end(), to = token.markerRanges[3].location;
        const QString target = text.mid(from, to - from);
        runs.push_back({{from, to - from},
                        {{AttributeKey::ForegroundColor, MarkdownASTStyler::kClearColor},
                         {AttributeKey::Font, context.latexMarkerFont},
                         {AttributeKey::Kern, -textWidth(target, context.latexMarkerFont) /
                                                  double(std::max<qsizetype>(target.size(), 1))}}});
    }
}

}  // namespace

std::vector<AttributeRun> imageLinkRuns(const StylingContext& context) {
    std::vector<AttributeRun> runs;
    if (!context.nsText || !context.configuration) return runs;
    const QString& text = *context.nsText;
    const MarkdownEditorConfiguration& config = *context.configuration;
    for (const auto& [index, token] : context.ofPass(context.imageLinkTokens())) {
        if (context.inCode(*token)) continue;
        if (token->markerRanges.size() < 4) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        const qsizetype from = token->markerRanges[2].end(), to = token->markerRanges[3].location;
        if (to <= from) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        std::optional<QImage> image;
        if (config.services.images)
            image = config.services.images->image({text.mid(from, to - from), std::nullopt, std::nullopt});
        if (!image || image->isNull()) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        appendImageRuns(context, index, *token, ImageKind::Link, {*image, std::nullopt}, runs);
    }
    return runs;
}

std::vector<AttributeRun> imageEmbedRuns(const StylingContext& context) {
    std::vector<AttributeRun> runs;
    if (!context.nsText || !context.configuration) return runs;
    const QString& text = *context.nsText;
    const MarkdownEditorConfiguration& config = *context.configuration;
    for (const auto& [index, token] : context.ofPass(context.imageEmbedTokens())) {
        if (context.inCode(*token)) continue;
        QString content = text.mid(token->contentRange.location, token->contentRange.length);
        if (context.wikiLinkIDProvider) {
            if (const std::optional<QString> id = context.wikiLinkIDProvider(token->range);
                id && !id->isEmpty()) {
                runs.push_back({token->contentRange, {{AttributeKey::WikiLinkID, *id}}});
                content += u'|' + *id;
            }
        }
        const std::optional<ImageEmbedReference> reference = ImageEmbedReference::fromContent(content);
        std::optional<QImage> image;
        if (reference && config.services.images)
            image = EmbeddedImageCache::shared().image(*reference, *config.services.images);
        if (!image || image->isNull()) {
            appendMarkerColorRuns(*token, config.theme, runs);
            continue;
        }
        appendImageRuns(context, index, *token, ImageKind::Embed, {*image, reference->requestedWidth}, runs);
    }
    return runs;
}

}  // namespace tessaline::MarkdownStyler
