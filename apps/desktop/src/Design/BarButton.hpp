// A bar's button: its label, with a glyph before it or none, in one of two looks. The block styles are the
// menu-bar panel's wide buttons: 32 high, glyph and label centred on a block with 8-point corners, widening
// with the row they share. The plain style is the floating bar's: glyph and label from 16 points in, 40 high,
// nothing drawn behind. No style has a pressed look of its own; a caller that wants one asks for press
// dimming.
#pragma once

#include "Design/AccessibilityID.hpp"

#include <QAbstractButton>
#include <QTimer>

class BarButton : public QAbstractButton {
  public:
    enum class Style { filled, outlined, quiet, plain };
    // The stop square, the recording dot, a spinner while the button's work runs, the copy icon.
    enum class Glyph { none, stopSquare, recordDot, spinner, copy };

    BarButton(const QString& text, Style style, Glyph glyph = Glyph::none, QWidget* parent = nullptr);
    // With an identifier, and the label as the accessible name.
    BarButton(const QString& text, Style style, Glyph glyph, AccessibilityID id, QWidget* parent = nullptr);

    void setGlyph(Glyph glyph);
    // Drawn at half opacity (a button that stays shown while it has nothing to do).
    void setDimmed(bool dimmed);
    void setDimsWhilePressed(bool dims) { dimsWhilePressed_ = dims; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool isBlock() const { return style_ != Style::plain; }
    // The glyph's width and the gap after it; nothing for no glyph.
    int glyphSpan() const;

    Style style_;
    Glyph glyph_;
    bool dimmed_ = false;
    bool dimsWhilePressed_ = false;
    QTimer spin_;
    int step_ = 0;
};
