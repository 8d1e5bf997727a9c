#include "Reminders/SuggestionButtons.hpp"

#include "Design/RollingText.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"

#include <QFontMetrics>
#include <QPainter>

namespace SmallButtons {

QFont font(SmallButtonStyle style) {
    switch (style) {
        case SmallButtonStyle::filled:
            return Theme::systemFont(13, QFont::DemiBold);
        case SmallButtonStyle::plain:
            return Theme::systemFont(12, QFont::Medium);
        default:
            return Theme::systemFont(13, QFont::Medium);
    }
}

int horizontalPadding(SmallButtonStyle style) {
    switch (style) {
        case SmallButtonStyle::quiet:
            return 10;
        case SmallButtonStyle::plain:
            return 0;
        default:
            return 12;
    }
}

qreal pressedOpacity(SmallButtonStyle style) {
    return style == SmallButtonStyle::filled ? 0.85 : 0.7;
}

qreal cornerRadius(SmallButtonStyle style) {
    switch (style) {
        case SmallButtonStyle::outlined:
            return 7;
        case SmallButtonStyle::filled:
            return 8;
        default:
            return 0;
    }
}

PaintedButton* make(SmallButtonStyle style, const QString& title) {
    auto* button = new PaintedButton(QSize(), {});
    retitle(button, style, title);
    return button;
}

void retitle(PaintedButton* button, SmallButtonStyle style, const QString& title,
             const RollingText* rolling) {
    const QFont face = font(style);
    button->setPaint([style, title, face, rolling](QPainter& p, const PaintedButton& b) {
        if (b.isDown()) p.setOpacity(p.opacity() * pressedOpacity(style));
        const QRectF bounds(b.rect());
        const qreal radius = cornerRadius(style);
        if (style == SmallButtonStyle::outlined) {
            QPainterPath shape;
            shape.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            p.fillPath(shape, Theme::surface.color());
            p.strokePath(shape, QPen(Theme::rule.color(), 1));
        } else if (style == SmallButtonStyle::filled) {
            QPainterPath shape;
            shape.addRoundedRect(bounds, radius, radius);
            p.fillPath(shape, Theme::brand.color());
        }
        const QColor ink = style == SmallButtonStyle::filled     ? QColor(Qt::white)
                           : style == SmallButtonStyle::outlined ? Theme::ink.color()
                                                                 : Theme::inkSecondary.color();
        if (rolling) {
            rolling->paint(p, bounds, title, face, ink, Qt::AlignHCenter, bounds.height() * 0.5, bounds);
            return;
        }
        p.setPen(ink);
        p.setFont(face);
        p.drawText(b.rect(), Qt::AlignCenter | Qt::TextSingleLine, title);
    });
    button->setSize({TextWidth::of(face, title) + 2 * horizontalPadding(style), 28});
    button->setAccessibleName(title);
}

}  // namespace SmallButtons

namespace NoteGlyph {

QPainterPath path() {
    QPainterPath p;
    p.moveTo(2, 1);
    p.lineTo(7.5, 1);
    p.lineTo(10.5, 4);
    p.lineTo(10.5, 12.5);
    p.quadTo(10.5, 13, 10, 13);
    p.lineTo(2, 13);
    p.quadTo(1.5, 13, 1.5, 12.5);
    p.lineTo(1.5, 1.5);
    p.quadTo(1.5, 1, 2, 1);
    p.closeSubpath();
    p.moveTo(4, 7);
    p.lineTo(8, 7);
    p.moveTo(4, 9.5);
    p.lineTo(8, 9.5);
    return p;
}

void paint(QPainter& painter, QPointF origin) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path().translated(origin),
                       QPen(Theme::inkSecondary.color(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

}  // namespace NoteGlyph
