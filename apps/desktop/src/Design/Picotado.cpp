#include "Picotado.hpp"

#include <QList>
#include <QPointF>

QPainterPath Picotado::path(const QRectF& rect) const {
    QPainterPath card;
    card.addRoundedRect(rect, corner, corner);
    QList<QPointF> centres;
    const int n = std::max(0, notchesPerEdge);
    for (const qreal y : {rect.top(), rect.bottom()})
        for (int j = 1; j <= n; ++j) centres.append({rect.left() + rect.width() * j / (n + 1), y});
    centres.append({rect.left(), rect.center().y()});
    centres.append({rect.right(), rect.center().y()});
    QPainterPath bites;
    bites.setFillRule(Qt::WindingFill);
    for (const QPointF& c : centres)
        bites.addEllipse(QRectF(c.x() - notch, c.y() - notch, 2 * notch, 2 * notch));
    return card.subtracted(bites);
}
