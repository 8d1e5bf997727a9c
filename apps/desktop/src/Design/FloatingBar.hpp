// The look of a bar that floats over a page's bottom: a capsule of card colour with a soft shadow below it
// and a hairline outline on top, the row inside it in ink. The note action bar, the recording bar and the
// recording pill wear it.
#pragma once

#include <QMargins>
#include <QPixmap>
#include <QWidget>

class QPainter;

struct FloatingBarStyle {
    // Room kept around the capsule for its shadow (12 points of blur, 4 points down); what the bar lays out
    // inside that room is the capsule's content.
    QMargins shadowRoom() const { return {12, 8, 12, 16}; }
    // The capsule filling `capsule`: the shadow (black at 10 %, 12 points of blur, 4 points down), the card
    // fill, then the 1-point outline in the rule colour.
    void paint(QPainter& painter, const QRectF& capsule) const;
};

// The style: one value for every floating bar.
FloatingBarStyle floatingBarStyle();

// A widget in the floating bar's look: its layout fills the capsule, its content takes the ink colour unless
// it sets its own, and the capsule takes the size of that content.
class FloatingBar : public QWidget {
    Q_OBJECT
  public:
    explicit FloatingBar(QWidget* parent = nullptr);

    // The capsule's rectangle in the widget.
    QRect capsuleRect() const { return contentsRect(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void applyInk();

    // What the capsule was last painted for: the widget's size, the device ratio and the colours.
    struct Painted {
        QSize size;
        QRect capsule;
        qreal ratio = 0;
        QRgb surface = 0;
        QRgb rule = 0;
        bool operator==(const Painted&) const = default;
    };
    Painted painted_;
    QPixmap picture_;
};
