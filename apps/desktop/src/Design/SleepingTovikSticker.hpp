// The mascot asleep on a white sticker leaning 4 degrees to the left, for the empty home page: the mark
// without its open eye, a closed-eye arc and two Z strokes.
#pragma once

#include <QWidget>

class SleepingTovikSticker : public QWidget {
    Q_OBJECT
  public:
    explicit SleepingTovikSticker(QWidget* parent = nullptr);

    // Draws the sleeping bird into a canvas of the given size (the sticker's is 110 by 88).
    static void paintCanvas(QPainter& painter, const QSizeF& canvas);

    static constexpr QSize kStickerSize{146, 116};
    static constexpr qreal kTiltDegrees = -4;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
