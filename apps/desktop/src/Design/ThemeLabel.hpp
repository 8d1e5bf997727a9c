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

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyColor();
    Theme::ThemeColor color_;
};
