#include "Design/Avatar.hpp"

#include "Design/Theme.hpp"

#include <QPainter>

Avatar::Avatar(const QString& initials, std::uint32_t color, int size, QWidget* parent)
    : QWidget(parent), initials_(initials), color_(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Avatar::set(const QString& initials, std::uint32_t color) {
    if (initials == initials_ && color == color_) return;
    initials_ = initials;
    color_ = color;
    update();
}

void Avatar::paint(QPainter& painter, QPointF origin, qreal size, const QString& initials, std::uint32_t color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(origin, QSizeF(size, size));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::colorFromRGB(color));
    painter.drawEllipse(circle);
    QFont font = Theme::systemFont(1, QFont::DemiBold);
    font.setPixelSize(std::max(1, qRound(size * 0.37)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, initials);
    painter.restore();
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, {0, 0}, width(), initials_, color_);
}
