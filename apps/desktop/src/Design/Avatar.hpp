// A round initials badge: a circle of the person's colour with the initials in white, semibold, at 0.37 of
// the size. Hidden from accessibility; the caller sets the tooltip.
#pragma once

#include <QWidget>

#include <cstdint>

class Avatar : public QWidget {
  public:
    Avatar(const QString& initials, std::uint32_t color, int size, QWidget* parent = nullptr);

    void set(const QString& initials, std::uint32_t color);
    const QString& initials() const { return initials_; }

    // Draws the badge into a square at `origin`.
    static void paint(QPainter& painter, QPointF origin, qreal size, const QString& initials, std::uint32_t color);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString initials_;
    std::uint32_t color_;
};
