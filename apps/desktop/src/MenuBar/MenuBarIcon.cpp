#include "MenuBar/MenuBarIcon.hpp"

#include "Design/PelmosetMark.hpp"
#include "Design/Theme.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kMark = 16;
constexpr qreal kDot = 7;
constexpr qreal kHole = 10;
constexpr qreal kRowGap = 6;
constexpr qreal kSlot = 22;    // the frame's height: a square slot's side
constexpr qreal kInset = 0.5;  // what the dot keeps from a square's edge
constexpr qreal kRim = 1.25;   // the rim around the mark on a bar of unknown colour, in points

// The mark's ink, the rim's (none on a bar of known colour) and the dot's red.
struct Inks {
    QColor mark;
    std::optional<QColor> rim;
    QColor dot;
};
Inks inksFor(MenuBarIcon::BarScheme bar) {
    if (bar) return {Theme::ink.resolve(*bar), std::nullopt, Theme::danger.resolve(*bar)};
    return {Theme::ink.resolve(ColorScheme::light), Theme::ink.resolve(ColorScheme::dark),
            Theme::danger.resolve(ColorScheme::light)};
}

// The mark's parts as one silhouette in one colour, inside its rim when it has one.
void paintSilhouette(QPainter& p, const QRectF& rect, const Inks& inks) {
    const QRectF square = PelmosetMark::markRect(rect.size()).translated(rect.topLeft());
    const qreal scale = square.width() / 64.0;
    p.save();
    p.translate(square.topLeft());
    p.scale(scale, scale);
    if (inks.rim) {
        p.setPen(QPen(*inks.rim, 2 * kRim * 64.0 / kMark, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(*inks.rim);
        for (const PelmosetMark::Part& part : PelmosetMark::parts())
            if (!part.isEye) p.drawPath(part.path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(inks.mark);
    for (const PelmosetMark::Part& part : PelmosetMark::parts())
        if (!part.isEye) p.drawPath(part.path);
    p.restore();
}

// State 0 or 1 with the mark's top-left corner at `origin`, in points on `p`'s coordinates. State 1's hole
// clears only the mark: mark and hole are drawn as one layer first.
void paintMark(QPainter& p, QImage& target, int state, QPointF origin, MenuBarIcon::BarScheme scheme) {
    const Inks inks = inksFor(scheme);
    if (state != 1) {
        paintSilhouette(p, QRectF(origin, QSizeF(kMark, kMark)), inks);
        return;
    }
    QImage layer(target.size(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(target.devicePixelRatio());
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setTransform(p.transform());
    paintSilhouette(lp, QRectF(origin, QSizeF(kMark, kMark)), inks);
    lp.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    lp.setPen(Qt::NoPen);
    lp.setBrush(Qt::black);
    lp.drawEllipse(QRectF(origin + QPointF(11.5, -2.5), QSizeF(kHole, kHole)));
    lp.end();
    p.save();
    p.resetTransform();
    p.drawImage(QPointF(0, 0), layer);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(inks.dot);
    p.drawEllipse(QRectF(origin + QPointF(13, -1), QSizeF(kDot, kDot)));
}

// State 2: the mark, the gap and the dot as one row from `left`, vertically centred on `middle`.
void paintRow(QPainter& p, qreal left, qreal middle, MenuBarIcon::BarScheme scheme) {
    const Inks inks = inksFor(scheme);
    paintSilhouette(p, QRectF(left, middle - kMark / 2, kMark, kMark), inks);
    p.setPen(Qt::NoPen);
    p.setBrush(inks.dot);
    p.drawEllipse(QRectF(left + kMark + kRowGap, middle - kDot / 2, kDot, kDot));
}

}  // namespace

namespace MenuBarIcon {

QSize size(int state) {
    return {state == 2 ? 45 : 32, 22};
}

QImage image(int state, BarScheme scheme, qreal dpr) {
    const QSize points = size(state);
    QImage out(points * dpr, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    if (state == 2) {
        paintRow(p, (points.width() - (kMark + kRowGap + kDot)) / 2, points.height() / 2.0, scheme);
        return out;
    }
    paintMark(p, out, state, QPointF((points.width() - kMark) / 2, (points.height() - kMark) / 2), scheme);
    return out;
}

QImage square(int state, BarScheme scheme, int pixels) {
    QImage out(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal unit = pixels / kSlot;
    p.scale(unit, unit);
    const qreal top = (kSlot - kMark) / 2;
    if (state == 2) {
        const qreal row = kMark + kRowGap + kDot;
        const qreal fit = (kSlot - 2 * kInset) / row;
        p.translate(kInset, kSlot / 2);
        p.scale(fit, fit);
        paintRow(p, 0, 0, scheme);
        return out;
    }
    // The dot reaches 20 points right of the mark's left edge.
    const qreal left = state == 1 ? std::min((kSlot - kMark) / 2, kSlot - kInset - 20) : (kSlot - kMark) / 2;
    paintMark(p, out, state, QPointF(left, top), scheme);
    return out;
}

std::vector<int> squarePixelSizes(qreal dpr) {
    std::vector<int> out;
    for (int side : kSquareSides) {
        out.push_back(side);
        out.push_back(static_cast<int>(std::lround(side * dpr)));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QString themedName(int state) {
    if (state == 1) return QStringLiteral("pelmoset-tray-overdue");
    if (state == 2) return QStringLiteral("pelmoset-tray-recording");
    return QStringLiteral("pelmoset-tray-symbolic");
}

BarScheme barScheme(std::optional<ColorScheme> portalPreference, std::optional<QColor> barColor) {
    if (portalPreference) return portalPreference;
    if (barColor && barColor->isValid())
        return barColor->lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
    return std::nullopt;
}

}  // namespace MenuBarIcon
