// The small drawn pieces of the reminder views: the completion circle, the urgency bars, the list dot, the
// team glyph and the line icons (sparkle, calendar, bell, plus, check), as paths in their design boxes.
#pragma once

#include "Reminders/ListColor.hpp"
#include "Workspace/Workspace.hpp"

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>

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
// The three bars of an urgency in a 14 by 14 square at `origin`; none lights no bar.
void paintUrgency(QPainter& painter, QPointF origin, std::optional<Urgency> urgency);
// The lock for the personal team, else a 7 by 7 square of the team's colour, at `origin`.
void paintTeamGlyph(QPainter& painter, QPointF origin, const Team& team);
}  // namespace ReminderGlyphs

// "Low urgency", "Medium urgency", "High urgency".
std::string urgencyTitle(Urgency urgency);
// "High urgency because " (and so on) with the reason, its first character lower-cased.
std::string urgencyExplanation(Urgency urgency, const std::string& reason);

// The completion circle: a faint ring, an accent ring with a pale check while hovered, an accent disc with a
// white check when done. Clicking calls the action; hover is the caller's to report.
class ReminderCircle : public QAbstractButton {
  public:
    ReminderCircle(bool isDone, bool isHovered, int size, std::function<void()> action,
                   QWidget* parent = nullptr);

    void set(bool isDone, bool isHovered);
    bool isDone() const { return done_; }
    bool isHovered() const { return hovered_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    bool done_;
    bool hovered_;
};
