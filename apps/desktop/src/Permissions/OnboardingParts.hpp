// Pieces the onboarding screens share: a small busy spinner and the centred column over the page colour.
#pragma once

#include "Design/Theme.hpp"

#include <QWidget>

class QTimer;
class QVBoxLayout;

// Twelve strokes, the brightest turning; drawn in the given colour.
class BusySpinner : public QWidget {
  public:
    BusySpinner(int size, Theme::ThemeColor color, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Theme::ThemeColor color_;
    int step_ = 0;
};

// A widget over the page colour that centres a column of the given width, padded 32 on every edge; its
// layout is returned for the column's rows.
QVBoxLayout* centredColumn(QWidget* page, int width, int spacing);
