#include "tessaline/render/markdown_layout.hpp"

#include "tessaline/render/fonts.hpp"

#include <QElapsedTimer>
#include <QFontMetricsF>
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

QTextCharFormat characterFormat(const TextAttributes& attributes, const QPalette& palette,
                                const Color& linkColor) {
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
    if (const auto* link = valueOf<QString>(attributes, AttributeKey::Link); link && !link->isEmpty()) {
        format.setForeground(qColor(linkColor, palette));
        format.setFontUnderline(true);
    }
    return format;
}

namespace {

// The room a paragraph leaves free at the trailing edge.
double tailOf(const ParagraphStyle& style) {
    return style.tailIndent < 0 ? -style.tailIndent : 0;
}

// Text up to this many units is laid out at once; beyond it, paragraphs wait until they are asked for.
constexpr qsizetype kPromptUnits = 64 * 1024;

// A paragraph longer than this is laid out and painted in segments of about kSegmentUnits: the line breaker's
// cost grows faster than a paragraph's length (with the square of it in a word without a break), and a
// segment is what one slice, one edit and one paint touch.
constexpr qsizetype kLongParagraphUnits = 16 * 1024;
constexpr qsizetype kSegmentUnits = 8 * 1024;

bool isBlankUnit(QChar c) {
    return c == u' ' || c == u'\t';
}

// Where the segment from `start` ends, before `end`: after the last blank in its second half, so the segment
// ends as a wrapped line would; in a word without one, at a character's edge (never inside a surrogate
// pair, before a combining mark or after a joiner).
qsizetype segmentEnd(const QString& t, qsizetype start, qsizetype end) {
    const qsizetype limit = std::min(start + kSegmentUnits, end);
    for (qsizetype j = limit; j > start + kSegmentUnits / 2; --j)
        if (isBlankUnit(t[j - 1]) && !isBlankUnit(t[j])) return j;
    qsizetype cut = limit;
    while (cut > start + 1 && (t[cut].isLowSurrogate() || t[cut].isMark() || t[cut - 1] == QChar(0x200D)))
        --cut;
    return cut;
}

// The average advance of a font, for estimated heights. A note estimates with a few fonts in turn (body,
// headings, code), so the last few asked are kept: making font metrics costs far more than an estimate.
double averageAdvance(const FontSpec& spec) {
    struct Known {
        FontSpec spec;
        double advance;
    };
    constexpr std::size_t kKept = 16;
    thread_local std::vector<Known> known;
    for (const Known& k : known)
        if (k.spec == spec) return k.advance;
    if (known.size() >= kKept) known.erase(known.begin());
    known.push_back({spec, std::max(QFontMetricsF(qFont(spec)).averageCharWidth(), 1.0)});
    return known.back().advance;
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
        if (p.pending) {
            estimate(p);
            continue;
        }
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
    // A paragraph, or the part of one that the range holds, past kLongParagraphUnits goes in segments.
    auto add = [&](qsizetype start, qsizetype end, qsizetype term) {
        if (end - start > kLongParagraphUnits) {
            for (qsizetype cut; end - start > kSegmentUnits; start = cut) {
                cut = segmentEnd(t, start, end);
                out.push_back({{start, cut - start}, 0});
            }
        }
        out.push_back({{start, end - start}, term});
    };
    qsizetype s = range.location;
    for (qsizetype i = range.location; i < range.end(); ++i) {
        if (!isParagraphBreak(t[i])) continue;
        const qsizetype term = (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ? 2 : 1;
        add(s, i, term);
        i += term - 1;
        s = i + 1;
    }
    if (s < range.end() || range.end() == t.size()) add(s, range.end(), 0);
    return out;
}

bool MarkdownLayout::isContinuation(const Paragraph& p) const {
    return p.range.location > 0 && p.range.location <= text_->size() &&
           !isParagraphBreak((*text_)[p.range.location - 1]);
}

bool MarkdownLayout::continues(const Paragraph& p) const {
    return p.terminator == 0 && p.range.end() < text_->size();
}

void MarkdownLayout::joinSegments(Paragraph& p) const {
    // A segment goes on the line below the segment before it, as a wrapped line does.
    if (isContinuation(p)) {
        p.style.firstLineHeadIndent = p.style.headIndent;
        p.style.paragraphSpacingBefore = 0;
    }
    if (continues(p)) p.style.paragraphSpacing = 0;
}

Range MarkdownLayout::sourceParagraph(qsizetype position) const {
    if (paragraphs_.empty()) return {0, 0};
    std::size_t first = paragraphAt(position), last = first;
    while (first > 0 && isContinuation(paragraphs_[first])) --first;
    while (last + 1 < paragraphs_.size() && continues(paragraphs_[last])) ++last;
    const qsizetype from = paragraphs_[first].range.location;
    return {from, paragraphs_[last].withTerminator().end() - from};
}

MarkdownLayout::Paragraph MarkdownLayout::unshapedParagraph(Range range, qsizetype terminator) const {
    Paragraph p;
    p.range = range;
    p.terminator = terminator;
    p.pending = true;
    return p;
}

MarkdownLayout::Paragraph MarkdownLayout::makeParagraph(Range range, qsizetype terminator) const {
    Paragraph p = unshapedParagraph(range, terminator);
    layOut(p);
    return p;
}

void MarkdownLayout::layOut(Paragraph& p) const {
    p.pending = false;
    if (!p.layout) {
        p.layout = std::make_unique<QTextLayout>(text_->mid(p.range.location, p.range.length));
        p.layout->setCacheEnabled(true);
    }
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
        joinSegments(p);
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
        if (it == formats_.end())
            it = formats_.emplace(id, characterFormat(attributes, palette_, linkColor_)).first;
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

void MarkdownLayout::estimate(Paragraph& p) const {
    const qsizetype at = std::min(p.range.location, std::max<qsizetype>(store_->length() - 1, 0));
    const TextAttributes& first = store_->attributesAt(at);
    p.style = {};
    if (const auto* style = valueOf<ParagraphStyle>(first, AttributeKey::Paragraph)) p.style = *style;
    joinSegments(p);
    const FontSpec* font = valueOf<FontSpec>(first, AttributeKey::Font);
    const FontSpec spec = font ? *font : FontSpec{};
    double line = std::max(std::ceil(spec.pointSize * 1.25), p.style.minimumLineHeight);
    if (p.style.maximumLineHeight > 0) line = std::min(line, p.style.maximumLineHeight);
    const double available = std::max(width_ - p.style.headIndent - tailOf(p.style), 1.0);
    const double lines = std::max(1.0, std::ceil(double(p.range.length) * averageAdvance(spec) / available));
    p.height = lines * std::max(line, 1.0);
}

void MarkdownLayout::placeNow() const {
    if (unplacedFrom_ >= paragraphs_.size()) {
        unplacedFrom_ = ~std::size_t{0};
        return;
    }
    std::size_t from = std::exchange(unplacedFrom_, ~std::size_t{0});
    double y = 0;
    if (from > 0 && from <= paragraphs_.size()) {
        const Paragraph& before = paragraphs_[from - 1];
        y = before.top + before.height;
    } else {
        from = 0;
    }
    for (std::size_t i = from; i < paragraphs_.size(); ++i) {
        Paragraph& p = paragraphs_[i];
        if (i > 0) y += paragraphs_[i - 1].style.paragraphSpacing + p.style.paragraphSpacingBefore;
        p.top = y;
        y += p.height;
    }
}

void MarkdownLayout::ensure(std::size_t index) const {
    if (index >= paragraphs_.size() || !paragraphs_[index].pending) return;
    Paragraph& p = paragraphs_[index];
    const double estimated = p.height;
    const double spacing = p.style.paragraphSpacing;
    layOut(p);
    --pendingCount_;
    edited();
    if (p.height != estimated || p.style.paragraphSpacing != spacing) placeFrom(index);
    placeNow();
}

void MarkdownLayout::ensureRange(std::size_t first, std::size_t last) const {
    if (pendingCount_ == 0) return;
    bool moved = false;
    for (std::size_t i = first; i <= last && i < paragraphs_.size(); ++i) {
        Paragraph& p = paragraphs_[i];
        if (!p.pending) continue;
        const double estimated = p.height;
        layOut(p);
        --pendingCount_;
        edited();
        moved = moved || p.height != estimated;
    }
    if (moved) placeFrom(first);
    placeNow();
}

void MarkdownLayout::setPending(std::size_t index) {
    Paragraph& p = paragraphs_[index];
    if (p.pending) return estimate(p);
    const double height = p.height;
    p.pending = true;
    ++pendingCount_;
    pendingFrom_ = std::min(pendingFrom_, index);
    // The laid-out height is the better guess; the style may have changed with the attributes.
    estimate(p);
    if (!p.lineHeights.empty()) p.height = height;
}

const std::vector<MarkdownLayout::Paragraph>& MarkdownLayout::paragraphs() const {
    if (pendingCount_ > 0) {
        for (Paragraph& p : paragraphs_)
            if (p.pending) layOut(p);
        pendingCount_ = 0;
        edited();
        placeFrom(0);
    }
    placeNow();
    return paragraphs_;
}

const MarkdownLayout::Paragraph& MarkdownLayout::paragraph(std::size_t index) const {
    ensure(index);
    placeNow();
    return paragraphs_[index];
}

void MarkdownLayout::layOutBand(double top, double bottom) const {
    placeNow();
    if (pendingCount_ == 0 || paragraphs_.empty()) return;
    auto i = std::size_t(std::lower_bound(paragraphs_.begin(), paragraphs_.end(), top,
                                          [](const Paragraph& p, double y) { return p.top + p.height < y; }) -
                         paragraphs_.begin());
    // A paragraph laid out above the band may come out shorter and pull later ones up into it.
    if (i > 0) --i;
    for (; i < paragraphs_.size() && paragraphs_[i].top <= bottom; ++i) ensure(i);
}

void MarkdownLayout::relayout(Shaping shaping) {
    paragraphs_.clear();
    pendingCount_ = 0;
    pendingFrom_ = 0;
    edited();
    const auto segments = split({0, text_->size()});
    paragraphs_.reserve(segments.size());
    const bool now = shaping == Shaping::Now || text_->size() <= kPromptUnits;
    for (const auto& [range, term] : segments) {
        if (now) {
            paragraphs_.push_back(makeParagraph(range, term));
        } else {
            paragraphs_.push_back(unshapedParagraph(range, term));
            estimate(paragraphs_.back());
            ++pendingCount_;
        }
    }
    place();
}

void MarkdownLayout::textEdited(qsizetype start, qsizetype oldLength, qsizetype newLength, Shaping shaping) {
    if (paragraphs_.empty()) return relayout(shaping);
    const qsizetype delta = newLength - oldLength;
    // The old paragraphs the edit touches, with their neighbours' breaks.
    std::size_t a = paragraphAt(start);
    std::size_t b = paragraphAt(start + oldLength);
    if (b + 1 < paragraphs_.size()) ++b;
    if (a > 0) --a;
    const qsizetype from = paragraphs_[a].range.location;
    const qsizetype oldEnd = paragraphs_[b].withTerminator().end();
    const qsizetype newEnd = std::clamp<qsizetype>(oldEnd + delta, from, text_->size());
    const auto segments = split({from, newEnd - from});
    // The window must end at a break, at the text's end or where a segment of a long paragraph ended (the
    // segment after it stays); anything else means the edit was misreported.
    const bool endsInSegments = continues(paragraphs_[b]) && b + 1 < paragraphs_.size();
    if (segments.empty() ||
        (segments.back().second == 0 && segments.back().first.end() != text_->size() && !endsInSegments)) {
        return relayout(shaping);
    }
    edited();
    std::vector<Paragraph> fresh;
    fresh.reserve(segments.size());
    for (std::size_t i = a; i <= b; ++i) pendingCount_ -= paragraphs_[i].pending ? 1 : 0;
    for (const auto& [range, term] : segments) {
        if (shaping == Shaping::Now) {
            fresh.push_back(makeParagraph(range, term));
        } else {
            fresh.push_back(unshapedParagraph(range, term));
            estimate(fresh.back());
            ++pendingCount_;
        }
    }
    for (std::size_t i = b + 1; i < paragraphs_.size(); ++i) paragraphs_[i].range.location += delta;
    if (fresh.size() == b + 1 - a) {
        // As many paragraphs as before (a typed letter): in place, nothing below moves in the list.
        std::move(fresh.begin(), fresh.end(), paragraphs_.begin() + static_cast<std::ptrdiff_t>(a));
    } else {
        paragraphs_.erase(paragraphs_.begin() + static_cast<std::ptrdiff_t>(a),
                          paragraphs_.begin() + static_cast<std::ptrdiff_t>(b + 1));
        paragraphs_.insert(paragraphs_.begin() + static_cast<std::ptrdiff_t>(a),
                           std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    }
    pendingFrom_ = std::min(pendingFrom_, a);
    // Tops above the edit stand; below it they are placed from its first paragraph.
    placeFrom(a);
}

void MarkdownLayout::restyled(Range range) {
    restyled(std::vector<Range>{range});
}

void MarkdownLayout::restyled(const std::vector<Range>& ranges, Shaping shaping) {
    if (paragraphs_.empty()) return;
    edited();
    // The paragraph spans of the ranges, merged, so a paragraph met by several is laid out once.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    spans.reserve(ranges.size());
    for (Range r : ranges) {
        if (r.location == kNotFound || r.location < 0) continue;
        spans.emplace_back(paragraphAt(r.location), paragraphAt(r.end()));
    }
    std::sort(spans.begin(), spans.end());
    // The paragraphs once each; a long stretch of them waits until asked for.
    std::vector<std::size_t> touched;
    qsizetype units = 0;
    std::size_t next = 0;  // the first paragraph not yet seen
    for (auto [a, b] : spans) {
        for (std::size_t i = std::max(a, next); i <= b && i < paragraphs_.size(); ++i) {
            touched.push_back(i);
            units += paragraphs_[i].range.length;
        }
        next = std::max(next, b + 1);
    }
    const bool now = units <= kPromptUnits && shaping == Shaping::Now;
    for (std::size_t i : touched) {
        if (!now) {
            setPending(i);
        } else {
            if (paragraphs_[i].pending) --pendingCount_;
            layOut(paragraphs_[i]);
        }
    }
    // The rest still pending is laid out with it when that is small; the tops below the first paragraph
    // restyled are placed again.
    if (now && pendingCount_ > 0) layOutPending();
    if (!touched.empty()) placeFrom(touched.front());
}

void MarkdownLayout::layOutPending() {
    if (pendingCount_ == 0) return;
    qsizetype units = 0;
    for (const Paragraph& p : paragraphs_)
        if (p.pending) units += p.range.length;
    if (units > kPromptUnits) return;
    edited();
    for (Paragraph& p : paragraphs_)
        if (p.pending) layOut(p);
    pendingCount_ = 0;
    place();
}

bool MarkdownLayout::layOutPendingFor(int budgetMs) {
    if (pendingCount_ == 0) return false;
    edited();
    QElapsedTimer clock;
    clock.start();
    std::size_t i = std::min(pendingFrom_, paragraphs_.size());
    while (i < paragraphs_.size() && !paragraphs_[i].pending) ++i;
    const std::size_t first = i;
    for (; i < paragraphs_.size(); ++i) {
        Paragraph& p = paragraphs_[i];
        if (!p.pending) continue;
        layOut(p);
        --pendingCount_;
        if (pendingCount_ == 0 || clock.elapsed() >= budgetMs) break;
    }
    pendingFrom_ = pendingCount_ == 0 ? paragraphs_.size() : i;
    placeFrom(first);
    return pendingCount_ > 0;
}

double MarkdownLayout::heightAt(double width) {
    if (width == width_) return height();
    for (const auto& [at, h] : heightsAt_)
        if (at == width) return h;
    // Each paragraph's lines broken at the asked width, then back at its own; a paragraph of one line that
    // fits both keeps it.
    const double kept = width_;
    double y = 0;
    for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
        Paragraph& p = paragraphs_[i];
        if (i > 0) y += paragraphs_[i - 1].style.paragraphSpacing + p.style.paragraphSpacingBefore;
        if (!p.pending && p.lineHeights.size() == 1 && p.layout->lineCount() == 1) {
            const QTextLine line = p.layout->lineAt(0);
            const double available = std::max(width - p.style.firstLineHeadIndent - tailOf(p.style), 1.0);
            if (p.layout->maximumWidth() <= std::min(available, line.width())) {
                y += p.height;
                continue;
            }
        }
        if (p.pending) {
            y += p.height;
            continue;
        }
        width_ = width;
        wrap(p);
        y += p.height;
        width_ = kept;
        wrap(p);
    }
    if (heightsAt_.size() >= 4) heightsAt_.erase(heightsAt_.begin());
    heightsAt_.emplace_back(width, y);
    return y;
}

double MarkdownLayout::height() const {
    placeNow();
    return paragraphs_.empty() ? 0 : paragraphs_.back().top + paragraphs_.back().height;
}

std::size_t MarkdownLayout::paragraphAt(qsizetype position) const {
    const auto it =
        std::upper_bound(paragraphs_.begin(), paragraphs_.end(), position,
                         [](qsizetype pos, const Paragraph& p) { return pos < p.range.location; });
    return it == paragraphs_.begin() ? 0 : static_cast<std::size_t>(it - paragraphs_.begin()) - 1;
}

std::size_t MarkdownLayout::paragraphAtHeight(double y) const {
    placeNow();
    if (paragraphs_.empty()) return 0;
    // By halving: tops grow down the text.
    const auto after = std::upper_bound(paragraphs_.begin() + 1, paragraphs_.end(), y,
                                        [](double at, const Paragraph& p) { return at < p.top; });
    return std::size_t(after - paragraphs_.begin()) - 1;
}

std::optional<CharacterLocation> MarkdownLayout::characterLocation(qsizetype position) const {
    if (paragraphs_.empty() || position < 0 || position > text_->size()) return std::nullopt;
    const Paragraph& p = paragraph(paragraphAt(position));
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
    const Paragraph& p = paragraph(paragraphAt(position));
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
    placeNow();
    if (paragraphs_.empty() || range.length <= 0) return out;
    // Without a band every paragraph of the range is needed: laid out together, placed once.
    if (!band) ensureRange(paragraphAt(range.location), paragraphAt(range.end()));
    for (std::size_t i = paragraphAt(range.location); i < paragraphs_.size(); ++i) {
        if (paragraphs_[i].range.location >= range.end()) break;
        if (band && paragraphs_[i].top > band->second) break;
        if (band && paragraphs_[i].top + paragraphs_[i].height < band->first) continue;
        ensure(i);
        const Paragraph& p = paragraphs_[i];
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
    layOutBand(top, bottom);
    auto below = [](const Paragraph& p, double y) { return p.top + p.height < y; };
    const auto first = std::lower_bound(paragraphs_.begin(), paragraphs_.end(), top, below);
    if (first == paragraphs_.end()) return {text_->size(), 0};
    const auto last = std::upper_bound(first, paragraphs_.end(), bottom,
                                       [](double y, const Paragraph& p) { return y < p.top; });
    ensure(std::size_t(first - paragraphs_.begin()));
    if (last != first) ensure(std::size_t(last - paragraphs_.begin()) - 1);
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
    const Paragraph& p = paragraph(paragraphAt(std::clamp<qsizetype>(position, 0, text_->size())));
    const int rel = int(std::clamp<qsizetype>(position - p.range.location, 0, p.range.length));
    QTextLine line = p.layout->lineForTextPosition(rel);
    if (!line.isValid()) line = p.layout->lineAt(std::max(p.layout->lineCount() - 1, 0));
    if (!line.isValid()) return {0, p.top, 1, std::max(p.height, 1.0)};
    const auto n = std::size_t(line.lineNumber());
    return {line.cursorToX(rel), p.top + p.lineTops[n], 1, p.lineHeights[n]};
}

qsizetype MarkdownLayout::hitTest(QPointF point) const {
    if (paragraphs_.empty()) return 0;
    const Paragraph& p = paragraph(paragraphAtHeight(point.y()));
    int n = 0;
    while (n + 1 < p.layout->lineCount() && point.y() - p.top >= p.lineTops[std::size_t(n + 1)]) ++n;
    const QTextLine line = p.layout->lineAt(n);
    if (!line.isValid()) return p.range.location;
    return p.range.location + line.xToCursor(point.x());
}

}  // namespace tessaline
