// The back button of full pages: the symbol "chevron.left" at 13 points in the secondary ink of the appearance
// in effect, centred in a 30-point square whose whole area takes clicks; plain, with no bezel.
#pragma once

#include <QAbstractButton>

class BackButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit BackButton(QWidget* parent = nullptr);

    static constexpr int kSide = 30;
    // The set's chevron takes the middle half of its square: drawn in 22 points it is as tall and as heavy
    // as the 13-point semibold symbol.
    static constexpr qreal kGlyph = 22;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
