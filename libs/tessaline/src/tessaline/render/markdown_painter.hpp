// Draws a laid-out note: per paragraph the code band, background fills, formula pictures, the text, task
// boxes, bullets, ordered-list numbers, heading margin markers, thematic breaks and quote bars, each from the
// attributes the stylers left on the hidden source.
#pragma once

#include "tessaline/render/editor_configuration.hpp"
#include "tessaline/render/markdown_layout.hpp"

#include <QPainter>

#include <vector>

namespace tessaline {

class MarkdownPainter {
  public:
    MarkdownPainter(const MarkdownLayout& layout, const AttributeStore& store, const QString& text,
                    const MarkdownEditorConfiguration& configuration, FontSpec baseFont);

    void setSelections(std::vector<Range> selections) { selections_ = std::move(selections); }
    // Misspelled words, underlined with a wave.
    void setMisspellings(std::vector<Range> misspellings);
    // The column's width (the container's), for full-width bands and rules.
    void setContainerWidth(double width) { containerWidth_ = width; }
    // Paints the paragraphs meeting `clip` (layout coordinates) with the column's top left at `origin`.
    void paint(QPainter& painter, QPointF origin, const QRectF& clip) const;

  private:
    void paintParagraph(QPainter& painter, QPointF origin, std::size_t index) const;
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
