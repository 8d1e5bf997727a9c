// An on/off switch drawn in the theme: a capsule track, the accent when on and the rule colour with an
// outline when off, and a white knob at the end it stands for; it follows the appearance at every paint.
// It stays a check box, so it is toggled, read and announced as one.
#pragma once

#include <QCheckBox>

class Switch : public QCheckBox {
    Q_OBJECT
  public:
    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kWidth = 32;
    static constexpr int kHeight = 18;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
