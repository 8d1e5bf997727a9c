#include "tessaline/render/markdown_layout.hpp"

#include "tessaline/render/fonts.hpp"

#include <QTextCharFormat>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tessaline {

namespace {

bool isParagraphBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2029);
}

template <typename T>
const T* valueOf(const TextAttributes& attributes, AttributeKey key) {
    const auto it = attributes.find(key);
    return it == attributes.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

QTextCharFormat characterFormat(const TextAttributes& attributes, const QPalette& palette) {
    QTextCharFormat format;
    QFont font = qFont(FontSpec{});
    if (const auto* spec = valueOf<FontSpec>(attributes, AttributeKey::Font)) font = qFont(*spec);
    if (const auto* kern = valueOf<double>(attributes, AttributeKey::Kern)) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, *kern);
    }
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (const auto* c = valueOf<Color>(attributes, AttributeKey::ForegroundColor)) {
        format.setForeground(qColor(*c, palette));
    }
    if (const auto* c = valueOf<Color>(attributes, AttributeKey::BackgroundColor)) {
        format.setBackground(qColor(*c, palette));
    }
    if (const auto* u = valueOf<std::int64_t>(attributes, AttributeKey::UnderlineStyle); u && *u != 0) {
        format.setFontUnderline(true);
    }
    if (const auto* s = valueOf<std::int64_t>(attributes, AttributeKey::StrikethroughStyle); s && *s != 0) {
        format.setFontStrikeOut(true);
    }
    return format;
}

namespace {

// The room a paragraph leaves free at the trailing edge.
double tailOf(const ParagraphStyle& style) {
    return style.tailIndent < 0 ? -style.tailIndent : 0;
}

}  // namespace

MarkdownLayout::MarkdownLayout(const QString* text, const AttributeStore* store)
    : text_(text), store_(store) {}

void MarkdownLayout::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    // Formats and shaping stay; only the line breaks follow the width, and a paragraph of one line that
    // fitted its old width whole (trailing blanks too, which a line clamps to its width) and fits the new
    // one keeps its line.
    for (Paragraph& p : paragraphs_) {
        if (p.lineHeights.size() == 1 && p.layout->lineCount() == 1) {
            const QTextLine line = p.layout->lineAt(0);
            const double available = std::max(width_ - p.style.firstLineHeadIndent - tailOf(p.style), 1.0);
            if (p.layout->maximumWidth() <= std::min(available, line.width())) continue;
        }
        wrap(p);
    }
    place();
}

std::vector<std::pair<Range, qsizetype>> MarkdownLayout::split(Range range) const {
    std::vector<std::pair<Range, qsizetype>> out;
    const QString& t = *text_;
    qsizetype s = range.location;
    for (qsizetype i = range.location; i < range.end(); ++i) {
        if (!isParagraphBreak(t[i])) continue;
        const qsizetype term = (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ? 2 : 1;
        out.push_back({{s, i - s}, term});
        i += term - 1;
        s = i + 1;
    }
    if (s < range.end() || range.end() == t.size()) out.push_back({{s, range.end() - s}, 0});
    return out;
}

MarkdownLayout::Paragraph MarkdownLayout::makeParagraph(Range range, qsizetype terminator) const {
    Paragraph p;
    p.range = range;
    p.terminator = terminator;
    p.layout = std::make_unique<QTextLayout>(text_->mid(range.location, range.length));
    p.layout->setCacheEnabled(true);
    layOut(p);
    return p;
}

void MarkdownLayout::layOut(Paragraph& p) const {
    const qsizetype at = std::min(p.range.location, std::max<qsizetype>(store_->length() - 1, 0));
    const TextAttributes& first = store_->attributesAt(p.range.length > 0 ? p.range.location : at);
    p.style = {};
    const bool extra =
        extraLine_ && p.range.length == 0 && p.range.location > 0 && p.range.location == text_->size();
    if (extra) {
        p.style = extraLine_->style;
        p.layout->setFont(qFont(extraLine_->font));
    } else {
        if (const auto* style = valueOf<ParagraphStyle>(first, AttributeKey::Paragraph)) p.style = *style;
        const FontSpec* baseSpec = valueOf<FontSpec>(first, AttributeKey::Font);
        p.layout->setFont(qFont(baseSpec ? *baseSpec : FontSpec{}));
    }

    const Color* firstBackground = valueOf<Color>(first, AttributeKey::BackgroundColor);
    const bool onBand = codeBand_ && firstBackground && *firstBackground == *codeBand_;
    if (formatsGeneration_ != store_->generation()) {
        formats_.clear();
        formatsGeneration_ = store_->generation();
    }
    QList<QTextLayout::FormatRange> formats;
    store_->forEachRun(p.range, [&](Range run, std::uint32_t id, const TextAttributes& attributes) {
        auto it = formats_.find(id);
        if (it == formats_.end()) it = formats_.emplace(id, characterFormat(attributes, palette_)).first;
        QTextCharFormat format = it->second;
        if (onBand) format.clearBackground();
        formats.append({int(run.location - p.range.location), int(run.length), format});
    });
    p.layout->setFormats(formats);

    QTextOption option;
    option.setWrapMode(p.style.wrapsByCharacter ? QTextOption::WrapAnywhere
                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (p.style.tabStopCount > 0 && p.style.tabStopInterval > 0) {
        QList<QTextOption::Tab> tabs;
        for (int i = 1; i <= p.style.tabStopCount; ++i)
            tabs.append(QTextOption::Tab(p.style.tabStopInterval * i, QTextOption::LeftTab));
        option.setTabs(tabs);
    } else if (p.style.defaultTabInterval > 0) {
        option.setTabStopDistance(p.style.defaultTabInterval);
    }
    p.layout->setTextOption(option);
    wrap(p);
}

void MarkdownLayout::wrap(Paragraph& p) const {
    p.lineTops.clear();
    p.lineHeights.clear();
    const double tail = tailOf(p.style);
    double y = 0;
    p.layout->beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = p.layout->createLine();
        if (!line.isValid()) break;
        const double indent = i == 0 ? p.style.firstLineHeadIndent : p.style.headIndent;
        line.setLineWidth(std::max(width_ - indent - tail, 1.0));
        const double natural = line.height();
        double h = std::max(natural, p.style.minimumLineHeight);
        if (p.style.maximumLineHeight > 0) h = std::min(h, p.style.maximumLineHeight);
        h = std::max(h, 1.0);  // a line of hidden source is still one pixel, so the caret has somewhere to go
        // Extra height goes above the glyphs; a clamped line keeps its descent at the line's bottom.
        line.setPosition(QPointF(indent, y + h - natural));
        p.lineTops.push_back(y);
        p.lineHeights.push_back(h);
        y += h;
    }
    p.layout->endLayout();
    p.height = y;
}

void MarkdownLayout::place() {
    double y = 0;
    for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
        Paragraph& p = paragraphs_[i];
        if (i > 0) y += paragraphs_[i - 1].style.paragraphSpacing + p.style.paragraphSpacingBefore;
        p.top = y;
        y += p.height;
    }
}

void MarkdownLayout::relayout() {
    paragraphs_.clear();
    for (const auto& [range, term] : split({0, text_->size()}))
        paragraphs_.push_back(makeParagraph(range, term));
    place();
}

void MarkdownLayout::textEdited(qsizetype start, qsizetype oldLength, qsizetype newLength) {
    if (paragraphs_.empty()) return relayout();
    const qsizetype delta = newLength - oldLength;
    // The old paragraphs the edit touches, with their neighbours' breaks.
    std::size_t a = paragraphAt(start);
    std::size_t b = paragraphAt(start + oldLength);
    if (b + 1 < paragraphs_.size()) ++b;
    if (a > 0) --a;
    const qsizetype from = paragraphs_[a].range.location;
    const qsizetype oldEnd = paragraphs_[b].withTerminator().end();
    const qsizetype newEnd = std::clamp<qsizetype>(oldEnd + delta, from, text_->size());
    const auto pieces = split({from, newEnd - from});
    // The window must end at a break or at the text's end; anything else means the edit was misreported.
    if (pieces.empty() || (pieces.back().second == 0 && pieces.back().first.end() != text_->size())) {
        return relayout();
    }
    std::vector<Paragraph> fresh;
    for (const auto& [range, term] : pieces) fresh.push_back(makeParagraph(range, term));
    for (std::size_t i = b + 1; i < paragraphs_.size(); ++i) paragraphs_[i].range.location += delta;
    paragraphs_.erase(paragraphs_.begin() + static_cast<std::ptrdiff_t>(a),
                      paragraphs_.begin() + static_cast<std::ptrdiff_t>(b + 1));
    paragraphs_.insert(paragraphs_.begin() + static_cast<std::ptrdiff_t>(a),
                       std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    place();
}

void MarkdownLayout::restyled(Range range) {
    if (paragraphs_.empty()) return;
    const std::size_t a = paragraphAt(range.location), b = paragraphAt(range.end());
    for (std::size_t i = a; i <= b && i < paragraphs_.size(); ++i) layOut(paragraphs_[i]);
    place();
}

double MarkdownLayout::height() const {
    return paragraphs_.empty() ? 0 : paragraphs_.back().top + paragraphs_.back().height;
}

std::size_t MarkdownLayout::paragraphAt(qsizetype position) const {
    const auto it =
        std::upper_bound(paragraphs_.begin(), paragraphs_.end(), position,
                         [](qsizetype pos, const Paragraph& p) { return pos < p.range.location; });
    return it == paragraphs_.begin() ? 0 : static_cast<std::size_t>(it - paragraphs_.begin()) - 1;
}

std::optional<CharacterLocation> MarkdownLayout::characterLocation(qsizetype position) const {
    if (paragraphs_.empty() || position < 0 || position > text_->size()) return std::nullopt;
    const Paragraph& p = paragraphs_[paragraphAt(position)];
    const int rel = int(position - p.range.location);
    if (rel > p.range.length) return std::nullopt;
    const QTextLine line = p.layout->lineForTextPosition(rel);
    if (!line.isValid()) return std::nullopt;
    const double x = line.cursorToX(rel);
    return CharacterLocation{x, p.top + line.y() + line.ascent(),
                             p.lineHeights[std::size_t(line.lineNumber())]};
}

std::optional<QRectF> MarkdownLayout::lineBounds(qsizetype position) const {
    if (paragraphs_.empty()) return std::nullopt;
    const Paragraph& p = paragraphs_[paragraphAt(position)];
    const QTextLine line = p.layout->lineForTextPosition(int(position - p.range.location));
    if (!line.isValid()) return std::nullopt;
    const auto n = std::size_t(line.lineNumber());
    return QRectF(line.x(), p.top + p.lineTops[n], line.naturalTextWidth(), p.lineHeights[n]);
}

namespace {

// The line holding a paragraph-relative position, found by halving (lines are in text order).
int lineIndexAt(const QTextLayout& layout, qsizetype relative) {
    int lo = 0, hi = layout.lineCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (layout.lineAt(mid).textStart() <= relative)
            lo = mid;
        else
            hi = mid - 1;
    }
    return std::max(lo, 0);
}

}  // namespace

std::vector<QRectF> MarkdownLayout::runRects(Range range,
                                             std::optional<std::pair<double, double>> band) const {
    std::vector<QRectF> out;
    if (paragraphs_.empty() || range.length <= 0) return out;
    for (std::size_t i = paragraphAt(range.location); i < paragraphs_.size(); ++i) {
        const Paragraph& p = paragraphs_[i];
        if (p.range.location >= range.end()) break;
        if (band && p.top > band->second) break;
        if (band && p.top + p.height < band->first) continue;
        const int lines = p.layout->lineCount();
        int n = lineIndexAt(*p.layout, std::max<qsizetype>(range.location - p.range.location, 0));
        if (band) {
            // Lines above the band are skipped by halving too: a long paragraph has many.
            const auto first = std::lower_bound(p.lineTops.begin(), p.lineTops.end(), band->first - p.top);
            const int byTop = std::max(int(first - p.lineTops.begin()) - 1, 0);
            n = std::max(n, byTop);
        }
        for (; n < lines; ++n) {
            const QTextLine line = p.layout->lineAt(n);
            const Range lineRange{p.range.location + line.textStart(), line.textLength()};
            if (lineRange.location >= range.end()) break;
            const double top = p.top + p.lineTops[std::size_t(n)];
            if (band && top > band->second) break;
            const Range hit = intersection(lineRange, range);
            if (hit.length <= 0) continue;
            const double x0 = line.cursorToX(int(hit.location - p.range.location));
            const double x1 = hit.end() < lineRange.end() ? line.cursorToX(int(hit.end() - p.range.location))
                                                          : line.x() + line.naturalTextWidth();
            if (x0 < x1) out.emplace_back(x0, top, x1 - x0, p.lineHeights[std::size_t(n)]);
        }
    }
    return out;
}

Range MarkdownLayout::textRangeIn(double top, double bottom) const {
    if (paragraphs_.empty() || bottom < top) return {0, 0};
    auto below = [](const Paragraph& p, double y) { return p.top + p.height < y; };
    const auto first = std::lower_bound(paragraphs_.begin(), paragraphs_.end(), top, below);
    if (first == paragraphs_.end()) return {text_->size(), 0};
    const auto last = std::upper_bound(first, paragraphs_.end(), bottom,
                                       [](double y, const Paragraph& p) { return y < p.top; });
    auto lineStart = [](const Paragraph& p, double y) {
        const auto at = std::upper_bound(p.lineTops.begin(), p.lineTops.end(), y - p.top);
        const int n = std::max(int(at - p.lineTops.begin()) - 1, 0);
        return n < p.layout->lineCount() ? p.range.location + p.layout->lineAt(n).textStart()
                                         : p.range.location;
    };
    const qsizetype start = lineStart(*first, top);
    if (last == first) return {start, 0};
    const Paragraph& end = *(last - 1);
    const auto at = std::upper_bound(end.lineTops.begin(), end.lineTops.end(), bottom - end.top);
    const int n = int(at - end.lineTops.begin());
    const qsizetype stop = n < end.layout->lineCount()
                               ? end.range.location + end.layout->lineAt(n).textStart()
                               : end.withTerminator().end();
    return {start, std::max<qsizetype>(stop - start, 0)};
}

QRectF MarkdownLayout::caretRect(qsizetype position) const {
    if (paragraphs_.empty()) return {0, 0, 1, 16};
    const Paragraph& p = paragraphs_[paragraphAt(std::clamp<qsizetype>(position, 0, text_->size()))];
    const int rel = int(std::clamp<qsizetype>(position - p.range.location, 0, p.range.length));
    QTextLine line = p.layout->lineForTextPosition(rel);
    if (!line.isValid()) line = p.layout->lineAt(std::max(p.layout->lineCount() - 1, 0));
    if (!line.isValid()) return {0, p.top, 1, std::max(p.height, 1.0)};
    const auto n = std::size_t(line.lineNumber());
    return {line.cursorToX(rel), p.top + p.lineTops[n], 1, p.lineHeights[n]};
}

qsizetype MarkdownLayout::hitTest(QPointF point) const {
    if (paragraphs_.empty()) return 0;
    std::size_t i = 0;
    while (i + 1 < paragraphs_.size() && point.y() >= paragraphs_[i + 1].top) ++i;
    const Paragraph& p = paragraphs_[i];
    int n = 0;
    while (n + 1 < p.layout->lineCount() && point.y() - p.top >= p.lineTops[std::size_t(n + 1)]) ++n;
    const QTextLine line = p.layout->lineAt(n);
    if (!line.isValid()) return p.range.location;
    return p.range.location + line.xToCursor(point.x());
}

}  // namespace tessaline
