// The small drawn pieces of the reminder views: the completion circle, the list dot, the
// team glyph and the line icons (sparkle, calendar, bell, plus, check), as paths in their design boxes.
#pragma once

#include "Design/UrgencyMark.hpp"
#include "Shared/ListColor.hpp"
#include "Shared/Workspace.hpp"

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QPainter;

namespace ReminderGlyphs {
QPainterPath check();     // 10 by 10
QPainterPath sparkle();   // 14 by 14
QPainterPath calendar();  // 14 by 14
QPainterPath bell();      // 14 by 14
QPainterPath lock();      // 10 by 11
QPainterPath arrow();     // 12 by 12
QPainterPath plus(qreal size, qreal inset);

// The sparkle scaled to a `size` square at `origin`, stroked 1.3.
void paintSparkle(QPainter& painter, QPointF origin, qreal size, const QColor& color);
// The lock for the personal team, else a 7 by 7 square of the team's colour, at `origin`.
void paintTeamGlyph(QPainter& painter, QPointF origin, const Team& team);
}  // namespace ReminderGlyphs

// "Low urgency", "Medium urgency", "High urgency".
std::string urgencyTitle(Urgency urgency);
// "High urgency because " (and so on) with the reason, its first character lower-cased.
std::string urgencyExplanation(Urgency urgency, const std::string& reason);

// The completion circle: a faint ring, an accent ring with a pale check while hovered, an accent disc with a
// white check when done. Clicking calls the action; hover is the caller's to report. Completing while shown
// fades the ring out and the disc in, growing it from half size with a spring while the check draws itself
// (reopening runs back); under reduced motion the full-size disc only fades, over 0.15 s. A change of hover
// alone shows at once.
class ReminderCircle : public QAbstractButton {
  public:
    // `reducesMotion`: whether changes should only fade; when empty, the desktop's wish (Appearance).
    ReminderCircle(bool isDone, bool isHovered, int size, std::function<void()> action,
                   QWidget* parent = nullptr, std::function<bool()> reducesMotion = {});

    void set(bool isDone, bool isHovered);
    // Runs the change from `wasDone` to the circle's state now, shown or not (a circle made to replace one
    // that showed the other state).
    void animateFrom(bool wasDone);
    void setReducesMotion(std::function<bool()> reducesMotion) { reducesMotion_ = std::move(reducesMotion); }
    bool isDone() const { return done_; }
    bool isHovered() const { return hovered_; }

    // How far the circle stands from open (0) to done (1) now; beyond 1 while the spring overshoots.
    double doneProgress() const { return progress_; }
    // The disc's scale now: from half size to full, or full size throughout under reduced motion.
    double discScale() const;
    bool isMoving() const { return !animation_.isNull(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    void run(double from);

    bool done_;
    bool hovered_;
    double progress_;
    bool reduced_ = false;  // of the change under way
    std::function<bool()> reducesMotion_;
    QPointer<QVariantAnimation> animation_;
};
