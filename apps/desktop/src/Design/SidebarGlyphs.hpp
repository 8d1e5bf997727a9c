// The sidebar's small drawings, as paths at their design coordinates: the list glyph, the line icons of the
// built-in reminder lists, the plus, the collapse chevron, the team badge and the three dots of a team's menu.
#pragma once

#include "Shared/ListColor.hpp"
#include "Shared/Workspace.hpp"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <string>

class QPainter;

namespace SidebarGlyphs {

// A 16 by 16 circle in the list's colour with three white dots and lines.
void paintListGlyph(QPainter& painter, QPointF origin, ListColor color);
// The 14 by 14 icon of Today, Scheduled, All, Suggestions or a user's list, in `ink` (the sun dot is gold).
void paintReminderGlyph(QPainter& painter, QPointF origin, ReminderList::Kind list, const QColor& ink);
// The 10 by 10 plus.
void paintPlus(QPainter& painter, QPointF origin, const QColor& ink);
// The 8 by 8 chevron, pointing down, or right while collapsed.
void paintChevron(QPainter& painter, QPointF origin, bool isCollapsed, const QColor& ink);
// A rounded square of the team's colour with the first letter of its name.
void paintTeamBadge(QPainter& painter, QPointF origin, qreal size, const Team& team);
// Three dots `pitch` apart, each `dot` wide, from `origin`.
void paintDots(QPainter& painter, QPointF origin, qreal pitch, qreal dot, const QColor& ink);

QPainterPath reminderOutline(ReminderList::Kind list);

// The first character of the name, upper-cased; empty for an empty name.
QString teamBadgeLetter(const std::string& name);

}  // namespace SidebarGlyphs
