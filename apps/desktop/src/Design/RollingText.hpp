// A short text that rolls to its new value, as counts change: the part that differs leaves upwards while the
// new part comes in from below (downwards when the number in it fell), each fading, and what the two texts
// share at their start and end stands still. Under reduced motion the differing part only cross-fades. The
// widget that draws it is repainted at every frame.
#pragma once

#include "Design/Motion.hpp"

#include <QObject>
#include <QRectF>
#include <QString>

class QColor;
class QFont;
class QPainter;
class QVariantAnimation;
class QWidget;

class RollingText : public QObject {
  public:
    explicit RollingText(QWidget* owner);

    // Rolls from `from` to `to` over `timing`, only fading when `reduced`. Nothing rolls when the two are
    // the same or the owner is not shown: the new text then stands at once.
    void roll(const QString& from, const QString& to, const Motion::Timing& timing, bool reduced);
    // The roll's progress from 0 to 1; stopped when no roll runs.
    QVariantAnimation* animation() const { return animation_; }
    bool isRolling() const;

    // Draws `text` on one line in `box`, centred vertically and aligned by `align` (left or centred); cut
    // with "…" when it does not fit and no roll runs. While a roll runs from the previous text, the moving
    // part travels up to `travel` points and nothing is drawn outside `clip`.
    void paint(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
               const QColor& color, Qt::Alignment align, qreal travel, const QRectF& clip) const;

  private:
    QWidget* owner_;
    QVariantAnimation* animation_;
    QString from_;
    bool up_ = true;
    bool reduced_ = false;
};
