// A label drawn in a theme colour that follows the appearance in effect.
#pragma once

#include "Theme.hpp"

#include <QLabel>

class ThemeLabel : public QLabel {
    Q_OBJECT
  public:
    ThemeLabel(const QString& text, const QFont& font, const Theme::ThemeColor& color,
               QWidget* parent = nullptr);

    // The small upper-case label above titles and on cards: eyebrowFont in the given colour.
    static ThemeLabel* eyebrow(const QString& text, const Theme::ThemeColor& color,
                               QWidget* parent = nullptr);

    void setColor(const Theme::ThemeColor& color);
    // A one-line text that may be cut short with an ellipsis when its place is narrower than the text; the
    // whole text is then its tool tip.
    void setElided(bool elided);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyColor();
    Theme::ThemeColor color_;
    bool elided_ = false;
};
