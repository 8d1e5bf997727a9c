// The note laid out for drawing: each paragraph of the source in its own QTextLayout, its formats read from
// the attribute store, placed one below the other with the paragraph style's line heights, spacing and
// indents. The layout string is the source itself, so positions map 1:1 and hidden runs stay in the text.
// A very long paragraph is held in segments of a few thousand units, each a Paragraph of its own that goes on
// from the one before without spacing or a first-line indent: no layout, edit or paint touches more than a
// few segments of it.
// Positions and tops are held by runs of paragraphs, each run with a shift of both still to be applied to its
// paragraphs: an edit moves the runs below it, not every paragraph below it, and a run's paragraphs are
// brought up to date when one of them is read.
#pragma once

#include "tessaline/render/attribute_runs.hpp"

#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace tessaline {

// The Qt format of one attribute set: font, kern as letter spacing, colours, underline, strikethrough.
// Text that carries a link, whatever made it one (a Markdown link, a detected address, a wiki link), is
// drawn in `linkColor` with a single underline.
QTextCharFormat characterFormat(const TextAttributes& attributes, const QPalette& palette,
                                const Color& linkColor = Color::system(Color::Role::Link));

struct CharacterLocation {
    double x = 0;
    double baseline = 0;
    double lineHeight = 0;
};

class MarkdownLayout {
  public:
    // A paragraph as paragraph(), placed(), paragraphs() and placedParagraphs() give it; inside the layout
    // its `range.location` and `top` may lag behind by its run's shift.
    struct Paragraph {
        Range range;               // without its terminator
        qsizetype terminator = 0;  // units of its line break (none for a segment the next one goes on from)
        std::unique_ptr<QTextLayout> layout;
        ParagraphStyle style;
        double top = 0;  // of its first line, after the spacing before it
        double height = 0;
        std::vector<double> lineTops;  // per line, from the paragraph's top
        std::vector<double> lineHeights;
        // Not laid out for its present formats yet: its height may be an estimate and it may have no layout
        // (one kept from before keeps its lines and height until it is laid out again).
        bool pending = false;
        // Of a paragraph laid out on one line: that line's width and the text's natural width (negative
        // otherwise), kept here so that a new width can tell which paragraphs keep their line without
        // reading every layout.
        double oneLineWidth = -1;
        double naturalWidth = -1;
        int leadingTabs = 0;  // the tabs among its leading blanks, which its tab stops are spaced for
        // Whole lines of text not split into paragraphs yet (a long stretch appended at once): pending, its
        // range and terminator those of its last line's end, its height estimated from the text above it.
        // Split where it is asked for (a position, a height, a band, the slices in text order).
        bool unsplit = false;
        Range withTerminator() const { return {range.location, range.length + terminator}; }
    };

    // The paragraphs in text order, each held on its own: an edit that adds or removes paragraphs (a line
    // break typed) moves the pointers after it, not the paragraphs.
    class ParagraphList {
        using Slots = std::vector<std::unique_ptr<Paragraph>>;

      public:
        template <bool Const>
        class Iterator {
          public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = Paragraph;
            using difference_type = std::ptrdiff_t;
            using reference = std::conditional_t<Const, const Paragraph&, Paragraph&>;
            using pointer = std::conditional_t<Const, const Paragraph*, Paragraph*>;

            Iterator() = default;
            explicit Iterator(typename Slots::const_iterator at) : at_(at) {}
            reference operator*() const { return **at_; }
            pointer operator->() const { return at_->get(); }
            reference operator[](difference_type n) const { return *at_[n]; }
            Iterator& operator++() { return ++at_, *this; }
            Iterator operator++(int) { return Iterator(at_++); }
            Iterator& operator--() { return --at_, *this; }
            Iterator operator--(int) { return Iterator(at_--); }
            Iterator& operator+=(difference_type n) { return at_ += n, *this; }
            Iterator& operator-=(difference_type n) { return at_ -= n, *this; }
            friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
            friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
            friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
            friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.at_ - b.at_; }
            friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
            friend bool operator<(const Iterator& a, const Iterator& b) { return a.at_ < b.at_; }
            friend bool operator>(const Iterator& a, const Iterator& b) { return b < a; }
            friend bool operator<=(const Iterator& a, const Iterator& b) { return !(b < a); }
            friend bool operator>=(const Iterator& a, const Iterator& b) { return !(a < b); }

          private:
            typename Slots::const_iterator at_;
        };
        using iterator = Iterator<false>;
        using const_iterator = Iterator<true>;

        std::size_t size() const { return slots_.size(); }
        bool empty() const { return slots_.empty(); }
        Paragraph& operator[](std::size_t i) { return *slots_[i]; }
        const Paragraph& operator[](std::size_t i) const { return *slots_[i]; }
        Paragraph& back() { return *slots_.back(); }
        const Paragraph& front() const { return *slots_.front(); }
        const Paragraph& back() const { return *slots_.back(); }
        iterator begin() { return iterator(slots_.cbegin()); }
        iterator end() { return iterator(slots_.cend()); }
        const_iterator begin() const { return const_iterator(slots_.cbegin()); }
        const_iterator end() const { return const_iterator(slots_.cend()); }
        void clear() { slots_.clear(); }
        void reserve(std::size_t n) { slots_.reserve(n); }
        void push_back(Paragraph&& p) { slots_.push_back(std::make_unique<Paragraph>(std::move(p))); }
        // The `removed` paragraphs from `at` become `fresh`.
        void replace(std::size_t at, std::size_t removed, std::vector<Paragraph>&& fresh);

      private:
        Slots slots_;
    };

    MarkdownLayout(const QString* text, const AttributeStore* store);

    void setWidth(double width);
    double width() const { return width_; }
    void setPalette(const QPalette& palette) {
        palette_ = palette;
        formats_.clear();
    }
    const QPalette& palette() const { return palette_; }
    // The theme's colour of link text.
    void setLinkColor(const Color& color) {
        if (color == linkColor_) return;
        linkColor_ = color;
        formats_.clear();
    }
    // The look of the empty line after a final line break: the body's font and paragraph style, not those
    // of the block the break ends (nothing: that block's).
    struct ExtraLine {
        FontSpec font;
        ParagraphStyle style;
    };
    void setExtraLine(std::optional<ExtraLine> extra) {
        extraLine_ = std::move(extra);
        heightsAt_.clear();
    }
    // The code band's colour: paragraphs that start on it leave that background to the painter's band.
    void setCodeBandColor(std::optional<Color> color) { codeBand_ = color; }

    // Lays out every paragraph afresh. Deferred, a long text (past 64K units) leaves its paragraphs pending
    // with estimated heights, each laid out when asked for (drawn, measured, walked by the caret) or by
    // layOutPendingFor(); a short one is laid out at once.
    enum class Shaping { Now, Deferred };
    void relayout(Shaping shaping = Shaping::Now);
    // The text was edited at `start`: `oldLength` units became `newLength`; only the paragraphs it meets
    // are laid out again. Deferred, they are only made and wait for the restyle that follows the edit (an
    // edit's new text is styled right after it): restyled() or layOutPending() lays them out once.
    void textEdited(qsizetype start, qsizetype oldLength, qsizetype newLength,
                    Shaping shaping = Shaping::Now);
    // The attributes of `range` changed (same text): its paragraphs are laid out again.
    void restyled(Range range);
    // The same for several ranges: each paragraph they meet, and each pending one, is laid out once.
    // Deferred, the paragraphs they meet are only left pending.
    void restyled(const std::vector<Range>& ranges, Shaping shaping = Shaping::Now);
    // Lays out the paragraphs an edit or a restyle left pending, as many as a prompt answer allows (all of
    // a short text); the rest stay pending.
    void layOutPending();
    // Lays out pending paragraphs in text order for about `budgetMs`; whether some remain.
    bool layOutPendingFor(int budgetMs);
    bool hasPending() const { return pendingCount_ > 0; }
    // The height the text would take at another width, from the paragraphs' own shaping (only their lines
    // are broken again); answers are kept until the text or its attributes change.
    double heightAt(double width);

    // Every paragraph, laid out.
    const ParagraphList& paragraphs() const;
    // One paragraph, laid out (the others as they are).
    const Paragraph& paragraph(std::size_t index) const;
    std::size_t paragraphCount() const { return paragraphs_.size(); }
    // The paragraphs as placed: ranges, tops and heights; a pending one may have an estimated height and
    // lines from before (its layout may be missing).
    // Every paragraph is brought up to date for it: a walk of the whole text, so not for each key.
    const ParagraphList& placedParagraphs() const;
    // One paragraph as placed (not laid out if pending).
    const Paragraph& placed(std::size_t index) const;
    // The first paragraph for which `below(top, paragraph)` is false, by halving; `below` holds for the
    // paragraphs before some point and for none after it, and reads only the top it is given and the
    // paragraph's height, lines and style (its own `top` and `range` may lag).
    template <typename Below>
    std::size_t partitionPoint(Below below) const;
    // Lays out the paragraphs that meet the band from `top` to `bottom` (placed again as each one gets its
    // real height).
    void layOutBand(double top, double bottom) const;
    double height() const;
    // The paragraph holding a position (the last one for the end of the text).
    std::size_t paragraphAt(qsizetype position) const;
    // The whole paragraph of the source holding a position, its terminator included (all its segments).
    Range sourceParagraph(qsizetype position) const;
    // Whether a paragraph is a segment that goes on from the one before it.
    bool isContinuation(const Paragraph& paragraph) const;
    // The last paragraph placed at or above `y`.
    std::size_t paragraphAtHeight(double y) const;

    // Geometry, in layout coordinates (origin at the top left of the text column).
    std::optional<CharacterLocation> characterLocation(qsizetype position) const;
    std::optional<QRectF> lineBounds(qsizetype position) const;
    // The rectangles of a range, line by line; with a band (top, bottom) only the lines meeting it.
    std::vector<QRectF> runRects(Range range,
                                 std::optional<std::pair<double, double>> band = std::nullopt) const;
    // The text of the lines that meet the band from `top` to `bottom`.
    Range textRangeIn(double top, double bottom) const;
    QRectF caretRect(qsizetype position) const;
    qsizetype hitTest(QPointF point) const;

  private:
    // Splits the unsplit entry `index` around the text from `from` to `to` (whole lines, with a margin): its
    // paragraphs there become pending paragraphs of their own; the lines before and after stay unsplit.
    void openUnsplit(std::size_t index, qsizetype from, qsizetype to) const;
    // Splits the unsplit text that meets the band from `top` to `bottom`, and the unsplit entry just above.
    void openBand(double top, double bottom) const;
    // Splits every unsplit entry.
    void openAllUnsplit() const;
    // Cuts an unsplit entry of the text as it was before an edit at `[from, to)` (old positions, whole
    // lines) into a pending paragraph there, for the edit to split again, and unsplit lines beside it.
    void carveForEdit(std::size_t index, qsizetype from, qsizetype to, qsizetype terminator);
    // The unsplit entry `index` becomes its lines before `from`, still unsplit, then `middle` (those
    // without a height take the entry's height per unit), then its lines from `to` on, still unsplit.
    void cutUnsplit(std::size_t index, qsizetype from, qsizetype to, std::vector<Paragraph>&& middle) const;
    // The entries from `at` to `last` become `fresh`, with the runs and the pending count kept.
    void replaceEntries(std::size_t at, std::size_t last, std::vector<Paragraph>&& fresh) const;
    // An unsplit entry of `range` and `terminator`, `height` high.
    Paragraph unsplitEntry(Range range, qsizetype terminator, double height) const;
    // The line start at or before `position`, not before `floor`, and the end past the line break at or
    // after `position`, not past `ceiling`.
    qsizetype lineStartBefore(qsizetype position, qsizetype floor) const;
    qsizetype lineEndAfter(qsizetype position, qsizetype ceiling) const;
    // The entry holding a position, unsplit or not.
    std::size_t entryAt(qsizetype position) const;
    Paragraph makeParagraph(Range range, qsizetype terminator) const;
    Paragraph unshapedParagraph(Range range, qsizetype terminator) const;
    void layOut(Paragraph& paragraph) const;
    // A pending paragraph's style and a height from its length, its font and the width.
    void estimate(Paragraph& paragraph) const;
    // Lays out paragraph `index` if it is pending, and places the paragraphs after it again.
    void ensure(std::size_t index) const;
    // The same for the paragraphs from `first` to `last`, placed once.
    void ensureRange(std::size_t first, std::size_t last) const;
    // The tops from paragraph `index` on are to be placed again; placeNow() places them, which every
    // reading of geometry does first, so a change of several paragraphs (an edit, its restyle) walks the
    // paragraphs below it once.
    // `last` is the last paragraph whose height or spacing changed: the runs below it only shift.
    void placeFrom(std::size_t index, std::size_t last = ~std::size_t{0}) const {
        unplacedFrom_ = std::min(unplacedFrom_, index);
        unplacedTo_ = std::max(unplacedTo_, last);
    }
    void placeNow() const;
    // A run of paragraphs from `first` to the next run's first, and what is still to be added to their
    // positions and tops.
    struct Run {
        std::size_t first = 0;
        qsizetype shift = 0;
        double lift = 0;
    };
    std::size_t runOf(std::size_t index) const;
    std::size_t runEnd(std::size_t run) const {
        return run + 1 < runs_.size() ? runs_[run + 1].first : paragraphs_.size();
    }
    // Applies a run's shift to its paragraphs.
    void settle(std::size_t run) const;
    void settleAll() const;
    Paragraph& settled(std::size_t index) const {
        settle(runOf(index));
        return paragraphs_[index];
    }
    // Runs of even length over paragraphs that are all up to date.
    void makeRuns() const;
    // Leaves paragraph `index` pending (its old height stands as the estimate).
    void setPending(std::size_t index);
    // Breaks the paragraph's lines for the width, keeping its formats.
    void wrap(Paragraph& paragraph) const;
    // Whether a paragraph laid out on one line keeps it at `width` (it fitted its old line whole and fits).
    bool keepsItsLine(const Paragraph& paragraph, double width) const;
    void place() { placeFrom(0); }
    // Heights measured at other widths are dropped, or in a long text follow the height at its own width.
    void edited() const;
    // The paragraphs and segments of a range that starts a paragraph or a segment, with their terminators.
    std::vector<std::pair<Range, qsizetype>> split(Range range) const;
    // Whether the next paragraph is a segment that goes on from this one.
    bool continues(const Paragraph& paragraph) const;
    // A segment's style: no spacing or first-line indent where it meets the segments beside it.
    void joinSegments(Paragraph& paragraph) const;

    const QString* text_;
    const AttributeStore* store_;
    double width_ = 600;
    QPalette palette_;
    Color linkColor_ = Color::system(Color::Role::Link);
    std::optional<Color> codeBand_;
    std::optional<ExtraLine> extraLine_;
    // Character formats by interned attribute id, for one store generation and palette.
    mutable std::unordered_map<std::uint32_t, QTextCharFormat> formats_;
    mutable std::uint64_t formatsGeneration_ = ~std::uint64_t{0};
    // Laid out on demand from const geometry queries, so the pending state is a cache.
    mutable ParagraphList paragraphs_;
    mutable std::size_t pendingCount_ = 0;
    // No paragraph before this one is pending.
    mutable std::size_t pendingFrom_ = 0;
    // The first paragraph whose top is out of date (none at the paragraph count or past it).
    mutable std::size_t unplacedFrom_ = ~std::size_t{0};
    // The last paragraph whose height changed since (the runs after its run only shift).
    mutable std::size_t unplacedTo_ = 0;
    mutable std::vector<Run> runs_;
    // Heights measured at other widths, and the height at the layout's own width then. In a long text an
    // edit or a paragraph laid out changes a few paragraphs: the answer moves by what the height at the
    // own width moved, rather than breaking every paragraph's lines again at each change.
    struct HeightAt {
        double width = 0, height = 0, ownHeight = 0;
        bool estimated = false;  // told while some paragraphs were pending
    };
    mutable std::vector<HeightAt> heightsAt_;
};

template <typename Below>
std::size_t MarkdownLayout::partitionPoint(Below below) const {
    placeNow();
    if (paragraphs_.empty()) return 0;
    const auto after = std::partition_point(runs_.begin(), runs_.end(), [&](const Run& r) {
        const Paragraph& p = paragraphs_[r.first];
        return below(p.top + r.lift, p);
    });
    if (after == runs_.begin()) return 0;
    const auto k = std::size_t(after - runs_.begin()) - 1;
    const Run& run = runs_[k];
    const auto begin = paragraphs_.begin() + static_cast<std::ptrdiff_t>(run.first);
    const auto end = paragraphs_.begin() + static_cast<std::ptrdiff_t>(runEnd(k));
    const auto at =
        std::partition_point(begin, end, [&](const Paragraph& p) { return below(p.top + run.lift, p); });
    return std::size_t(at - paragraphs_.begin());
}

}  // namespace tessaline
