#include "SleepingTovikSticker.hpp"

#include "Appearance.hpp"
#include "PelmosetMark.hpp"

#include <QPainter>
#include <QPainterPath>

namespace {

// Room around the tilted sticker for its rotation and its shadow.
constexpr int kMargin = 18;

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it) path.lineTo(*it);
    return path;
}

}  // namespace

SleepingTovikSticker::SleepingTovikSticker(QWidget* parent) : QWidget(parent) {
    setFixedSize(kStickerSize + QSize(2 * kMargin, 2 * kMargin));
    setAccessibleName({});
    setFocusPolicy(Qt::NoFocus);
}

void SleepingTovikSticker::paintCanvas(QPainter& painter, const QSizeF& canvas) {
    const ColorScheme scheme = Appearance::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(canvas.width() / 80, canvas.height() / 64);
    painter.translate(-3.5, 0);
    for (const PelmosetMark::Part& part : PelmosetMark::parts())
        if (!part.isEye) painter.fillPath(part.path, part.color.resolve(scheme));

    QPainterPath closedEye(QPointF(32, 16.5));
    closedEye.quadTo(36, 20.5, 40, 16.5);
    painter.strokePath(closedEye,
                       QPen(Theme::gold.resolve(scheme), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));

    const QPen large(Theme::accentSoft.resolve(scheme), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(polyline({{60, 30}, {67, 30}, {60, 38}, {67, 38}}), large);
    const QPen small(Theme::accentSoft.resolve(scheme), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(polyline({{68, 16}, {73, 16}, {68, 22}, {73, 22}}), small);
    painter.restore();
}

void SleepingTovikSticker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sticker(-kStickerSize.width() / 2.0, -kStickerSize.height() / 2.0, kStickerSize.width(),
                         kStickerSize.height());
    painter.translate(QRectF(rect()).center());
    painter.rotate(kTiltDegrees);

    // Two shadows of 14161F: a close one (0.08, blur 0.5, down 1) and a soft one (0.25, blur 8, down 10),
    // the blur drawn as rings of falling opacity.
    painter.setPen(Qt::NoPen);
    const QColor shadow(0x14, 0x16, 0x1F);
    const auto drawShadow = [&](qreal opacity, qreal blur, qreal offset) {
        const int rings = std::max(1, static_cast<int>(blur));
        for (int i = rings; i >= 1; --i) {
            const qreal spread = blur * i / rings;
            QColor tone = shadow;
            tone.setAlphaF(static_cast<float>(opacity / rings));
            QPainterPath ring;
            ring.addRoundedRect(
                sticker.adjusted(-spread / 2, -spread / 2 + offset, spread / 2, spread / 2 + offset),
                30 + spread / 2, 30 + spread / 2);
            painter.fillPath(ring, tone);
        }
    };
    drawShadow(0.25, 8, 10);
    drawShadow(0.08, 0.5, 1);

    QPainterPath paper;
    paper.addRoundedRect(sticker, 30, 30);
    painter.fillPath(paper, Qt::white);
    painter.translate(sticker.left() + 18, sticker.top() + 14);
    paintCanvas(painter, QSizeF(110, 88));
}
