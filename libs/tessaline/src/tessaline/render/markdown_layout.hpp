// The note laid out for drawing: each paragraph of the source in its own QTextLayout, its formats read from
// the attribute store, placed one below the other with the paragraph style's line heights, spacing and
// indents. The layout string is the source itself, so positions map 1:1 and hidden runs stay in the text.
#pragma once

#include "tessaline/render/attribute_runs.hpp"

#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tessaline {

// The Qt format of one attribute set: font, kern as letter spacing, colours, underline, strikethrough.
QTextCharFormat characterFormat(const TextAttributes& attributes, const QPalette& palette);

struct CharacterLocation {
    double x = 0;
    double baseline = 0;
    double lineHeight = 0;
};

class MarkdownLayout {
  public:
    struct Paragraph {
        Range range;               // without its terminator
        qsizetype terminator = 0;  // units of its line break
        std::unique_ptr<QTextLayout> layout;
        ParagraphStyle style;
        double top = 0;  // of its first line, after the spacing before it
        double height = 0;
        std::vector<double> lineTops;  // per line, from the paragraph's top
        std::vector<double> lineHeights;
        Range withTerminator() const { return {range.location, range.length + terminator}; }
    };

    MarkdownLayout(const QString* text, const AttributeStore* store);

    void setWidth(double width);
    double width() const { return width_; }
    void setPalette(const QPalette& palette) {
        palette_ = palette;
        formats_.clear();
    }
    const QPalette& palette() const { return palette_; }
    // The look of the empty line after a final line break: the body's font and paragraph style, not those
    // of the block the break ends (nothing: that block's).
    struct ExtraLine {
        FontSpec font;
        ParagraphStyle style;
    };
    void setExtraLine(std::optional<ExtraLine> extra) { extraLine_ = std::move(extra); }
    // The code band's colour: paragraphs that start on it leave that background to the painter's band.
    void setCodeBandColor(std::optional<Color> color) { codeBand_ = color; }

    // Lays out every paragraph afresh.
    void relayout();
    // The text was edited at `start`: `oldLength` units became `newLength`; only the paragraphs it meets
    // are laid out again.
    void textEdited(qsizetype start, qsizetype oldLength, qsizetype newLength);
    // The attributes of `range` changed (same text): its paragraphs are laid out again.
    void restyled(Range range);

    const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }
    double height() const;
    // The paragraph holding a position (the last one for the end of the text).
    std::size_t paragraphAt(qsizetype position) const;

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
    Paragraph makeParagraph(Range range, qsizetype terminator) const;
    void layOut(Paragraph& paragraph) const;
    // Breaks the paragraph's lines for the width, keeping its formats.
    void wrap(Paragraph& paragraph) const;
    void place();
    std::vector<std::pair<Range, qsizetype>> split(Range range) const;

    const QString* text_;
    const AttributeStore* store_;
    double width_ = 600;
    QPalette palette_;
    std::optional<Color> codeBand_;
    std::optional<ExtraLine> extraLine_;
    // Character formats by interned attribute id, for one store generation and palette.
    mutable std::unordered_map<std::uint32_t, QTextCharFormat> formats_;
    mutable std::uint64_t formatsGeneration_ = ~std::uint64_t{0};
    std::vector<Paragraph> paragraphs_;
};

}  // namespace tessaline
