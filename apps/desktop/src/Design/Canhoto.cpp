#include "Canhoto.hpp"

QPainterPath Canhoto::path(const QRectF& rect) const {
    QPainterPath ticket;
    ticket.addRoundedRect(rect, corner, corner);
    if (notch <= 0) return ticket;
    QPainterPath bites;
    const qreal x = stubEdge(rect);
    for (const qreal y : {rect.top(), rect.bottom()})
        bites.addEllipse(QRectF(x - notch, y - notch, 2 * notch, 2 * notch));
    return ticket.subtracted(bites);
}

QPainterPath CanhotoCut::path(const QRectF& rect) const {
    QPainterPath line;
    const qreal x = canhoto.stubEdge(rect);
    line.moveTo(x, rect.top() + 12);
    line.lineTo(x, rect.bottom() - 12);
    return line;
}
