#include "StyledButton.hpp"

#include "Design/TextWidth.hpp"
#include "FocusRing.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

StyledButton::StyledButton(const QString& title, const ButtonStyle& style, QWidget* parent)
    : QAbstractButton(parent), style_(style) {
    setText(title);
    setAccessibleName(title);
    setFont(style_.font());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, ButtonStyle::kCornerRadius);
}

StyledButton::StyledButton(const QString& title, const ButtonStyle& style, AccessibilityID id,
                           QWidget* parent)
    : StyledButton(title, style, parent) {
    Accessibility::apply(this, id, title);
}

void StyledButton::setButtonStyle(const ButtonStyle& style) {
    style_ = style;
    setFont(style_.font());
    updateGeometry();
    update();
}

QSize StyledButton::sizeHint() const {
    const int label = TextWidth::of(font(), text());
    return {label + 2 * style_.horizontalPadding(), style_.height()};
}

// Every style's hit area is its whole rectangle (the filled and outlined backgrounds cover it).
bool StyledButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void StyledButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(style_.opacity(isEnabled(), isDown()));
    const QRectF bounds = QRectF(rect());
    if (const auto fill = style_.background(isDown())) {
        QPainterPath shape;
        shape.addRoundedRect(bounds, ButtonStyle::kCornerRadius, ButtonStyle::kCornerRadius);
        painter.fillPath(shape, *fill);
    }
    if (const auto stroke = style_.border()) {
        QPainterPath outline;
        outline.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), ButtonStyle::kCornerRadius - 0.5,
                               ButtonStyle::kCornerRadius - 0.5);
        painter.setPen(QPen(*stroke, 1));
        painter.drawPath(outline);
    }
    painter.setPen(style_.labelColor());
    painter.setFont(font());
    painter.drawText(QRectF(labelRect()), Qt::AlignCenter, text());
}
