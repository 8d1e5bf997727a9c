#include "PelmosetMark.hpp"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

QPainterPath closed(QPainterPath path) {
    path.closeSubpath();
    return path;
}

std::vector<PelmosetMark::Part> makeParts() {
    std::vector<PelmosetMark::Part> parts;
    QPainterPath crest(QPointF(16, 10));
    crest.lineTo(32, 10);
    crest.lineTo(32, 18);
    crest.lineTo(24, 18);
    crest.cubicTo(19.5816, 18, 16, 14.4184, 16, 10);
    parts.push_back({closed(crest), Theme::markDeep, false});

    QPainterPath body(QPointF(22, 22));
    body.cubicTo(22, 15.3724, 27.3724, 10, 34, 10);
    body.lineTo(42, 10);
    body.lineTo(42, 34);
    body.cubicTo(42, 45.046, 33.046, 54, 22, 54);
    parts.push_back({closed(body), Theme::markBody, false});

    QPainterPath upperBeak(QPointF(42, 10));
    upperBeak.cubicTo(49.1799, 10, 55, 15.8201, 55, 23);
    upperBeak.lineTo(42, 23);
    parts.push_back({closed(upperBeak), Theme::markInk, false});

    QPainterPath lowerBeak(QPointF(42, 19.5));
    lowerBeak.cubicTo(45, 20.3, 46.5, 21.8, 47, 23);
    lowerBeak.lineTo(42, 23);
    parts.push_back({closed(lowerBeak), Theme::gold, false});

    QPainterPath eyeRing;
    eyeRing.addEllipse(QRectF(31.8, 12.8, 8.4, 8.4));
    parts.push_back({eyeRing, Theme::gold, true});

    QPainterPath pupil;
    pupil.addEllipse(QRectF(34.6, 15.8, 2.8, 2.4));
    parts.push_back({pupil, Theme::markInk, true});

    QPainterPath wing(QPointF(19, 54));
    wing.lineTo(19, 44);
    wing.cubicTo(19, 39.6, 22.6, 36, 27, 36);
    wing.cubicTo(31.4, 36, 35, 39.6, 35, 44);
    wing.cubicTo(35, 49.5, 30.5, 54, 25, 54);
    parts.push_back({closed(wing), Theme::markDeep, false});

    QPainterPath stripe;
    stripe.addRoundedRect(QRectF(22, 41, 2.6, 9), 1.3, 1.3);
    parts.push_back({stripe, Theme::accentSoft, false});

    QPainterPath shortStripe;
    shortStripe.addRoundedRect(QRectF(27, 39.5, 2.6, 7), 1.3, 1.3);
    parts.push_back({shortStripe, Theme::accentSoft, false});
    return parts;
}

}  // namespace

PelmosetMark::PelmosetMark(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("pelmoset"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::span<const PelmosetMark::Part> PelmosetMark::parts() {
    static const std::vector<Part> made = makeParts();
    return made;
}

QRectF PelmosetMark::markRect(const QSizeF& canvas) {
    const qreal side = std::min(canvas.width(), canvas.height());
    return {(canvas.width() - side) / 2, (canvas.height() - side) / 2, side, side};
}

void PelmosetMark::paint(QPainter& painter, const QRectF& rect, ColorScheme scheme) {
    const QRectF square = markRect(rect.size()).translated(rect.topLeft());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.translate(square.topLeft());
    painter.scale(square.width() / 64, square.width() / 64);
    painter.translate(-3.5, 0);  // the bird spans x 16 to 55; shifted, it sits on the grid's middle
    for (const Part& part : parts()) painter.fillPath(part.path, part.color.resolve(scheme));
    painter.restore();
}

void PelmosetMark::paintAppIcon(QPainter& painter, qreal side) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, side, side), side * 14 / 56, side * 14 / 56);
    painter.fillPath(tile, Qt::white);
    const qreal inset = side * 5 / 56;
    paint(painter, QRectF(inset, inset, side - 2 * inset, side - 2 * inset), ColorScheme::light);
    painter.restore();
}

void PelmosetMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), Appearance::current());
}
