// The small buttons of the suggestions page and its cards: quiet (text only), outlined (a raised face with a
// thin border), filled (white on the solid accent) and plain (text only, smaller, no padding), each at its
// natural size, the whole rectangle clickable; and the note glyph that marks a meeting's group.
#pragma once

#include "Design/ReminderPaint.hpp"

#include <QFont>
#include <QPainterPath>
#include <QString>

class QPainter;
class RollingText;

enum class SmallButtonStyle { quiet, outlined, filled, plain };

namespace SmallButtons {
QFont font(SmallButtonStyle style);
int horizontalPadding(SmallButtonStyle style);
// The whole button's opacity while it is pressed.
qreal pressedOpacity(SmallButtonStyle style);
// The face's corner radius; 0 for the styles without a face.
qreal cornerRadius(SmallButtonStyle style);

// A button titled `title` (shown as plain text and its accessible name) in `style`.
PaintedButton* make(SmallButtonStyle style, const QString& title);
// Gives a button made in `style` a new title, and the width that goes with it; with `rolling` (owned by the
// button) the title is drawn through it, so that a changed number rolls.
void retitle(PaintedButton* button, SmallButtonStyle style, const QString& title,
             const RollingText* rolling = nullptr);
}  // namespace SmallButtons

namespace NoteGlyph {
// The note page: outline with its folded corner and two text strokes, in a 12 by 14 box.
QPainterPath path();
// Stroked at `origin` in the secondary ink, 1.2 wide, round caps and joins.
void paint(QPainter& painter, QPointF origin);
}  // namespace NoteGlyph
