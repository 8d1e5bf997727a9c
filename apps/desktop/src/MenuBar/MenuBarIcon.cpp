#include "MenuBar/MenuBarIcon.hpp"

#include "Design/PelmosetMark.hpp"
#include "Design/Theme.hpp"

#include <QPainter>

namespace {

constexpr qreal kMark = 16;
constexpr qreal kDot = 7;
constexpr qreal kHole = 10;

// The mark's parts as one silhouette in one colour.
void paintSilhouette(QPainter& p, const QRectF& rect, const QColor& color) {
    const QRectF square = PelmosetMark::markRect(rect.size()).translated(rect.topLeft());
    const qreal scale = square.width() / 64.0;
    p.save();
    p.translate(square.topLeft());
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const PelmosetMark::Part& part : PelmosetMark::parts())
        if (!part.isEye) p.drawPath(part.path);
    p.restore();
}

}  // namespace

namespace MenuBarIcon {

QSize size(int state) {
    return {state == 2 ? 45 : 32, 22};
}

QImage image(int state, ColorScheme scheme, qreal dpr) {
    const QSize points = size(state);
    QImage out(points * dpr, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Theme::ink.resolve(scheme);
    const QColor red = Theme::danger.resolve(scheme);
    p.setPen(Qt::NoPen);
    if (state == 2) {
        // The mark, 6 points, the dot: centred as one row.
        const qreal x = (points.width() - (kMark + 6 + kDot)) / 2;
        const qreal y = (points.height() - kMark) / 2;
        paintSilhouette(p, QRectF(x, y, kMark, kMark), ink);
        p.setBrush(red);
        p.drawEllipse(QRectF(x + kMark + 6, (points.height() - kDot) / 2, kDot, kDot));
        return out;
    }
    const QPointF origin((points.width() - kMark) / 2, (points.height() - kMark) / 2);
    if (state == 1) {
        // The mark and its hole as one layer, so the hole clears only the mark.
        QImage layer(out.size(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        paintSilhouette(lp, QRectF(origin, QSizeF(kMark, kMark)), ink);
        lp.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        lp.setPen(Qt::NoPen);
        lp.setBrush(Qt::black);
        lp.drawEllipse(QRectF(origin + QPointF(11.5, -2.5), QSizeF(kHole, kHole)));
        lp.end();
        p.drawImage(QPointF(0, 0), layer);
        p.setBrush(red);
        p.drawEllipse(QRectF(origin + QPointF(13, -1), QSizeF(kDot, kDot)));
        return out;
    }
    paintSilhouette(p, QRectF(origin, QSizeF(kMark, kMark)), ink);
    return out;
}

}  // namespace MenuBarIcon
