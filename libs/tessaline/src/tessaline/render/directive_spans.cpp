#include "tessaline/render/directive_spans.hpp"

#include "tessaline/directive_registry.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/render/pictures.hpp"

#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <cmath>

namespace tessaline::MarkdownASTStyler {

namespace {

const QString kDirectivePrefix = QStringLiteral("directive.");
const TextAttributes kSpellingOff{{AttributeKey::SpellingState, std::int64_t{0}}};

struct ImageCache {
    QMutex mutex;
    QCache<QString, Picture> pictures{kDirectiveImageCacheLimit};
};

ImageCache& imageCache() {
    static ImageCache cache;
    return cache;
}

Picture cached(const QString& key) {
    QMutexLocker lock(&imageCache().mutex);
    const Picture* hit = imageCache().pictures.object(key);
    return hit ? *hit : Picture();
}

void store(const QString& key, const Picture& picture) {
    QMutexLocker lock(&imageCache().mutex);
    imageCache().pictures.insert(key, new Picture(picture));
}

QString colorText(const Color& c) {
    return QStringLiteral("%1:%2,%3,%4,%5")
        .arg(int(c.role))
        .arg(c.red)
        .arg(c.green)
        .arg(c.blue)
        .arg(c.alpha, 0, 'g', 17);
}

void add(Runs& runs, Range r, TextAttributes a) {
    if (r.length > 0) runs.push_back({r, std::move(a)});
}

}  // namespace

QString symbolImageKey(const QString& name, const std::optional<Color>& tint, const FontSpec& font) {
    return QStringLiteral("sym|") + name + QLatin1Char('|') + QString::number(font.pointSize, 'g', 17) +
           QLatin1Char('|') + (tint ? colorText(*tint) : QStringLiteral("-"));
}

QString textImageKey(const QString& text, const FontSpec& font) {
    return QStringLiteral("txt|") + text + QLatin1Char('|') + font.family +
           (font.bold ? QStringLiteral("+b") : QString()) + (font.italic ? QStringLiteral("+i") : QString()) +
           (font.weight ? QStringLiteral("+w%1").arg(font.weight) : QString()) + QLatin1Char('|') +
           QString::number(font.pointSize, 'g', 17);
}

// The cache is the process's: the set's fingerprint keeps the pictures of two sets apart.
Picture symbolImage(const QString& name, const std::optional<Color>& tint, const FontSpec& font,
                    const std::shared_ptr<const SymbolProvider>& symbols) {
    if (!symbols) return {};
    const QString key = symbols->fingerprint() + QLatin1Char('/') + symbolImageKey(name, tint, font);
    if (Picture hit = cached(key)) return hit;
    if (name.isEmpty() || !symbols->contains(name)) return {};
    const double side = std::max(font.pointSize, 1.0);
    Picture picture =
        makeDrawnPicture(side, side, [symbols, name, tint, side](QPainter& painter, const QPalette& palette) {
            const QColor colour = tint ? qColor(*tint, palette) : palette.color(QPalette::WindowText);
            symbols->paint(painter, QRectF(0, 0, side, side), name, colour);
        });
    store(key, picture);
    return picture;
}

Picture textImage(const QString& text, const FontSpec& font) {
    if (text.isEmpty()) return {};
    const QString key = textImageKey(text, font);
    if (Picture hit = cached(key)) return hit;
    const QFontMetricsF metrics(qFont(font));
    const double width = metrics.horizontalAdvance(text), height = metrics.height();
    if (!(width > 0 && height > 0)) return {};
    const double ascent = metrics.ascent();
    Picture picture = makeDrawnPicture(std::ceil(width), std::ceil(height),
                                       [text, font, ascent](QPainter& painter, const QPalette& palette) {
                                           painter.setFont(qFont(font));
                                           painter.setPen(palette.color(QPalette::WindowText));
                                           painter.drawText(QPointF(0, ascent), text);
                                       });
    store(key, picture);
    return picture;
}

std::optional<FontSpec> styleDirective(const InlineNode& node, const FontSpec& font, const Ctx& ctx,
                                       Runs& runs) {
    if (!node.extensionID->startsWith(kDirectivePrefix) || !ctx.config) return std::nullopt;
    const QString id = node.extensionID->mid(kDirectivePrefix.size());
    DirectivePtr directive;
    for (const DirectivePtr& d : ctx.config->directiveDefinitions) {
        if (d && d->id() == id) {
            directive = d;
            break;
        }
    }
    if (!directive) return std::nullopt;
    const DirectiveSyntax syntax = directive->syntax();
    DirectiveContext context;
    context.theme = ctx.config->theme;
    context.inheritedFont = font;
    context.isActive = ctx.isActive(node.range);
    context.marker = syntax.marker.value_or(ctx.config->directiveSettings.defaultMarker);

    const Markers& markers = node.markers;
    if (!markers.empty() && node.content.length >= 1) {
        const std::optional<Range> argumentRange = DirectiveRegistry::argumentsRange(markers[0], ctx.ns);
        const DirectiveArguments arguments =
            DirectiveArguments::parse(argumentRange, ctx.ns, syntax.parameters);
        const DirectiveStyle style = directive->style(arguments, context);
        const FontSpec changed =
            style.font.apply(font, [](const QString& family) { return QFontDatabase::hasFamily(family); });
        if (!style.attributes.empty()) add(runs, node.content, style.attributes);
        add(runs, node.content, {{AttributeKey::Font, changed}});
        for (Range m : markers) add(runs, m, kSpellingOff);
        return changed;
    }
    const std::optional<Range> argumentRange = DirectiveRegistry::argumentsRange(node.range, ctx.ns);
    const DirectiveArguments arguments = DirectiveArguments::parse(argumentRange, ctx.ns, syntax.parameters);
    applyPresentation(directive->presentation(arguments, context), node, font, context.isActive, ctx, runs);
    return font;
}

void applyPresentation(const DirectivePresentation& presentation, const InlineNode& node,
                       const FontSpec& font, bool isActive, const Ctx& ctx, Runs& runs) {
    const Range r = node.range;
    add(runs, r, kSpellingOff);
    if (isActive) {
        add(runs, r, {{AttributeKey::ForegroundColor, ctx.config->theme.mutedText}});
        return;
    }
    Picture image;
    double y = 0;
    switch (presentation.tag) {
        case DirectivePresentation::Tag::Literal:
            return;
        case DirectivePresentation::Tag::Image:
            image = presentation.image;
            y = presentation.baselineOffset;
            break;
        case DirectivePresentation::Tag::Text:
            image = textImage(presentation.name, font);
            y = fontMetrics(font).descent;  // minus the (negative) descender
            break;
        case DirectivePresentation::Tag::Symbol:
            image = symbolImage(presentation.name, presentation.tint, font, ctx.config->services.symbols);
            if (image) y = (image->height - fontMetrics(font).xHeight) * 0.5;
            break;
    }
    if (!image || r.length < 1) return;
    const QString first = ctx.ns.mid(r.location, 1);
    add(runs, {r.location, 1},
        {{AttributeKey::LatexRenderedImage, image},
         {AttributeKey::LatexImageBounds, ImageBounds{0, y, image->width, image->height}},
         {AttributeKey::ForegroundColor, kClearColor},
         {AttributeKey::Font, ctx.inlineMarkerFont},
         {AttributeKey::Kern, image->width - textWidth(first, ctx.inlineMarkerFont)}});
    if (r.length == 1) return;
    const QString rest = ctx.ns.mid(r.location + 1, r.length - 1);
    add(runs, {r.location + 1, r.length - 1},
        {{AttributeKey::ForegroundColor, kClearColor},
         {AttributeKey::Font, ctx.inlineMarkerFont},
         {AttributeKey::Kern,
          -textWidth(rest, ctx.inlineMarkerFont) / double(std::max<qsizetype>(rest.size(), 1))}});
}

}  // namespace tessaline::MarkdownASTStyler
