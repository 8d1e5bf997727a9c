#include "tessaline/render/symbols.hpp"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace tessaline {

namespace {

const QString kSquare = QStringLiteral("square");
const QString kCheckedSquare = QStringLiteral("checkmark.square.fill");

}  // namespace

bool BuiltInSymbols::contains(const QString& name) const {
    return name == kSquare || name == kCheckedSquare;
}

// A rounded square, outlined or filled; the filled one's tick is cut out of it, so what lies beneath shows.
void BuiltInSymbols::paint(QPainter& painter, const QRectF& rect, const QString& name,
                           const QColor& color) const {
    if (!contains(name)) return;
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == kCheckedSquare) {
        QPainterPath filled;
        filled.addRoundedRect(box, side * 0.2, side * 0.2);
        QPainterPath tick(QPointF(box.left() + side * 0.25, box.center().y()));
        tick.lineTo(box.left() + side * 0.43, box.bottom() - side * 0.27);
        tick.lineTo(box.right() - side * 0.22, box.top() + side * 0.28);
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(side * 0.12, 1.0));
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.fillPath(filled.subtracted(stroker.createStroke(tick)), color);
    } else {
        painter.setPen(QPen(color, std::max(side * 0.08, 1.0)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), side * 0.2, side * 0.2);
    }
    painter.restore();
}

}  // namespace tessaline
