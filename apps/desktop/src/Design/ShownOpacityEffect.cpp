#include "Design/ShownOpacityEffect.hpp"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

ShownOpacityEffect::ShownOpacityEffect(QWidget* widget) : QGraphicsOpacityEffect(widget) {}

void ShownOpacityEffect::draw(QPainter* painter) {
    auto* widget = qobject_cast<QWidget*>(parent());
    if (!widget || widget->graphicsEffect() != this || opacityMask().style() != Qt::NoBrush) {
        QGraphicsOpacityEffect::draw(painter);
        return;
    }
    if (opacity() >= 1.0) {
        drawSource(painter);
        return;
    }
    if (opacity() <= 0.0) return;
    // The painter stands at the widget's origin. What the widget's ancestors clip away (the rest of a page in
    // a scroll area) is never drawn; a widget rendered off screen is drawn whole.
    const QRect shown =
        widget->isVisible() ? widget->visibleRegion().boundingRect() & widget->rect() : widget->rect();
    if (shown.isEmpty()) return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture(shown.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // While the effect draws, the widget renders itself without it.
    widget->render(&picture, QPoint(), QRegion(shown), QWidget::DrawChildren);
    painter->save();
    painter->setOpacity(painter->opacity() * opacity());
    painter->drawPixmap(shown.topLeft(), picture);
    painter->restore();
}
