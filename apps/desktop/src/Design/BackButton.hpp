// The back button of full pages: the symbol "chevron.left" at 13 points in the secondary ink of the appearance
// in effect, centred in a 30-point square whose whole area takes clicks; plain, with no bezel.
#pragma once

#include <QAbstractButton>

class BackButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit BackButton(QWidget* parent = nullptr);

    static constexpr int kSide = 30;
    static constexpr qreal kGlyph = 13;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
