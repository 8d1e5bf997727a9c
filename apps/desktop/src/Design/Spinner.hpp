// A small indeterminate progress indicator: twelve strokes around the centre, the brightest turning.
#pragma once

#include <QWidget>

class Spinner : public QWidget {
  public:
    // A square of the given side; the strokes scale with it.
    explicit Spinner(int side = 20, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int step_ = 0;
};
