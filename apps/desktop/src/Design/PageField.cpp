#include "Design/PageField.hpp"

#include "Design/Theme.hpp"

#include <QPainter>

PageField::PageField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setFont(Theme::systemFont(14));
    setFixedHeight(36);
    setTextMargins(10, 0, 10, 0);
    applyColors();
}

// The line edit paints its base over the whole rectangle: the base is clear and the shape is ours.
void PageField::applyColors() {
    QPalette shown = palette();
    const QColor ink = Theme::ink.color();
    const QColor faint = Theme::inkFaint.color();
    if (shown.color(QPalette::Active, QPalette::Text) == ink &&
        shown.color(QPalette::Active, QPalette::PlaceholderText) == faint && shown.color(QPalette::Base).alpha() == 0)
        return;
    shown.setColor(QPalette::Base, Qt::transparent);
    shown.setColor(QPalette::Active, QPalette::Text, ink);
    shown.setColor(QPalette::Inactive, QPalette::Text, ink);
    shown.setColor(QPalette::Disabled, QPalette::Text, Theme::inkSecondary.color());
    shown.setColor(QPalette::PlaceholderText, faint);
    setPalette(shown);
}

void PageField::paintEvent(QPaintEvent* event) {
    applyColors();
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::rule.color(), 1));
        painter.setBrush(Theme::wash.color());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    QLineEdit::paintEvent(event);
}
