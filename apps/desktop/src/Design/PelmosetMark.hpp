// The brand mark: a small bird in profile, nine filled parts on a 64 by 64 design grid, drawn in the largest
// centred square that fits. Its adaptive colours follow the appearance.
#pragma once

#include "Appearance.hpp"
#include "Theme.hpp"

#include <QPainterPath>
#include <QWidget>

#include <span>

class PelmosetMark : public QWidget {
    Q_OBJECT
  public:
    struct Part {
        QPainterPath path;  // design units
        Theme::ThemeColor color;
        bool isEye;
    };

    explicit PelmosetMark(QWidget* parent = nullptr);

    // The nine parts in drawing order; made once, on first use.
    static std::span<const Part> parts();
    // The square the mark occupies in a canvas of this size.
    static QRectF markRect(const QSizeF& canvas);
    // Draws the mark into rect's centred square, in the given scheme.
    static void paint(QPainter& painter, const QRectF& rect, ColorScheme scheme);
    // The application icon of `side` points from the painter's origin: the mark, light, on its white tile
    // (corner 14/56 of the side, the mark inset 5/56).
    static void paintAppIcon(QPainter& painter, qreal side);

    QSize sizeHint() const override { return {64, 64}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
};
