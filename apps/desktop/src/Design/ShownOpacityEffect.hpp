// An opacity effect that draws only the part of its widget on screen. Qt's own renders the whole widget into
// one picture at every frame: a meeting's page as tall as a note of a megabyte, inside the window's scroll
// area, was painted whole at each step of its fade while a screenful of it showed. Every opacity effect of
// the application is one of these (scripts/check-long-text).
#pragma once

#include <QGraphicsOpacityEffect>

class ShownOpacityEffect : public QGraphicsOpacityEffect {
  public:
    // `widget` is the widget the effect is set on (widget->setGraphicsEffect), which owns it.
    explicit ShownOpacityEffect(QWidget* widget);

  protected:
    void draw(QPainter* painter) override;
};
