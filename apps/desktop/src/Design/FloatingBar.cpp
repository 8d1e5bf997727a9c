#include "Design/FloatingBar.hpp"

#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

void FloatingBarStyle::paint(QPainter& painter, const QRectF& capsule) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    // The blur as rings that darken towards the capsule: together black at about 10 % under its middle.
    for (int i = 12; i >= 1; --i) {
        QPainterPath ring;
        const QRectF grown = body.adjusted(-i, -i, i, i).translated(0, 4);
        ring.addRoundedRect(grown, grown.height() / 2, grown.height() / 2);
        QColor shade(0, 0, 0);
        shade.setAlphaF(0.10 * 0.22 * (1.0 - i / 13.0));
        painter.fillPath(ring, shade);
    }
    QPainterPath shape;
    shape.addRoundedRect(body, body.height() / 2, body.height() / 2);
    painter.fillPath(shape, Theme::surface.color());
    painter.setPen(QPen(Theme::rule.color(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

FloatingBarStyle floatingBarStyle() {
    return {};
}

FloatingBar::FloatingBar(QWidget* parent) : QWidget(parent) {
    setContentsMargins(floatingBarStyle().shadowRoom());
    applyInk();
}

void FloatingBar::paintEvent(QPaintEvent*) {
    // What the bar holds repaints small parts of it often (the level meter about twenty times a second):
    // the shadow's rings are painted once for each size, ratio and colours, then copied.
    const Painted now{size(), capsuleRect(), devicePixelRatioF(), Theme::surface.color().rgba(),
                      Theme::rule.color().rgba()};
    if (picture_.isNull() || !(painted_ == now)) {
        picture_ = QPixmap((QSizeF(now.size) * now.ratio).toSize());
        picture_.setDevicePixelRatio(now.ratio);
        picture_.fill(Qt::transparent);
        QPainter onto(&picture_);
        floatingBarStyle().paint(onto, QRectF(now.capsule));
        painted_ = now;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void FloatingBar::changeEvent(QEvent* event) {
    // A change of appearance comes as a palette change: the ink follows it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        const QColor ink = Theme::ink.color();
        if (palette().color(QPalette::WindowText) != ink) applyInk();
    }
    QWidget::changeEvent(event);
}

void FloatingBar::applyInk() {
    ThemeBinding::color(this, QPalette::WindowText, Theme::ink);
    ThemeBinding::color(this, QPalette::ButtonText, Theme::ink);
    ThemeBinding::color(this, QPalette::Text, Theme::ink);
}
