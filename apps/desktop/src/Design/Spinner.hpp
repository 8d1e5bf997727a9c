// A small indeterminate progress indicator: twelve strokes around the centre, the brightest turning. It takes
// no clicks, so one inside a button leaves them to the button.
#pragma once

#include "Design/Theme.hpp"

#include <QWidget>

class Spinner : public QWidget {
  public:
    // A square of the given side; the strokes scale with it.
    explicit Spinner(int side = 20, QWidget* parent = nullptr);
    // Drawn in the given colour rather than the secondary ink.
    Spinner(int side, Theme::ThemeColor color, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Theme::ThemeColor color_;
    int step_ = 0;
};
