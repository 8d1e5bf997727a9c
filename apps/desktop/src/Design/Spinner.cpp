#include "Design/Spinner.hpp"

#include "Design/Theme.hpp"

#include <QPainter>
#include <QTimer>

Spinner::Spinner(int side, QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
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
    // A 20-point spinner draws 2-point strokes from 5 to 9 points out.
    const qreal scale = width() / 20.0;
    const QColor ink = Theme::inkSecondary.color();
    for (int i = 0; i < 12; ++i) {
        QColor stroke = ink;
        stroke.setAlphaF(0.15 + 0.85 * ((12 + i - step_) % 12) / 11.0);
        painter.setPen(QPen(stroke, 2 * scale, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -5 * scale), QPointF(0, -9 * scale));
        painter.rotate(30);
    }
}
