#include "Design/SidebarGlyphs.hpp"

#include "Design/Theme.hpp"

#include <QPainter>

namespace SidebarGlyphs {

QString teamBadgeLetter(const std::string& name) {
    const QString text = QString::fromStdString(name);
    if (text.isEmpty()) return {};
    const qsizetype length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toUpper();
}


namespace {

QPen linePen(const QColor& ink, qreal width, Qt::PenJoinStyle join = Qt::RoundJoin) {
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, join);
}

void line(QPainterPath& path, QPointF a, QPointF b) {
    path.moveTo(a);
    path.lineTo(b);
}

}  // namespace

void paintListGlyph(QPainter& painter, QPointF origin, ListColor color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::colorFromRGB(ListColors::rgb(color)));
    painter.drawEllipse(QRectF(0, 0, 16, 16));
    painter.setBrush(Qt::white);
    for (qreal y : {4.6, 7.1, 9.6}) painter.drawEllipse(QRectF(4.1, y, 1.8, 1.8));
    QPainterPath lines;
    for (qreal y : {5.5, 8.0, 10.5}) line(lines, {7, y}, {11.5, y});
    painter.strokePath(lines, linePen(Qt::white, 1.1, Qt::MiterJoin));
    painter.restore();
}

QPainterPath reminderOutline(ReminderList::Kind list) {
    using Kind = ReminderList::Kind;
    QPainterPath path;
    switch (list) {
        case Kind::today:
        case Kind::scheduled:
            path.addRoundedRect(QRectF(1.5, 2.5, 11, 10), 2, 2);
            line(path, {1.5, 5.5}, {12.5, 5.5});
            line(path, {4.5, 1.2}, {4.5, 3.5});
            line(path, {9.5, 1.2}, {9.5, 3.5});
            if (list == Kind::scheduled) {
                line(path, {4, 8}, {5, 8});
                line(path, {6.5, 8}, {7.5, 8});
                line(path, {9, 8}, {10, 8});
                line(path, {4, 10.3}, {5, 10.3});
                line(path, {6.5, 10.3}, {7.5, 10.3});
            }
            break;
        case Kind::all:
        case Kind::list:
            for (qreal y : {3.5, 7.0, 10.5}) line(path, {5.5, y}, {12.5, y});
            break;
        case Kind::suggestions: {
            const QPointF star[] = {{7, 1.5}, {8.2, 5.8}, {12.5, 7}, {8.2, 8.2},
                                    {7, 12.5}, {5.8, 8.2}, {1.5, 7},  {5.8, 5.8}};
            path.moveTo(star[0]);
            for (const QPointF& p : star) path.lineTo(p);
            path.closeSubpath();
            break;
        }
    }
    return path;
}

void paintReminderGlyph(QPainter& painter, QPointF origin, ReminderList::Kind list, const QColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.strokePath(reminderOutline(list), linePen(ink, 1.2));
    painter.setPen(Qt::NoPen);
    if (list == ReminderList::Kind::all) {
        painter.setBrush(ink);
        for (qreal y : {2.5, 6.0, 9.5}) painter.drawEllipse(QRectF(1.5, y, 2, 2));
    }
    if (list == ReminderList::Kind::today) {
        painter.setBrush(Theme::colorFromRGB(0xF2C230));
        painter.drawEllipse(QPointF(7, 9), 1.3, 1.3);
    }
    painter.restore();
}

void paintPlus(QPainter& painter, QPointF origin, const QColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    QPainterPath plus;
    line(plus, {5, 1}, {5, 9});
    line(plus, {1, 5}, {9, 5});
    painter.strokePath(plus, linePen(ink, 1.4, Qt::MiterJoin));
    painter.restore();
}

void paintChevron(QPainter& painter, QPointF origin, bool isCollapsed, const QColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin + QPointF(4, 4));
    painter.rotate(isCollapsed ? -90 : 0);
    painter.translate(-4, -4);
    QPainterPath v;
    v.moveTo(1.5, 2.5);
    v.lineTo(4, 5);
    v.lineTo(6.5, 2.5);
    painter.strokePath(v, linePen(ink, 1.3));
    painter.restore();
}

void paintTeamBadge(QPainter& painter, QPointF origin, qreal size, const Team& team) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(origin, QSizeF(size, size));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::colorFromRGB(team.color));
    painter.drawRoundedRect(square, size * 0.27, size * 0.27);
    QFont font = Theme::systemFont(1, QFont::DemiBold);
    font.setPixelSize(std::max(1, qRound(size * 0.46)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, teamBadgeLetter(team.name));
    painter.restore();
}

void paintDots(QPainter& painter, QPointF origin, qreal pitch, qreal dot, const QColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (int i = 0; i < 3; ++i) painter.drawEllipse(QRectF(origin + QPointF(i * pitch, 0), QSizeF(dot, dot)));
    painter.restore();
}

}  // namespace SidebarGlyphs
