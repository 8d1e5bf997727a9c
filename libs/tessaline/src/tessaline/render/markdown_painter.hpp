// Draws a laid-out note: per paragraph the code band, background fills, formula pictures, the text, task
// boxes, bullets, ordered-list numbers, heading margin markers, thematic breaks and quote bars, each from the
// attributes the stylers left on the hidden source.
#pragma once

#include "tessaline/render/editor_configuration.hpp"
#include "tessaline/render/markdown_layout.hpp"

#include <QPainter>

#include <optional>
#include <utility>
#include <vector>

namespace tessaline {

class MarkdownPainter {
  public:
    MarkdownPainter(const MarkdownLayout& layout, const AttributeStore& store, const QString& text,
                    const MarkdownEditorConfiguration& configuration, FontSpec baseFont);

    void setSelections(std::vector<Range> selections) { selections_ = std::move(selections); }
    // Misspelled words, underlined with a wave.
    void setMisspellings(std::vector<Range> misspellings);
    // Paints the paragraphs meeting `clip` (layout coordinates) with the column's top left at `origin`.
    void paint(QPainter& painter, QPointF origin, const QRectF& clip) const;

  private:
    void paintParagraph(QPainter& painter, QPointF origin, std::size_t index) const;
    // Where a run's picture is drawn with the column's top left at `origin`; nothing for a run without one.
    std::optional<QRectF> pictureTarget(const AttributeRun& run, QPointF origin) const;
    // How far up and down a paragraph draws (layout coordinates): its lines, the code band in its spacing,
    // its pictures (an image being edited hangs below its source line). Measured from its runs.
    std::pair<double, double> drawnBand(std::size_t index) const;
    bool isCodeBlockBackground(const Color& color) const;
    void paintMisspellings(QPainter& painter, QPointF origin, const QRectF& clip) const;

    const MarkdownLayout& layout_;
    const AttributeStore& store_;
    const QString& text_;
    const MarkdownEditorConfiguration& config_;
    FontSpec baseFont_;
    double containerWidth_ = 0;
    std::vector<Range> selections_;
    std::vector<Range> misspellings_;
};

}  // namespace tessaline
