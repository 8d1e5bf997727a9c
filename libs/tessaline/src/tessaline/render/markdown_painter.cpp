#include "tessaline/render/markdown_painter.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/pictures.hpp"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessaline {

namespace {

template <typename T>
const T* valueOf(const TextAttributes& attributes, AttributeKey key) {
    const auto it = attributes.find(key);
    return it == attributes.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

MarkdownPainter::MarkdownPainter(const MarkdownLayout& layout, const AttributeStore& store,
                                 const QString& text, const MarkdownEditorConfiguration& configuration,
                                 FontSpec baseFont)
    : layout_(layout),
      store_(store),
      text_(text),
      config_(configuration),
      baseFont_(std::move(baseFont)),
      containerWidth_(layout.width()) {}

bool MarkdownPainter::isCodeBlockBackground(const Color& color) const {
    const auto& highlighter = config_.services.syntaxHighlighter;
    const Color reference =
        highlighter ? highlighter->backgroundColor() : SyntaxHighlighter().backgroundColor();
    const QColor a = qColor(color, layout_.palette()), b = qColor(reference, layout_.palette());
    return std::abs(a.redF() - b.redF()) < 0.03 && std::abs(a.greenF() - b.greenF()) < 0.03 &&
           std::abs(a.blueF() - b.blueF()) < 0.03;
}

void MarkdownPainter::paint(QPainter& painter, QPointF origin, const QRectF& clip) const {
    layout_.layOutBand(clip.top(), clip.bottom());
    // A paragraph's room runs from the spacing before it to the spacing after it; the rooms follow one
    // another.
    const double clipTop = clip.top();
    auto i = layout_.partitionPoint([clipTop](double top, const MarkdownLayout::Paragraph& p) {
        return top + p.height + p.style.paragraphSpacing < clipTop;
    });
    // One above may still draw into the clip: a picture taller than its room.
    while (i > 0 && drawnBand(i - 1).second >= clip.top()) --i;
    for (const std::size_t count = layout_.paragraphCount(); i < count; ++i) {
        const auto& p = layout_.placed(i);
        if (p.top - p.style.paragraphSpacingBefore > clip.bottom()) break;
        const auto [top, bottom] = drawnBand(i);
        if (bottom < clip.top() || top > clip.bottom()) continue;
        paintParagraph(painter, origin, i);
    }
    paintMisspellings(painter, origin, clip);
}

std::optional<QRectF> MarkdownPainter::pictureTarget(const AttributeRun& run, QPointF origin) const {
    const auto* picture = valueOf<Picture>(run.attributes, AttributeKey::LatexRenderedImage);
    if (!picture || !*picture || run.attributes.count(AttributeKey::ScrollableBlockNaturalWidth))
        return std::nullopt;
    const auto at = layout_.characterLocation(run.range.location);
    if (!at) return std::nullopt;
    ImageBounds bounds{0, 0, (*picture)->width, (*picture)->height};
    if (const auto* b = valueOf<ImageBounds>(run.attributes, AttributeKey::LatexImageBounds)) bounds = *b;
    const double x = origin.x() + at->x;
    const auto* block = valueOf<bool>(run.attributes, AttributeKey::LatexIsBlock);
    if (!(block && *block))
        return QRectF(x, origin.y() + at->baseline + bounds.y - bounds.height, bounds.width, bounds.height);
    const auto firstLine = layout_.lineBounds(run.range.location);
    const auto lastLine = layout_.lineBounds(std::max(run.range.location, run.range.end() - 1));
    if (!firstLine) return std::nullopt;
    const QRectF l = lastLine ? *lastLine : *firstLine;
    const auto* offset = valueOf<double>(run.attributes, AttributeKey::LatexBlockOffsetY);
    const double top = offset ? *offset + l.bottom() - firstLine->height()
                              : firstLine->top() + (firstLine->height() - bounds.height) * 0.5;
    return QRectF(x, origin.y() + top, bounds.width, bounds.height);
}

std::pair<double, double> MarkdownPainter::drawnBand(std::size_t index) const {
    const MarkdownLayout::Paragraph& p = layout_.paragraph(index);
    double top = p.top, bottom = p.top + p.height;
    const Range range = p.range;
    if (range.length <= 0 || range.end() > store_.length()) return {top, bottom};
    const auto* bg = valueOf<Color>(store_.attributesAt(range.location), AttributeKey::BackgroundColor);
    if (bg && isCodeBlockBackground(*bg)) {
        top = std::floor(p.top - p.style.paragraphSpacingBefore);
        bottom = std::ceil(p.top + p.height + p.style.paragraphSpacing);
    }
    for (const AttributeRun& run : store_.runs(range)) {
        if (const auto target = pictureTarget(run, {0, 0})) {
            top = std::min(top, target->top());
            bottom = std::max(bottom, target->bottom());
        }
    }
    return {top, bottom};
}

void MarkdownPainter::setMisspellings(std::vector<Range> misspellings) {
    std::sort(misspellings.begin(), misspellings.end(),
              [](Range a, Range b) { return a.location < b.location; });
    misspellings_ = std::move(misspellings);
}

void MarkdownPainter::paintMisspellings(QPainter& painter, QPointF origin, const QRectF& clip) const {
    if (misspellings_.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(220, 40, 40), 1));
    // Only the words of the lines in the clip, found by halving (the words are in text order).
    const Range shown = layout_.textRangeIn(clip.top(), clip.bottom());
    const auto from = std::lower_bound(misspellings_.begin(), misspellings_.end(), shown.location,
                                       [](Range word, qsizetype at) { return word.end() <= at; });
    const std::pair<double, double> band{clip.top(), clip.bottom()};
    for (auto word = from; word != misspellings_.end() && word->location <= shown.end(); ++word) {
        for (const QRectF& r : layout_.runRects(*word, band)) {
            if (r.bottom() < clip.top() || r.top() > clip.bottom() || r.width() < 1) continue;
            // A wave of 2 pt amplitude along the line's bottom.
            QPainterPath wave;
            const double y = origin.y() + r.bottom() - 2, x0 = origin.x() + r.left(),
                         x1 = origin.x() + r.right();
            wave.moveTo(x0, y);
            for (double x = x0; x < x1; x += 2)
                wave.lineTo(std::min(x + 2, x1), y + ((int((x - x0) / 2) % 2) ? -1 : 1));
            painter.drawPath(wave);
        }
    }
    painter.restore();
}

void MarkdownPainter::paintParagraph(QPainter& painter, QPointF origin, std::size_t index) const {
    const MarkdownLayout::Paragraph& p = layout_.paragraph(index);
    const QPalette& palette = layout_.palette();
    const MarkdownEditorTheme& theme = config_.theme;
    const Range range = p.range;
    const bool hasRange = range.length > 0 && range.end() <= store_.length();
    const double x0 = origin.x(), y0 = origin.y() + p.top;
    const double width = containerWidth_ > 0 ? containerWidth_ : layout_.width();
    const std::vector<AttributeRun> runs = hasRange ? store_.runs(range) : std::vector<AttributeRun>{};
    auto lineTop = [&](int n) { return y0 + p.lineTops[std::size_t(n)]; };
    auto lineHeight = [&](int n) { return p.lineHeights[std::size_t(n)]; };
    auto lineAttributes = [&](int n) -> const TextAttributes& {
        return store_.attributesAt(range.location + p.layout->lineAt(n).textStart());
    };
    auto location = [&](qsizetype at) -> std::optional<CharacterLocation> {
        auto l = layout_.characterLocation(at);
        if (l) l->x += x0, l->baseline += origin.y();
        return l;
    };
    auto shiftedRects = [&](Range r) {
        std::vector<QRectF> out = layout_.runRects(r);
        for (QRectF& rect : out) rect.translate(x0, origin.y());
        return out;
    };

    // Code band: the whole column behind a code paragraph, with holes where the selection shows through.
    if (hasRange) {
        const auto* bg = valueOf<Color>(store_.attributesAt(range.location), AttributeKey::BackgroundColor);
        if (bg && isCodeBlockBackground(*bg)) {
            // The band takes the paragraph's spacing too, so consecutive code lines form one band.
            const double top = std::floor(y0 - p.style.paragraphSpacingBefore);
            const double bottom = std::ceil(y0 + p.height + p.style.paragraphSpacing);
            const QRectF band(x0, top, width, bottom - top);
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addRect(band);
            for (Range selection : selections_) {
                const Range inside = intersection(selection, p.withTerminator());
                for (const QRectF& segment : shiftedRects(inside)) {
                    path.addRect(QRectF(segment.left(), band.top(), segment.width(), band.height()) & band);
                }
            }
            painter.fillPath(path, qColor(*bg, palette));
        }
    }
    // Background fills.
    for (const AttributeRun& run : runs) {
        if (const auto* c = valueOf<Color>(run.attributes, AttributeKey::MarkdownBlockBackground)) {
            for (const QRectF& rect : shiftedRects(run.range)) painter.fillRect(rect, qColor(*c, palette));
        }
    }
    // Formula pictures.
    for (const AttributeRun& run : runs) {
        if (const auto target = pictureTarget(run, {x0, origin.y()}))
            drawPicture(painter, *valueOf<Picture>(run.attributes, AttributeKey::LatexRenderedImage), *target,
                        palette);
    }
    // Text, with the selection beneath it.
    QList<QTextLayout::FormatRange> selectionFormats;
    for (Range selection : selections_) {
        const Range inside = intersection(selection, p.withTerminator());
        if (inside.length <= 0) continue;
        QTextCharFormat format;
        format.setBackground(palette.color(QPalette::Highlight));
        selectionFormats.append({int(inside.location - range.location), int(inside.length), format});
    }
    // Selected text on an opaque fill keeps its own colours, the fill covering the highlight there: the text
    // is drawn twice, with the selection outside those rectangles and without it inside them.
    QPainterPath opaque;
    if (!selectionFormats.isEmpty()) {
        for (const AttributeRun& run : runs) {
            const auto* c = valueOf<Color>(run.attributes, AttributeKey::MarkdownBlockBackground);
            if (!c || qColor(*c, palette).alphaF() < 1) continue;
            for (Range selection : selections_) {
                if (intersection(selection, range).length < 1) continue;
                const Range overlap = intersection(run.range, selection);
                if (overlap.length < 1) continue;
                for (const QRectF& rect : shiftedRects(overlap)) opaque.addRect(rect);
            }
        }
    }
    if (opaque.isEmpty()) {
        p.layout->draw(&painter, QPointF(x0, y0), selectionFormats);
    } else {
        QPainterPath rest;
        rest.addRect(painter.hasClipping()
                         ? painter.clipBoundingRect()
                         : QRectF(painter.window()).united(p.layout->boundingRect().translated(x0, y0)));
        rest = rest.subtracted(opaque);
        painter.save();
        painter.setClipPath(rest, Qt::IntersectClip);
        p.layout->draw(&painter, QPointF(x0, y0), selectionFormats);
        painter.restore();
        painter.save();
        painter.setClipPath(opaque, Qt::IntersectClip);
        p.layout->draw(&painter, QPointF(x0, y0));
        painter.restore();
    }
    if (!hasRange) return;

    // Task boxes.
    for (const AttributeRun& run : runs) {
        const auto it = run.attributes.find(AttributeKey::TaskCheckbox);
        if (it == run.attributes.end()) continue;
        if (run.range.location > range.location &&
            store_.attributesAt(run.range.location - 1).count(AttributeKey::TaskCheckbox)) {
            continue;  // the same box, split by another attribute
        }
        const auto at = location(run.range.location);
        if (!at) continue;
        const bool checked = std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
        const double side = MarkdownASTStyler::taskCheckboxSide(baseFont_);
        const FontMetricsSpec m = fontMetrics(baseFont_);
        const double x = std::round(at->x - side - 2);
        const double y = std::round((m.descent - m.ascent) * 0.5 + at->baseline - side * 0.5);
        QRectF box(x, y, side, side);
        if (box.isEmpty()) continue;
        const double inset = std::max(side * 0.01, 0.0);
        box.adjust(inset, inset, -inset, -inset);
        // The configured symbol, else the default one of its state; a set with neither draws no box.
        const SymbolProvider* symbols = config_.services.symbols.get();
        const TaskCheckboxStyle defaults;
        QString name =
            checked ? config_.taskCheckbox.checkedSymbolName : config_.taskCheckbox.uncheckedSymbolName;
        if (symbols && !symbols->contains(name))
            name = checked ? defaults.checkedSymbolName : defaults.uncheckedSymbolName;
        if (!symbols || !symbols->contains(name)) continue;
        symbols->paint(painter, box, name, qColor(checked ? theme.bodyText : theme.mutedText, palette));
    }
    // Bullets and ordered-list numbers.
    for (const AttributeRun& run : runs) {
        const auto* bullet = valueOf<bool>(run.attributes, AttributeKey::BulletListMarker);
        const auto* number = valueOf<QString>(run.attributes, AttributeKey::OrderedListMarker);
        if (!(bullet && *bullet) && !number) continue;
        const auto at = location(run.range.location);
        if (!at) continue;
        if (number) {
            painter.setFont(qFont(baseFont_));
            painter.setPen(qColor(theme.bodyText, palette));
            painter.drawText(QPointF(at->x, at->baseline), *number);
            continue;
        }
        const auto* spec = valueOf<FontSpec>(run.attributes, AttributeKey::Font);
        const FontSpec font = spec ? *spec : baseFont_;
        const bool selected = std::any_of(selections_.begin(), selections_.end(), [&](Range s) {
            return s.length > 0 && intersection(s, run.range).length > 0;
        });
        const QString source = text_.mid(run.range.location, run.range.length);
        const auto* glyph = valueOf<QString>(run.attributes, AttributeKey::BulletListGlyph);
        const QString shown = selected ? source : (glyph ? *glyph : QStringLiteral("\u2022"));
        const Color colour = selected ? theme.bodyText : theme.listBullet.value_or(theme.bodyText);
        const double dx = std::max((textWidth(source, font) - textWidth(shown, font)) * 0.5, 0.0);
        painter.setFont(qFont(font));
        painter.setPen(qColor(colour, palette));
        painter.drawText(QPointF(at->x + dx, at->baseline), shown);
    }
    // Heading markers in the leading margin.
    if (config_.headings.markerPlacement == HeadingStyle::MarkerPlacement::LeadingMargin) {
        for (const AttributeRun& run : runs) {
            const auto* marker = valueOf<QString>(run.attributes, AttributeKey::HeadingMarginMarker);
            const auto* font = valueOf<FontSpec>(run.attributes, AttributeKey::HeadingMarginMarkerFont);
            if (!marker || marker->isEmpty() || !font) continue;
            if (run.range.location > range.location &&
                store_.attributesAt(run.range.location - 1).count(AttributeKey::HeadingMarginMarker)) {
                continue;
            }
            const auto at = location(run.range.location);
            if (!at) continue;
            const double x = at->x - config_.headings.marginMarkerGap - textWidth(*marker, *font);
            painter.setFont(qFont(*font));
            painter.setPen(qColor(theme.headingMarker, palette));
            painter.drawText(QPointF(x, at->baseline), *marker);
        }
    }
    // Thematic breaks and quote bars, line by line.
    for (int n = 0; n < p.layout->lineCount(); ++n) {
        const TextAttributes& a = lineAttributes(n);
        const auto* isBreak = valueOf<bool>(a, AttributeKey::ThematicBreak);
        if (isBreak && *isBreak) {
            const double centreY = lineTop(n) + lineHeight(n) * 0.5;
            const auto* mark = valueOf<QString>(a, AttributeKey::ThematicBreakMark);
            if (mark && !mark->isEmpty()) {
                FontSpec font = baseFont_;
                if (const auto* scale = valueOf<double>(a, AttributeKey::ThematicBreakMarkScale);
                    scale && *scale != 1) {
                    font.pointSize *= *scale;
                }
                const QFontMetricsF fm(qFont(font));
                const QRectF ink = fm.tightBoundingRect(*mark);
                painter.setFont(qFont(font));
                painter.setPen(qColor(theme.mutedText, palette));
                if (ink.height() <= 0) {
                    painter.drawText(QPointF(x0 + (width - fm.horizontalAdvance(*mark)) * 0.5,
                                             centreY - fm.height() * 0.5 + fm.ascent()),
                                     *mark);
                } else {
                    painter.drawText(QPointF(x0 + width * 0.5 - ink.center().x(), centreY - ink.center().y()),
                                     *mark);
                }
            } else {
                painter.fillRect(
                    QRectF(x0, centreY - 0.5, width, 1),
                    qColor(theme.strikethroughColor.withAlpha(theme.strikethroughColor.alpha * 0.4),
                           palette));
            }
        }
        if (const auto* level = valueOf<std::int64_t>(a, AttributeKey::BlockquoteLevel);
            level && *level > 0) {
            const QColor bar = qColor(theme.mutedText.withAlpha(theme.mutedText.alpha * 0.5), palette);
            for (std::int64_t j = 0; j < *level; ++j) {
                painter.fillRect(QRectF(x0 + double(j) * 18 + 4.5, lineTop(n), 3, lineHeight(n)), bar);
            }
        }
    }
}

}  // namespace tessaline
