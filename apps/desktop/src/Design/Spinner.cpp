#include "Design/Spinner.hpp"

#include <QPainter>
#include <QTimer>

#include <algorithm>

Spinner::Spinner(int side, QWidget* parent) : Spinner(side, Theme::inkSecondary, parent) {}

Spinner::Spinner(int side, Theme::ThemeColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* timer = new QTimer(this);
    timer->setInterval(80);
    connect(timer, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
    timer->start();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // A 20-point spinner draws 2-point strokes from 5 to 9 points out; a stroke is never thinner than 1.5.
    const qreal scale = width() / 20.0;
    const qreal stroke = std::max(1.5, 2 * scale);
    const QColor ink = color_.color();
    for (int i = 0; i < 12; ++i) {
        QColor shade = ink;
        shade.setAlphaF(0.15 + 0.85 * ((12 + i - step_) % 12) / 11.0);
        painter.setPen(QPen(shade, stroke, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -5 * scale), QPointF(0, -9 * scale));
        painter.rotate(30);
    }
}
