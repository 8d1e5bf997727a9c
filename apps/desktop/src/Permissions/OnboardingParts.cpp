#include "Permissions/OnboardingParts.hpp"
#include "Design/ThemeBinding.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

BusySpinner::BusySpinner(int size, Theme::ThemeColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* timer = new QTimer(this);
    timer->setInterval(80);
    connect(timer, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
    timer->start();
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = width() / 2.0 - 1;
    const QColor ink = color_.color();
    for (int i = 0; i < 12; ++i) {
        QColor stroke = ink;
        stroke.setAlphaF(0.15 + 0.85 * ((12 + i - step_) % 12) / 11.0);
        painter.setPen(QPen(stroke, std::max(1.5, width() / 10.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -outer * 0.55), QPointF(0, -outer));
        painter.rotate(30);
    }
}

QVBoxLayout* centredColumn(QWidget* page, int width, int spacing) {
    page->setAutoFillBackground(true);
    ThemeBinding::color(page, QPalette::Window, Theme::page);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* column = new QWidget(page);
    column->setFixedWidth(width);
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(32, 32, 32, 32);
    inner->setSpacing(spacing);
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return inner;
}
