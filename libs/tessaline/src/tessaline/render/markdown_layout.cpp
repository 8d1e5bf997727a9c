#include "tessaline/render/markdown_layout.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/text_units.hpp"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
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

// An indent in a column `width` wide: however deep a paragraph is nested, its text keeps half the column.
double cappedIndent(double indent, double width) {
    return std::min(indent, std::max(width / 2, 0.0));
}

// The tabs that open a paragraph (among its leading blanks): a list item's nesting.
int leadingTabCount(QStringView text) {
    int tabs = 0;
    for (const QChar c : text) {
        if (c == u'\t')
            ++tabs;
        else if (c != u' ')
            break;
    }
    return tabs;
}

// The distance of a paragraph's left tab stops in a column `width` wide: its style's interval, closer where
// its leading tabs would carry its text past the capped indent, so that an item nested however deep keeps its
// marker and text in the column. Equal stops by distance, not a list of stops: Qt measures a tab before a
// listed stop by reading every item after it, which made a line of a thousand tabs cost a million reads.
double tabDistance(const MarkdownLayout::Paragraph& p, double width) {
    constexpr double kQtDefault = 80;
    double interval = kQtDefault;
    if (p.style.tabStopCount > 0 && p.style.tabStopInterval > 0)
        interval = p.style.tabStopInterval;
    else if (p.style.defaultTabInterval > 0)
        interval = p.style.defaultTabInterval;
    if (p.leadingTabs == 0) return interval;
    // The tabs start where the first line does and end before half the column.
    const double room = cappedIndent(width, width) - cappedIndent(p.style.firstLineHeadIndent, width);
    return std::max(std::min(interval, room / double(p.leadingTabs)), 1.0 / 64);
}

// A paragraph opened by this many tabs or more, and no other blank (a list nested that deep), lays them out
// as room before its first line instead: Qt draws and measures every tab as an item of its own, looking up
// its font each time, which made each frame of a note nested a thousand levels cost tens of milliseconds.
// The tabs stand in the text as characters that take no room, where the caret still steps.
constexpr int kTabsAsRoom = 32;
constexpr char16_t kTabAsRoom = 0x2060;  // WORD JOINER: no width, no break

void drawLeadingTabsAsRoom(QString& shown) {
    qsizetype n = 0;
    while (n < shown.size() && shown[n] == u'\t') ++n;
    if (n < kTabsAsRoom || (n < shown.size() && shown[n] == u' ')) return;
    for (qsizetype i = 0; i < n; ++i) shown[i] = QChar(kTabAsRoom);
}

bool tabsLaidOutAsRoom(const MarkdownLayout::Paragraph& p) {
    return p.leadingTabs >= kTabsAsRoom && p.layout && p.layout->text().startsWith(QChar(kTabAsRoom));
}

// The most text the height at another width than the layout's breaks into lines there (and back): a scroll
// area asks it whenever its content changes height, on a click in a long note too.
constexpr qsizetype kOtherWidthUnits = 16 * 1024;
// Past this length a height at another width follows the edits (see heightsAt_).
constexpr qsizetype kFollowedHeightUnits = 64 * 1024;

// Text up to this many units is laid out at once; beyond it, paragraphs wait until they are asked for.
constexpr qsizetype kPromptUnits = 64 * 1024;

// A paragraph longer than this is laid out and painted in segments of about kSegmentUnits: the line breaker's
// cost grows faster than a paragraph's length (with the square of it in a word without a break), and a
// segment is what one slice, one edit and one paint touch.
constexpr qsizetype kLongParagraphUnits = 16 * 1024;
constexpr qsizetype kSegmentUnits = 8 * 1024;

// Paragraphs per run of shared shift: an edit settles its run and shifts the runs after it.
constexpr std::size_t kRunParagraphs = 128;

// Text appended at once past this many units (a long note's slice) is held unsplit between its first line
// and its last lines, each of which an edit or a paint may need at once.
constexpr qsizetype kUnsplitUnits = 256 * 1024;
static_assert(kUnsplitUnits > kPromptUnits);
// The last lines of such an append split at once: at least this many units, and at least four lines.
constexpr qsizetype kSplitTailUnits = 4 * 1024;
// How much unsplit text is split around the place asked for, on each side.
constexpr qsizetype kOpenMarginUnits = 8 * 1024;
// Unsplit lines shorter than this beside what is split are split with it.
constexpr qsizetype kMinUnsplitUnits = 16 * 1024;
// The text above an unsplit stretch tells its height per unit once it is this long; else a sample of the
// stretch's own first lines does.
constexpr qsizetype kRateUnits = 16 * 1024;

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

// Whether a stretch of text past a few hundred units has no line break opportunity inside it: Qt's breaking
// at word boundaries looks for one past every line to the stretch's end, so such a stretch breaks anywhere,
// which gives the same lines at a cost that grows with its length and not with its square.
bool unbroken(QStringView text) {
    constexpr qsizetype kShortUnits = 512;
    if (text.size() <= kShortUnits) return false;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text.data(), int(text.size()));
    return lines.toNextBoundary() >= text.size();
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

void MarkdownLayout::ParagraphList::replace(std::size_t at, std::size_t removed,
                                            std::vector<Paragraph>&& fresh) {
    const std::size_t kept = std::min(removed, fresh.size());
    for (std::size_t i = 0; i < kept; ++i) *slots_[at + i] = std::move(fresh[i]);
    const auto from = slots_.begin() + static_cast<std::ptrdiff_t>(at + kept);
    if (fresh.size() <= removed) {
        slots_.erase(from, from + static_cast<std::ptrdiff_t>(removed - kept));
        return;
    }
    Slots added;
    added.reserve(fresh.size() - kept);
    for (std::size_t i = kept; i < fresh.size(); ++i)
        added.push_back(std::make_unique<Paragraph>(std::move(fresh[i])));
    slots_.insert(from, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

MarkdownLayout::MarkdownLayout(const QString* text, const AttributeStore* store)
    : text_(text), store_(store) {}

void MarkdownLayout::setWidth(double width) {
    if (width == width_) return;
    const double oldWidth = width_;
    width_ = width;
    heightsAt_.clear();
    settleAll();
    // Formats and shaping stay; only the line breaks follow the width, and a paragraph of one line that
    // fitted its old width whole (trailing blanks too, which a line clamps to its width) and fits the new
    // one keeps its line.
    for (Paragraph& p : paragraphs_) {
        if (p.unsplit) {
            p.height *= std::max(oldWidth, 1.0) / std::max(width_, 1.0);
            continue;
        }
        if (p.pending) {
            // Its old lines are for the old width: it is laid out afresh.
            p.lineTops.clear();
            p.lineHeights.clear();
            estimate(p);
            continue;
        }
        if (keepsItsLine(p, width_)) continue;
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
    const QStringView within = QStringView(t).left(range.end());
    const auto breaks = [](char16_t u) { return isParagraphBreak(QChar(u)); };
    for (qsizetype i = scanForward(within, range.location, breaks); i < range.end();
         i = scanForward(within, i + 1, breaks)) {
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
    return !p.unsplit && p.terminator == 0 && p.range.end() < text_->size();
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
    while (first > 0 && isContinuation(settled(first))) --first;
    while (last + 1 < paragraphs_.size() && continues(settled(last))) ++last;
    const qsizetype from = settled(first).range.location;
    return {from, settled(last).withTerminator().end() - from};
}

MarkdownLayout::Paragraph MarkdownLayout::unshapedParagraph(Range range, qsizetype terminator) const {
    Paragraph p;
    p.range = range;
    p.terminator = terminator;
    p.pending = true;
    return p;
}

MarkdownLayout::Paragraph MarkdownLayout::unsplitEntry(Range range, qsizetype terminator,
                                                       double height) const {
    Paragraph p = unshapedParagraph(range, terminator);
    p.unsplit = true;
    p.height = height;
    return p;
}

qsizetype MarkdownLayout::lineStartBefore(qsizetype position, qsizetype floor) const {
    const QString& t = *text_;
    const QStringView within = QStringView(t).mid(floor, position - floor);
    for (qsizetype j = position; j > floor;) {
        j = floor + scanBackward(within, j - floor, [](char16_t u) { return isParagraphBreak(QChar(u)); });
        if (j <= floor) break;
        if (!(t[j - 1] == u'\r' && j < t.size() && t[j] == u'\n')) return j;
        --j;
    }
    return floor;
}

qsizetype MarkdownLayout::lineEndAfter(qsizetype position, qsizetype ceiling) const {
    const QString& t = *text_;
    const qsizetype i = scanForward(QStringView(t).left(ceiling), position,
                                    [](char16_t u) { return isParagraphBreak(QChar(u)); });
    if (i >= ceiling) return ceiling;
    return std::min(i + ((t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ? 2 : 1), ceiling);
}

void MarkdownLayout::replaceEntries(std::size_t at, std::size_t last, std::vector<Paragraph>&& fresh) const {
    placeNow();
    const std::size_t firstRun = runOf(at), lastRun = runOf(last);
    for (std::size_t k = firstRun; k <= lastRun; ++k) settle(k);
    for (std::size_t i = at; i <= last; ++i) pendingCount_ -= paragraphs_[i].pending ? 1 : 0;
    for (const Paragraph& p : fresh) pendingCount_ += p.pending ? 1 : 0;
    const auto grown = static_cast<std::ptrdiff_t>(fresh.size()) - static_cast<std::ptrdiff_t>(last + 1 - at);
    const std::size_t made = fresh.size();
    // As many entries as before (a typed letter): in place, nothing below moves in the list.
    paragraphs_.replace(at, last + 1 - at, std::move(fresh));
    if (grown != 0) {
        // The runs met become one, split again when it grew long.
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(firstRun + 1),
                    runs_.begin() + static_cast<std::ptrdiff_t>(lastRun + 1));
        for (std::size_t k = firstRun + 1; k < runs_.size(); ++k)
            runs_[k].first = std::size_t(static_cast<std::ptrdiff_t>(runs_[k].first) + grown);
        const std::size_t end = runEnd(firstRun);
        if (end - runs_[firstRun].first > 2 * kRunParagraphs) {
            std::vector<Run> parts;
            for (std::size_t i = runs_[firstRun].first + kRunParagraphs; i < end; i += kRunParagraphs)
                parts.push_back({i});
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(firstRun + 1), parts.begin(),
                         parts.end());
        }
    }
    pendingFrom_ = std::min(pendingFrom_, at);
    placeFrom(at, at + made - 1);
}

void MarkdownLayout::cutUnsplit(std::size_t index, qsizetype from, qsizetype to,
                                std::vector<Paragraph>&& middle) const {
    const Paragraph& u = settled(index);
    const qsizetype a = u.range.location, b = u.withTerminator().end();
    const double perUnit = u.height / double(std::max<qsizetype>(b - a, 1));
    const qsizetype lastTerminator = u.terminator;
    const QString& t = *text_;
    std::vector<Paragraph> fresh;
    fresh.reserve(middle.size() + 2);
    if (from > a) {
        // The lines before `from` (a line start in text that stands as it was).
        const qsizetype term = (t[from - 1] == u'\n' && from - 2 >= a && t[from - 2] == u'\r') ? 2 : 1;
        fresh.push_back(unsplitEntry({a, from - term - a}, term, double(from - a) * perUnit));
    }
    for (Paragraph& p : middle) {
        if (p.height == 0) p.height = double(p.withTerminator().length) * perUnit;
        fresh.push_back(std::move(p));
    }
    if (to < b)
        fresh.push_back(
            unsplitEntry({to, b - lastTerminator - to}, lastTerminator, double(b - to) * perUnit));
    replaceEntries(index, index, std::move(fresh));
}

void MarkdownLayout::openUnsplit(std::size_t index, qsizetype from, qsizetype to) const {
    const Paragraph& u = settled(index);
    const qsizetype a = u.range.location, b = u.withTerminator().end();
    qsizetype start = lineStartBefore(std::clamp(std::min(from, to) - kOpenMarginUnits, a, b), a);
    qsizetype end = lineEndAfter(std::clamp(std::max(from, to) + kOpenMarginUnits, a, b), b);
    if (start - a < kMinUnsplitUnits) start = a;
    if (b - end < kMinUnsplitUnits) end = b;
    std::vector<Paragraph> lines;
    for (const auto& [range, term] : split({start, end - start})) {
        lines.push_back(unshapedParagraph(range, term));
        estimate(lines.back());
    }
    cutUnsplit(index, start, end, std::move(lines));
}

void MarkdownLayout::openAllUnsplit() const {
    for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
        if (!paragraphs_[i].unsplit) continue;
        const Paragraph& u = settled(i);
        openUnsplit(i, u.range.location, u.withTerminator().end());
    }
}

void MarkdownLayout::carveForEdit(std::size_t index, qsizetype from, qsizetype to, qsizetype terminator) {
    std::vector<Paragraph> window;
    window.push_back(unshapedParagraph({from, to - terminator - from}, terminator));
    cutUnsplit(index, from, to, std::move(window));
}

MarkdownLayout::Paragraph MarkdownLayout::makeParagraph(Range range, qsizetype terminator) const {
    Paragraph p = unshapedParagraph(range, terminator);
    layOut(p);
    return p;
}

void MarkdownLayout::layOut(Paragraph& p) const {
    p.pending = false;
    // A paragraph laid out before (restyled, same text) whose font, formats and style come out the same keeps
    // its lines: a restyle around a key in a long paragraph then shapes only what changed.
    const bool wasLaidOut = p.layout && !p.lineHeights.empty() && p.layout->text().size() == p.range.length;
    const ParagraphStyle oldStyle = p.style;
    if (!p.layout) {
        QString shown = text_->mid(p.range.location, p.range.length);
        if (!isContinuation(p)) drawLeadingTabsAsRoom(shown);
        p.layout = std::make_unique<QTextLayout>(shown);
        p.layout->setCacheEnabled(true);
    }
    const qsizetype at = std::min(p.range.location, std::max<qsizetype>(store_->length() - 1, 0));
    const TextAttributes& first = store_->attributesAt(p.range.length > 0 ? p.range.location : at);
    p.style = {};
    const bool extra =
        extraLine_ && p.range.length == 0 && p.range.location > 0 && p.range.location == text_->size();
    QFont font;
    if (extra) {
        p.style = extraLine_->style;
        font = qFont(extraLine_->font);
    } else {
        if (const auto* style = valueOf<ParagraphStyle>(first, AttributeKey::Paragraph)) p.style = *style;
        joinSegments(p);
        const FontSpec* baseSpec = valueOf<FontSpec>(first, AttributeKey::Font);
        font = qFont(baseSpec ? *baseSpec : FontSpec{});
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
    p.leadingTabs =
        isContinuation(p) ? 0 : leadingTabCount(QStringView(*text_).mid(p.range.location, p.range.length));
    if (wasLaidOut && p.style == oldStyle && p.layout->font() == font && p.layout->formats() == formats)
        return;
    p.layout->setFont(font);
    p.layout->setFormats(formats);

    QTextOption option;
    option.setWrapMode(p.style.wrapsByCharacter ||
                               unbroken(QStringView(*text_).mid(p.range.location, p.range.length))
                           ? QTextOption::WrapAnywhere
                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.layout->setTextOption(option);
    wrap(p);
}

void MarkdownLayout::wrap(Paragraph& p) const {
    p.lineTops.clear();
    p.lineHeights.clear();
    const double distance = tabDistance(p, width_);
    if (distance != p.layout->textOption().tabStopDistance()) {
        QTextOption option = p.layout->textOption();
        option.setTabStopDistance(distance);
        p.layout->setTextOption(option);
    }
    // Leading tabs laid out as room take what the tab stops would have given them.
    const double tabsRoom = tabsLaidOutAsRoom(p) ? double(p.leadingTabs) * distance : 0;
    const double tail = tailOf(p.style);
    double y = 0;
    p.layout->beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = p.layout->createLine();
        if (!line.isValid()) break;
        const double indent =
            cappedIndent(i == 0 ? p.style.firstLineHeadIndent : p.style.headIndent, width_) +
            (i == 0 ? tabsRoom : 0);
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
    const bool oneLine = p.layout->lineCount() == 1;
    p.oneLineWidth = oneLine ? p.layout->lineAt(0).width() : -1;
    p.naturalWidth = oneLine ? p.layout->maximumWidth() : -1;
}

bool MarkdownLayout::keepsItsLine(const Paragraph& p, double width) const {
    if (p.lineHeights.size() != 1 || p.oneLineWidth < 0) return false;
    const double available =
        std::max(width - cappedIndent(p.style.firstLineHeadIndent, width) - tailOf(p.style), 1.0);
    return p.naturalWidth <= std::min(available, p.oneLineWidth);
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
    const double available =
        std::max(width_ - cappedIndent(p.style.headIndent, width_) - tailOf(p.style), 1.0);
    const double lines = std::max(1.0, std::ceil(double(p.range.length) * averageAdvance(spec) / available));
    p.height = lines * std::max(line, 1.0);
}

std::size_t MarkdownLayout::runOf(std::size_t index) const {
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                        [](std::size_t i, const Run& r) { return i < r.first; });
    return std::size_t(after - runs_.begin()) - 1;
}

void MarkdownLayout::settle(std::size_t run) const {
    Run& r = runs_[run];
    if (r.shift == 0 && r.lift == 0) return;
    for (std::size_t i = r.first, end = runEnd(run); i < end; ++i) {
        paragraphs_[i].range.location += r.shift;
        paragraphs_[i].top += r.lift;
    }
    r.shift = 0;
    r.lift = 0;
}

void MarkdownLayout::settleAll() const {
    for (std::size_t k = 0; k < runs_.size(); ++k) settle(k);
}

void MarkdownLayout::makeRuns() const {
    settleAll();
    runs_.clear();
    runs_.reserve(paragraphs_.size() / kRunParagraphs + 1);
    for (std::size_t i = 0; i < paragraphs_.size(); i += kRunParagraphs) runs_.push_back({i});
}

void MarkdownLayout::placeNow() const {
    const std::size_t n = paragraphs_.size();
    std::size_t from = std::exchange(unplacedFrom_, ~std::size_t{0});
    const std::size_t last = std::min(std::exchange(unplacedTo_, 0), n - 1);
    if (from >= n) return;
    // The runs from the first changed paragraph to the last are placed paragraph by paragraph; the runs
    // after them keep their tops and take the difference as a lift.
    const std::size_t firstRun = runOf(from), lastRun = runOf(std::max(last, from));
    const std::size_t end = runEnd(lastRun);
    const double oldNext = end < n ? paragraphs_[end].top + runs_[lastRun + 1].lift : 0;
    for (std::size_t k = firstRun; k <= lastRun; ++k) settle(k);
    double y = 0;
    if (from > 0) {
        const Paragraph& before = settled(from - 1);
        y = before.top + before.height;
    }
    for (std::size_t i = from; i < end; ++i) {
        Paragraph& p = paragraphs_[i];
        if (i > 0) y += paragraphs_[i - 1].style.paragraphSpacing + p.style.paragraphSpacingBefore;
        p.top = y;
        y += p.height;
    }
    if (end >= n) return;
    const double next =
        y + paragraphs_[end - 1].style.paragraphSpacing + paragraphs_[end].style.paragraphSpacingBefore;
    if (const double lift = next - oldNext; lift != 0)
        for (std::size_t k = lastRun + 1; k < runs_.size(); ++k) runs_[k].lift += lift;
}

void MarkdownLayout::ensure(std::size_t index) const {
    if (index >= paragraphs_.size() || !paragraphs_[index].pending) return;
    if (paragraphs_[index].unsplit)
        openUnsplit(index, settled(index).range.location, settled(index).range.location);
    Paragraph& p = settled(index);
    const double estimated = p.height;
    const double spacing = p.style.paragraphSpacing;
    layOut(p);
    --pendingCount_;
    edited();
    if (p.height != estimated || p.style.paragraphSpacing != spacing) placeFrom(index, index);
    placeNow();
}

void MarkdownLayout::ensureRange(std::size_t first, std::size_t last) const {
    if (pendingCount_ == 0) return;
    for (std::size_t i = first; i <= last && i < paragraphs_.size(); ++i) {
        if (!paragraphs_[i].unsplit) continue;
        const std::size_t before = paragraphs_.size();
        const Paragraph& u = settled(i);
        openUnsplit(i, u.range.location, u.withTerminator().end());
        last += paragraphs_.size() - before;
    }
    placeNow();
    bool moved = false;
    for (std::size_t i = first; i <= last && i < paragraphs_.size(); ++i) {
        if (!paragraphs_[i].pending) continue;
        Paragraph& p = settled(i);
        const double estimated = p.height;
        layOut(p);
        --pendingCount_;
        edited();
        moved = moved || p.height != estimated;
    }
    if (moved) placeFrom(first, last);
    placeNow();
}

void MarkdownLayout::setPending(std::size_t index) {
    Paragraph& p = settled(index);
    if (p.unsplit) return;
    if (p.pending) return estimate(p);
    const double height = p.height;
    p.pending = true;
    ++pendingCount_;
    pendingFrom_ = std::min(pendingFrom_, index);
    // The laid-out height is the better guess; the style may have changed with the attributes.
    estimate(p);
    if (!p.lineHeights.empty()) p.height = height;
}

const MarkdownLayout::ParagraphList& MarkdownLayout::paragraphs() const {
    openAllUnsplit();
    placeNow();
    settleAll();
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

const MarkdownLayout::ParagraphList& MarkdownLayout::placedParagraphs() const {
    openAllUnsplit();
    placeNow();
    settleAll();
    return paragraphs_;
}

const MarkdownLayout::Paragraph& MarkdownLayout::paragraph(std::size_t index) const {
    ensure(index);
    return placed(index);
}

const MarkdownLayout::Paragraph& MarkdownLayout::placed(std::size_t index) const {
    placeNow();
    return settled(index);
}

void MarkdownLayout::layOutBand(double top, double bottom) const {
    placeNow();
    if (pendingCount_ == 0 || paragraphs_.empty()) return;
    openBand(top, bottom);
    auto i = partitionPoint([top](double at, const Paragraph& p) { return at + p.height < top; });
    // A paragraph laid out above the band may come out shorter and pull later ones up into it.
    if (i > 0) --i;
    for (; i < paragraphs_.size() && placed(i).top <= bottom; ++i) ensure(i);
}

void MarkdownLayout::openBand(double top, double bottom) const {
    // Unsplit text that meets the band is split there, by the share of its height the band starts at, and
    // the one just above the band at its end (a painter reads the paragraph above what it draws). Each
    // split places the text again, so the band is looked up again after it.
    for (int round = 0; round < 8; ++round) {
        auto i = partitionPoint([top](double at, const Paragraph& p) { return at + p.height < top; });
        if (i > 0) --i;
        bool opened = false;
        for (; i < paragraphs_.size() && placed(i).top <= bottom; ++i) {
            const Paragraph& p = placed(i);
            if (!p.unsplit) continue;
            const qsizetype length = p.withTerminator().length;
            const auto at = [&](double y) {
                const double share = p.height > 0 ? std::clamp((y - p.top) / p.height, 0.0, 1.0) : 0.0;
                return p.range.location + std::min(qsizetype(share * double(length)), length - 1);
            };
            if (p.top + p.height < top)
                openUnsplit(i, p.withTerminator().end() - 1, p.withTerminator().end() - 1);
            else
                openUnsplit(i, at(top), at(bottom));
            opened = true;
            break;
        }
        if (!opened) break;
        placeNow();
    }
}

void MarkdownLayout::relayout(Shaping shaping) {
    paragraphs_.clear();
    pendingCount_ = 0;
    pendingFrom_ = 0;
    heightsAt_.clear();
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
    unplacedFrom_ = ~std::size_t{0};
    unplacedTo_ = 0;
    runs_.clear();
    makeRuns();
    place();
}

void MarkdownLayout::textEdited(qsizetype start, qsizetype oldLength, qsizetype newLength, Shaping shaping) {
    if (paragraphs_.empty()) return relayout(shaping);
    // Tops still to be placed are placed by the indices from before the edit.
    placeNow();
    const qsizetype delta = newLength - oldLength;
    const QString& t = *text_;
    if (pendingCount_ > 0) {
        // Unsplit text the edit meets, or beside it, gives up the lines around the edit to be split again
        // with it. The text before the edit stands; the text after it has moved by `delta`.
        const auto breakEnding = [&](qsizetype end) {
            return end >= 2 && t[end - 1] == u'\n' && t[end - 2] == u'\r' ? 2 : 1;
        };
        const qsizetype oldEditEnd = start + oldLength;
        if (std::size_t e = entryAt(oldEditEnd); paragraphs_[e].unsplit) {
            const Paragraph& u = settled(e);
            const qsizetype from = u.range.location, to = u.withTerminator().end();
            const qsizetype first = start >= from ? lineStartBefore(std::max(start - 1, from), from) : from;
            const qsizetype endNow = lineEndAfter(start + newLength, to + delta);
            carveForEdit(e, first, endNow - delta, breakEnding(endNow));
        }
        if (std::size_t e = entryAt(oldEditEnd) + 1; e < paragraphs_.size() && paragraphs_[e].unsplit) {
            const Paragraph& u = settled(e);
            const qsizetype from = u.range.location, to = u.withTerminator().end();
            const qsizetype endNow = lineEndAfter(from + delta, to + delta);
            carveForEdit(e, from, endNow - delta, breakEnding(endNow));
        }
        if (std::size_t e = entryAt(start); paragraphs_[e].unsplit) {
            const Paragraph& u = settled(e);
            const qsizetype from = u.range.location;
            carveForEdit(e, lineStartBefore(std::max(start - 1, from), from), u.withTerminator().end(),
                         u.terminator);
        }
        if (std::size_t e = entryAt(start); e > 0 && paragraphs_[e - 1].unsplit) {
            const Paragraph& u = settled(e - 1);
            const qsizetype to = u.withTerminator().end();
            carveForEdit(e - 1, lineStartBefore(to - 1, u.range.location), to, u.terminator);
        }
        placeNow();
    }
    // The old paragraphs the edit touches, with their neighbours' breaks.
    std::size_t a = entryAt(start);
    std::size_t b = entryAt(start + oldLength);
    if (b + 1 < paragraphs_.size()) ++b;
    if (a > 0) --a;
    const std::size_t firstRun = runOf(a), lastRun = runOf(b);
    for (std::size_t k = firstRun; k <= lastRun; ++k) settle(k);
    const qsizetype from = paragraphs_[a].range.location;
    const qsizetype oldEnd = paragraphs_[b].withTerminator().end();
    const qsizetype newEnd = std::clamp<qsizetype>(oldEnd + delta, from, text_->size());
    // A long stretch of new text laid out later (a long note's slice) waits unsplit between its first line
    // and its last lines.
    std::vector<std::pair<Range, qsizetype>> segments;
    std::optional<std::size_t> held;
    double heldHeight = 0;
    if (shaping == Shaping::Deferred && newLength > kUnsplitUnits) {
        const qsizetype typedEnd = start + newLength;
        const qsizetype head = lineEndAfter(start, typedEnd);
        qsizetype tail = lineStartBefore(std::max(typedEnd - kSplitTailUnits, head), head);
        for (qsizetype n = 0, j = typedEnd; n < 4 && j > head; ++n)
            tail = std::min(tail, j = lineStartBefore(j - 1, head));
        if (tail - head > kUnsplitUnits) {
            segments = split({from, head - from});
            const qsizetype term = t[tail - 1] == u'\n' && tail - 2 >= head && t[tail - 2] == u'\r' ? 2 : 1;
            held = segments.size();
            segments.push_back({{head, tail - term - head}, term});
            for (const auto& piece : split({tail, newEnd - tail})) segments.push_back(piece);
            // Its height per unit: that of the text above it, or of its own first lines.
            double perUnit = 0;
            if (from >= kRateUnits) {
                perUnit = paragraphs_[a].top / double(from);
            } else {
                double y = 0;
                const qsizetype sampleEnd = lineEndAfter(head + kRateUnits, tail);
                for (const auto& [range, ends] : split({head, sampleEnd - head})) {
                    Paragraph p = unshapedParagraph(range, ends);
                    estimate(p);
                    y += p.style.paragraphSpacingBefore + p.height + p.style.paragraphSpacing;
                }
                perUnit = y / double(std::max<qsizetype>(sampleEnd - head, 1));
            }
            heldHeight = perUnit * double(tail - head);
        }
    }
    if (!held) segments = split({from, newEnd - from});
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
    // The neighbours the window takes in come out of the split as they were (their text is the same): they
    // keep their layouts, laid out again only if their formats changed.
    const auto kept = [&](std::size_t k, Range range, qsizetype term) -> Paragraph* {
        Paragraph* old = k == 0 ? &paragraphs_[a] : k + 1 == segments.size() ? &paragraphs_[b] : nullptr;
        if (!old || old->pending || !old->layout || old->terminator != term) return nullptr;
        const bool before =
            old == &paragraphs_[a] && a != b && old->withTerminator().end() <= start && old->range == range;
        const bool after = old == &paragraphs_[b] && a != b && old->range.location >= start + oldLength &&
                           old->range.shifted(delta) == range;
        return before || after ? old : nullptr;
    };
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const auto& [range, term] = segments[k];
        if (held && k == *held) {
            fresh.push_back(unsplitEntry(range, term, heldHeight));
            continue;
        }
        if (Paragraph* old = kept(k, range, term)) {
            Paragraph p = std::move(*old);
            p.range = range;
            p.pending = true;
            if (shaping == Shaping::Now) layOut(p);
            fresh.push_back(std::move(p));
            continue;
        }
        if (shaping == Shaping::Now) {
            fresh.push_back(makeParagraph(range, term));
        } else {
            fresh.push_back(unshapedParagraph(range, term));
            estimate(fresh.back());
        }
    }
    // The paragraphs after the edit move with the text: those of its last run one by one, the runs after
    // it by their shift.
    for (std::size_t i = b + 1, end = runEnd(lastRun); i < end; ++i) paragraphs_[i].range.location += delta;
    for (std::size_t k = lastRun + 1; k < runs_.size(); ++k) runs_[k].shift += delta;
    // Tops above the edit stand; those of its paragraphs are placed, the ones below it lifted.
    replaceEntries(a, b, std::move(fresh));
}

void MarkdownLayout::restyled(Range range) {
    restyled(std::vector<Range>{range});
}

void MarkdownLayout::restyled(const std::vector<Range>& ranges, Shaping shaping) {
    if (paragraphs_.empty()) return;
    edited();
    // The paragraph spans of the ranges, merged, so a paragraph met by several is laid out once.
    // Unsplit text at the ranges' ends is split first: a split moves the indices after it.
    for (Range r : ranges) {
        if (r.location == kNotFound || r.location < 0) continue;
        paragraphAt(r.end());
        paragraphAt(r.location);
    }
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    spans.reserve(ranges.size());
    for (Range r : ranges) {
        if (r.location == kNotFound || r.location < 0) continue;
        spans.emplace_back(entryAt(r.location), entryAt(r.end()));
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
    const bool now = units <= kPromptUnits && shaping == Shaping::Now &&
                     std::none_of(touched.begin(), touched.end(),
                                  [this](std::size_t i) { return paragraphs_[i].unsplit; });
    for (std::size_t i : touched) {
        if (!now) {
            setPending(i);
        } else {
            if (paragraphs_[i].pending) --pendingCount_;
            layOut(settled(i));
        }
    }
    // The rest still pending is laid out with it when that is small; the tops below the first paragraph
    // restyled are placed again.
    if (now && pendingCount_ > 0) layOutPending();
    if (!touched.empty()) placeFrom(touched.front(), touched.back());
}

void MarkdownLayout::layOutPending() {
    if (pendingCount_ == 0) return;
    // From the first that may be pending, and only until the pending text is past a prompt answer: while a
    // long note is still laid out in slices most of it is pending, and this runs on every key.
    const std::size_t from = std::min(pendingFrom_, paragraphs_.size());
    qsizetype units = 0;
    std::size_t first = paragraphs_.size(), last = 0;
    for (std::size_t i = from, seen = 0; i < paragraphs_.size() && seen < pendingCount_; ++i) {
        if (!paragraphs_[i].pending) continue;
        ++seen;
        units += paragraphs_[i].range.length;
        if (units > kPromptUnits || paragraphs_[i].unsplit) return;
        first = std::min(first, i);
        last = i;
    }
    if (first > last) return;
    edited();
    for (std::size_t i = first; i <= last; ++i)
        if (paragraphs_[i].pending) layOut(settled(i));
    pendingCount_ = 0;
    pendingFrom_ = paragraphs_.size();
    placeFrom(first, last);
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
        if (!paragraphs_[i].pending) continue;
        if (paragraphs_[i].unsplit) openUnsplit(i, settled(i).range.location, settled(i).range.location);
        layOut(settled(i));
        --pendingCount_;
        if (pendingCount_ == 0 || clock.elapsed() >= budgetMs) break;
    }
    pendingFrom_ = pendingCount_ == 0 ? paragraphs_.size() : i;
    placeFrom(first, i);
    return pendingCount_ > 0;
}

double MarkdownLayout::heightAt(double width) {
    if (width == width_) return height();
    // An answer given while paragraphs were pending is told afresh once none is.
    if (pendingCount_ == 0) std::erase_if(heightsAt_, [](const HeightAt& at) { return at.estimated; });
    for (const HeightAt& at : heightsAt_)
        if (at.width == width) return at.height + (height() - at.ownHeight);
    // Each paragraph's lines broken at the asked width, then back at its own; a paragraph of one line that
    // fits both keeps it. Breaking lines shapes the text again, so past kOtherWidthUnits of text the rest is
    // told from its lines at its own width, scaled by the two widths (a scroll area asks this at the widths
    // with and without its scroll bar whenever its content changes height).
    const double kept = width_;
    const auto available = [this](const Paragraph& p, double w) {
        return std::max(w - cappedIndent(p.style.headIndent, w) - tailOf(p.style), 1.0);
    };
    qsizetype wrapped = 0;
    double y = 0;
    for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
        Paragraph& p = paragraphs_[i];
        if (i > 0) y += paragraphs_[i - 1].style.paragraphSpacing + p.style.paragraphSpacingBefore;
        if (p.pending || p.lineHeights.empty() || keepsItsLine(p, width)) {
            y += p.height;
            continue;
        }
        if (wrapped + p.range.length > kOtherWidthUnits) {
            const double lines = double(p.lineHeights.size());
            const double scaled = std::max(1.0, std::ceil(lines * available(p, kept) / available(p, width)));
            y += scaled * p.height / lines;
            continue;
        }
        wrapped += p.range.length;
        width_ = width;
        wrap(p);
        y += p.height;
        width_ = kept;
        wrap(p);
    }
    if (heightsAt_.size() >= 4) heightsAt_.erase(heightsAt_.begin());
    heightsAt_.push_back({width, y, height(), pendingCount_ > 0});
    return y;
}

void MarkdownLayout::edited() const {
    if (text_->size() <= kFollowedHeightUnits) heightsAt_.clear();
}

double MarkdownLayout::height() const {
    if (paragraphs_.empty()) return 0;
    const Paragraph& last = placed(paragraphs_.size() - 1);
    return last.top + last.height;
}

std::size_t MarkdownLayout::paragraphAt(qsizetype position) const {
    std::size_t at = entryAt(position);
    if (at < paragraphs_.size() && paragraphs_[at].unsplit) {
        openUnsplit(at, position, position);
        at = entryAt(position);
    }
    return at;
}

std::size_t MarkdownLayout::entryAt(qsizetype position) const {
    if (paragraphs_.empty()) return 0;
    // The run first, by its first paragraph's position, then the paragraph inside it.
    const auto after = std::upper_bound(
        runs_.begin(), runs_.end(), position,
        [this](qsizetype pos, const Run& r) { return pos < paragraphs_[r.first].range.location + r.shift; });
    const std::size_t k = after == runs_.begin() ? 0 : std::size_t(after - runs_.begin()) - 1;
    const Run& run = runs_[k];
    const auto it =
        std::upper_bound(paragraphs_.begin() + static_cast<std::ptrdiff_t>(run.first),
                         paragraphs_.begin() + static_cast<std::ptrdiff_t>(runEnd(k)), position - run.shift,
                         [](qsizetype pos, const Paragraph& p) { return pos < p.range.location; });
    return it == paragraphs_.begin() ? 0 : static_cast<std::size_t>(it - paragraphs_.begin()) - 1;
}

std::size_t MarkdownLayout::paragraphAtHeight(double y) const {
    if (paragraphs_.empty()) return 0;
    if (pendingCount_ > 0) openBand(y, y);
    // By halving: tops grow down the text.
    const std::size_t after = partitionPoint([y](double top, const Paragraph&) { return top <= y; });
    return std::max<std::size_t>(after, 1) - 1;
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
    if (!band) {
        const std::size_t first = paragraphAt(range.location);
        ensureRange(first, paragraphAt(range.end()));
    } else {
        layOutBand(band->first, band->second);
    }
    for (std::size_t i = paragraphAt(range.location); i < paragraphs_.size(); ++i) {
        const Paragraph& at = placed(i);
        if (at.range.location >= range.end()) break;
        if (band && at.top > band->second) break;
        if (band && at.top + at.height < band->first) continue;
        ensure(i);
        const Paragraph& p = placed(i);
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
    const std::size_t firstIndex =
        partitionPoint([top](double at, const Paragraph& p) { return at + p.height < top; });
    if (firstIndex >= paragraphs_.size()) return {text_->size(), 0};
    const std::size_t lastIndex =
        std::max(firstIndex, partitionPoint([bottom](double at, const Paragraph&) { return at <= bottom; }));
    ensure(firstIndex);
    if (lastIndex != firstIndex) ensure(lastIndex - 1);
    const Paragraph& firstParagraph = placed(firstIndex);
    auto lineStart = [](const Paragraph& p, double y) {
        const auto at = std::upper_bound(p.lineTops.begin(), p.lineTops.end(), y - p.top);
        const int n = std::max(int(at - p.lineTops.begin()) - 1, 0);
        return n < p.layout->lineCount() ? p.range.location + p.layout->lineAt(n).textStart()
                                         : p.range.location;
    };
    const qsizetype start = lineStart(firstParagraph, top);
    if (lastIndex == firstIndex) return {start, 0};
    const Paragraph& end = placed(lastIndex - 1);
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
