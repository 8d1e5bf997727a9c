#include "Design/Switch.hpp"

#include "Design/Theme.hpp"

#include <QPainter>
#include <QPainterPath>

Switch::Switch(QWidget* parent) : QCheckBox(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? (isDown() ? 0.8 : 1.0) : 0.4);
    const QRectF track =
        QRectF(0, (height() - kHeight) / 2.0, kWidth, kHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
    if (isChecked()) {
        painter.fillPath(capsule, Theme::accent.color());
    } else {
        // Off, the track keeps an outline in faint ink: in dark the rule colour alone hardly shows.
        painter.fillPath(capsule, Theme::rule.color());
        painter.strokePath(capsule, QPen(Theme::inkFaint.color(), 1));
    }
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::white.color());
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
